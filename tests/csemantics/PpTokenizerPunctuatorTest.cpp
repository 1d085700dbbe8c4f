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

}  // namespace
}  // namespace tavrin::csemantics
