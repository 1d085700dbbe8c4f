#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {
namespace {

// Each of C's punctuators, as written, and the usual spelling of what it
// means: the lexer gives it that meaning once, and `is` and `spelling` read it.
TEST(PpTokenizerPunctuatorTest, EveryPunctuatorHasItsMeaning) {
  const struct Case {
    const char* written;
    const char* usual;
  } kCases[] = {
      {"[", "["},     {"]", "]"},     {"(", "("},     {")", ")"},     {"{", "{"},     {"}", "}"},
      {".", "."},     {"->", "->"},   {"++", "++"},   {"--", "--"},   {"&", "&"},     {"*", "*"},
      {"+", "+"},     {"-", "-"},     {"~", "~"},     {"!", "!"},     {"/", "/"},     {"%", "%"},
      {"<<", "<<"},   {">>", ">>"},   {"<", "<"},     {">", ">"},     {"<=", "<="},   {">=", ">="},
      {"==", "=="},   {"!=", "!="},   {"^", "^"},     {"|", "|"},     {"&&", "&&"},   {"||", "||"},
      {"?", "?"},     {":", ":"},     {";", ";"},     {"...", "..."}, {"=", "="},     {"*=", "*="},
      {"/=", "/="},   {"%=", "%="},   {"+=", "+="},   {"-=", "-="},   {"<<=", "<<="}, {">>=", ">>="},
      {"&=", "&="},   {"^=", "^="},   {"|=", "|="},   {",", ","},     {"#", "#"},     {"##", "##"},
      // The digraphs mean what their usual spellings mean, and keep their own.
      {"<:", "["},    {":>", "]"},    {"<%", "{"},    {"%>", "}"},    {"%:", "#"},    {"%:%:", "##"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    const std::vector<PpToken> tokens = tokenize(c.written);
    ASSERT_EQ(tokens.size(), 1u);
    const PpToken& token = tokens[0];
    EXPECT_EQ(token.kind, PpKind::Punctuator);
    EXPECT_TRUE(token.is(c.usual));
    EXPECT_EQ(token.text, c.usual);
    EXPECT_EQ(token.spelling(), c.written);
    EXPECT_EQ(kPunctSpellings[static_cast<std::size_t>(token.punctuator)], c.usual);
    EXPECT_NE(token.punctuator, Punct::None);
    EXPECT_FALSE(token.is("@"));
  }
}

// A punctuator made by hand, with its text but not its meaning, still
// answers `is` by its text; other tokens are no punctuator whatever their text.
TEST(PpTokenizerPunctuatorTest, TokensMadeByHandAnswerByTheirText) {
  PpToken made;
  made.kind = PpKind::Punctuator;
  made.text = "(";
  EXPECT_TRUE(made.is("("));
  EXPECT_FALSE(made.is(")"));
  EXPECT_FALSE(made.is(""));
  PpToken identifier;
  identifier.kind = PpKind::Identifier;
  identifier.text = "(";
  EXPECT_FALSE(identifier.is("("));
  EXPECT_FALSE(identifier.is(""));
}

// The longest punctuator is taken first; tokens that are no punctuator are
// none, whatever their text.
TEST(PpTokenizerPunctuatorTest, MeaningsOfTokenRuns) {
  const struct Case {
    const char* text;
    const char* expected;  // each token's meaning (its usual spelling, or - for none) joined by |
  } kCases[] = {
      {"a%:%:b", "-|##|-"},
      {"%:%", "#|%"},
      {"<::>", "[|]"},
      {"<%%>", "{|}"},
      {"x---y", "-|--|-|-"},
      {"a<<=b>>c", "-|<<=|-|>>|-"},
      {"..", ".|."},
      {"\"(\" '(' (", "-|-|("},  // a literal's text is no punctuator
      {"@ \\", "-|-"},           // nor is a stray byte
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string joined;
    for (const PpToken& token : tokenize(c.text)) {
      if (!joined.empty()) joined += '|';
      joined += token.punctuator == Punct::None ? std::string("-")
                                                : std::string(kPunctSpellings[static_cast<std::size_t>(token.punctuator)]);
      EXPECT_EQ(token.punctuator != Punct::None, token.kind == PpKind::Punctuator);
    }
    EXPECT_EQ(joined, c.expected);
  }
}

// The tokens of a text with line ends as tokens, joined by |; a line end
// shows as $, an unterminated literal ends in ~.
std::string tokensOfLines(std::string_view text) {
  PpLexer lexer(text);
  std::string joined;
  for (PpToken token = lexer.next(); token.kind != PpKind::End; token = lexer.next()) {
    if (!joined.empty()) joined += '|';
    joined += token.kind == PpKind::Newline ? std::string("$") : std::string(token.text);
    if (token.unterminated) joined += '~';
  }
  return joined;
}

// A line ends at LF, at CR, or at CR LF, which is one line end, as in GCC;
// a text may mix them.
TEST(PpTokenizerLineEndTest, CarriageReturnsEndLines) {
  const struct Case {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"a\nb", "a|$|b"},
      {"a\rb", "a|$|b"},
      {"a\r\nb", "a|$|b"},
      {"a\n\rb", "a|$|$|b"},  // LF then CR: two line ends
      {"a\r\rb", "a|$|$|b"},
      {"a\r\n\nb\rc\r", "a|$|$|b|$|c|$"},
      {"#define A\r#define B 2\r", "#|define|A|$|#|define|B|2|$"},
      {"a // note\rb", "a|$|b"},      // a line comment ends at a CR
      {"a /* \r */ b", "a|b"},        // a block comment runs on
      {"'x\rb'", "'x~|$|b|'~"},      // a literal ends, unterminated, at a CR
      {"\"s\\\rt\"", "\"s\\~|$|t|\"~"},  // a backslash does not escape it
      {"a\f\v\tb", "a|b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokensOfLines(c.text), c.expected);
  }
}

// skipLine goes past the whole line end, CR LF included; skipToLineEnd stops
// before it.
TEST(PpTokenizerLineEndTest, SkippingStopsAtEveryLineEnd) {
  const struct Case {
    const char* text;
    const char* afterSkipLine;  // the next token after a, then skipLine
  } kCases[] = {
      {"a b\rc", "c"},
      {"a b\r\nc", "c"},
      {"a b\n\rc", "$"},
      {"a 'b\rc", "c"},
      {"a // b\rc", "c"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    PpLexer lexer(c.text);
    ASSERT_EQ(lexer.next().text, "a");
    PpLexer again = lexer;
    lexer.skipLine();
    const PpToken next = lexer.next();
    EXPECT_EQ(next.kind == PpKind::Newline ? std::string("$") : std::string(next.text), c.afterSkipLine);
    again.skipToLineEnd();
    EXPECT_EQ(again.next().kind, PpKind::Newline);
  }
}

TEST(PpTokenizerLineEndTest, BackslashBeforeAnyLineEndSplices) {
  const struct Case {
    const char* source;
    const char* spliced;
    std::size_t splices;
  } kCases[] = {
      {"a\\\nb", "ab", 1},
      {"a\\\rb", "ab", 1},
      {"a\\\r\nb", "ab", 1},
      {"a\\ \t\rb", "ab", 1},
      {"a\\\n\rb", "a\rb", 1},  // the CR is a line end of its own
      {"a\\\r\\\rb", "ab", 2},
      {"a\\b\r", "a\\b\r", 0},
      {"\x81\\\rb", "\x81\\\rb", 0},  // 0x5C as the second byte of a character
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const SplicedText spliced = spliceLines(c.source);
    EXPECT_EQ(spliced.text, c.spliced);
    EXPECT_EQ(spliced.splices.size(), c.splices);
  }
}

TEST(PpTokenizerLineEndTest, CountsLineEndsOfEveryKind) {
  const struct Case {
    const char* text;
    std::size_t lines;
  } kCases[] = {
      {"", 0}, {"a", 0}, {"\n", 1}, {"\r", 1}, {"\r\n", 1}, {"\n\r", 2},
      {"a\rb\r\nc\nd\r", 4}, {"\r\r\n\n", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(countLineEnds(c.text), c.lines);
  }
}

}  // namespace
}  // namespace tavrin::csemantics
