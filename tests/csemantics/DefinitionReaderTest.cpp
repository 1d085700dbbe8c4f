#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csemantics/DefinitionReader.h"
#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {
namespace {

// "NAME(params) = body // comment !", one per definition, joined by "; ".
std::string describe(const DefinitionList& definitions) {
  std::string text;
  for (const Definition& definition : definitions) {
    if (!text.empty()) text += "; ";
    const MacroDefinition macro = definitions.macroOf(definition);
    EXPECT_EQ(macro.name, definition.name());
    EXPECT_EQ(macro.functionLike, definition.functionLike);
    EXPECT_EQ(!macro.body.empty(), definition.hasValue);
    text += macro.name;
    if (macro.functionLike) {
      text += '(';
      for (std::size_t i = 0; i < macro.parameters.size(); ++i) {
        if (i > 0) text += ',';
        text += macro.parameters[i];
      }
      if (macro.variadic) text += "...";
      text += ')';
    }
    text += " = " + spellTokens(macro.body);
    if (const std::string comment = definitions.commentOf(definition); !comment.empty()) text += " // " + comment;
    if (definition.problem()) text += " !";
  }
  return text;
}

TEST(DefinitionReaderTest, FindsDefinitionsAsAPreprocessorDoes) {
  const struct Case {
    const char* source;
    const char* expected;
  } kCases[] = {
      {"#define A 1", "A = 1"},
      {"#define A 1\r\n#define B 2\r\n", "A = 1; B = 2"},
      {"  #  define\tB\t\t2  ", "B = 2"},
      {"#define C 1 \\\n + 2", "C = 1 + 2"},
      {"#define C 1 \\  \r\n + 2", "C = 1 + 2"},  // blanks after the backslash, as GCC allows
      {"#def\\\nine D 4", "D = 4"},
      {"#define D /* x */ 3 // three", "D = 3 // x three"},
      {"#define D 3 /** doc **/", "D = 3 // doc"},
      {"/* #define E 1 */\n\"#define F 2\"\n#define G 3", "G = 3"},
      {"// #define E 1\n#define G 3", "G = 3"},
      {"x = '#define E 1';\n#define G 3", "G = 3"},
      {"x #define E 1\n#define G 3", "G = 3"},
      // `#` after white space that holds a line end begins a directive, even
      // when that white space is a comment.
      {"/* a\n b */ #define E 1\n#define G 3", "E = 1; G = 3"},
      {"#ifdef X\n#define H 1\n#else\n#define H 2\n#endif", "H = 2"},
      {"#define F(a, b) a+b", "F(a,b) = a+b"},
      {"#define F() 1", "F() = 1"},
      {"#define V(...) __VA_ARGS__", "V(__VA_ARGS__...) = __VA_ARGS__"},
      {"#define N(x, rest...) x rest", "N(x,rest...) = x rest"},
      {"#define O (x)", "O = (x)"},
      {"#define O/**/(x)", "O = (x)"},
      {"#define W\n#define X 5", "W = ; X = 5"},
      {"#define W // nothing\n", "W =  // nothing"},
      {"#define S \"a#define\" 'b' L\"c\"", "S = \"a#define\" 'b' L\"c\""},
      {"#define T 1 /* two\nlines */ + 2\n#define U 3", "T = 1 + 2 // two lines; U = 3"},
      {"#define M 1 /* open\n#define Z 2", "M = 1 // open #define Z 2 !"},
      {"#define F(a,) a\n#define Y 1", "F(a) = ) a !; Y = 1"},
      {"#define\n#define 1A 2\n#\n# 12\n#pragma once\n#include <a'b>\n#define Y 1", "Y = 1"},
      {"#undef A\n#if 1\n#define A 2\n#endif", "A = 2"},
      // The second byte of a two-byte character may be 0x5C, the backslash:
      // it splices nothing and escapes nothing.
      {"#define K 1 // \x81\x5C\n#define L 2", "K = 1 // \x81\x5C; L = 2"},
      {"#define K \"\x81\x5C\" 1\n#define L 2", "K = \"\x81\x5C\" 1; L = 2"},
      {"#define \xD6\xD0 1 // \xD6\xD0\xCE\xC4", "\xD6\xD0 = 1 // \xD6\xD0\xCE\xC4"},
      {"#define B \xFF\x80 1", "B = \xFF\x80 1"},
      {"#define Q \"abc\n#define R 1", "Q = \"abc; R = 1"},
      {"#define Q 'a\n#define R 1", "Q = 'a; R = 1"},
      {"#define B 1 \\ 2\n#define R 1", "B = 1 \\ 2; R = 1"},
      {"#define E 1 \\", "E = 1 \\"},
      // Where a value begins, or whether there is one, right after the name.
      {"#define A\r\n#define B\v\f2\r\n", "A = ; B = 2"},
      {"#define A 1\n#define B\t", "A = 1; B = "},
      {"#define A", "A = "},
      {"#define A/2", "A = /2"},
      {"#define A (", "A = ("},
      {"#define A\xD6\xD0 1", "A\xD6\xD0 = 1"},
      // A name must be an identifier: a literal whose prefix is a letter is none.
      {"#define L'b' 1\n#define u8\"s\" 2\n#define U'c'\n#define R 3", "R = 3"},
      {"# /* a */ define /* b */ X /* c */ 1 // d", "X = 1 // a b c d"},
      // A carriage return alone ends a line, as in GCC, also mixed with others.
      {"#define A 1\r#define B\r#define C 3 // c\r#define D 4", "A = 1; B = ; C = 3 // c; D = 4"},
      {"#define A\r\n#define B 2\n#define C\t\r#define D 4\r", "A = ; B = 2; C = ; D = 4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(describe(readDefinitions(c.source)), c.expected);
  }
}

TEST(DefinitionReaderTest, UnterminatedLiteralsAreMarked) {
  const DefinitionList definitions =
      readDefinitions("#define Q \"abc\n#define R 'x'\n#define S \"a\\\"\n#define T 'a\\'");
  ASSERT_EQ(definitions.size(), 4u);
  EXPECT_TRUE(definitions.macroOf(definitions[0]).body[0].unterminated);
  EXPECT_FALSE(definitions.macroOf(definitions[1]).body[0].unterminated);
  EXPECT_TRUE(definitions.macroOf(definitions[2]).body[0].unterminated);  // its last quote is escaped
  EXPECT_TRUE(definitions.macroOf(definitions[3]).body[0].unterminated);
}

TEST(DefinitionReaderTest, LinesCountSplicesAndCommentLines) {
  const DefinitionList definitions =
      readDefinitions("#define A 1 \\\n 2\n/* x\n y */\n\n#define B 3\r\n#define C 4");
  ASSERT_EQ(definitions.size(), 3u);
  EXPECT_EQ(definitions[0].line(), 1u);
  EXPECT_EQ(definitions[1].line(), 6u);
  EXPECT_EQ(definitions[2].line(), 7u);
}

TEST(DefinitionReaderTest, LinesEndInLfCrOrCrLf) {
  const DefinitionList definitions = readDefinitions("\r\r\n\n#define A 1\r#if 0\r#endif\r\n#define B 2");
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0].line(), 4u);
  EXPECT_EQ(definitions[1].line(), 7u);
}

// A definition keeps its count of tokens in 20 bits beside its flags; one
// with more tokens than that holds has its count kept by the list. Each such
// definition reads back whole, with its comment, and so do those around it.
TEST(DefinitionReaderTest, DefinitionsOfMoreThanAMillionTokensReadBackWhole) {
  const auto sum = [](std::size_t terms) {
    std::string text = "1";
    for (std::size_t i = 1; i < terms; ++i) text += "+1";
    return text;
  };
  constexpr std::size_t kFirst = 600000;   // 1,199,999 tokens, past 2^20
  constexpr std::size_t kSecond = 530000;  // 1,059,999
  // The list views the text, which must outlive it.
  const std::string source = "#define A 1\n#define BIG " + sum(kFirst) + " // big\n#define BIGGER " + sum(kSecond) +
                             "\n#define C(x) x // c\n";
  const DefinitionList definitions = readDefinitions(source);
  ASSERT_EQ(definitions.size(), 4u);
  const struct Case {
    std::size_t index;
    std::size_t tokens;
    const char* comment;
  } kCases[] = {{0, 1, ""}, {1, 2 * kFirst - 1, "big"}, {2, 2 * kSecond - 1, ""}, {3, 1, "c"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const MacroDefinition macro = definitions.macroOf(definitions[c.index]);
    ASSERT_EQ(macro.body.size(), c.tokens);
    EXPECT_EQ(macro.body.front().text, c.index == 3 ? "x" : "1");
    EXPECT_EQ(macro.body.back().text, c.index == 3 ? "x" : "1");
    EXPECT_EQ(definitions.commentOf(definitions[c.index]), c.comment);
  }
  EXPECT_EQ(definitions.macroOf(definitions[1]).body[2 * kFirst - 3].text, "+");
  EXPECT_EQ(definitions.macroOf(definitions[3]).parameters, std::vector<std::string>{"x"});
}

// The C standard's example of valid and invalid redefinitions.
TEST(DefinitionReaderTest, RedefinitionsAreComparedByTheStandardsRule) {
  const DefinitionList definitions = readDefinitions(
      "#define OBJ_LIKE (1-1)\n"
      "#define OBJ_LIKE /* white space */ (1-1) /* other */\n"
      "#define FUNC_LIKE(a) ( a )\n"
      "#define FUNC_LIKE( a )( /* note the white space */ \\\n"
      "  a /* other stuff on this line\n"
      "  */ )\n"
      "#define OBJ_LIKE (0) // different token sequence\n"
      "#define OBJ_LIKE (1 - 1) // different white space\n"
      "#define FUNC_LIKE(b) ( a ) // different parameter usage\n"
      "#define FUNC_LIKE(b) ( b ) // different parameter spelling\n");
  ASSERT_EQ(definitions.size(), 8u);
  const struct Case {
    std::size_t later;
    std::size_t earlier;
    bool same;
  } kCases[] = {{1, 0, true}, {3, 2, true}, {4, 0, false}, {5, 0, false}, {6, 2, false}, {7, 2, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.later);
    EXPECT_EQ(sameDefinition(definitions.macroOf(definitions[c.earlier]), definitions.macroOf(definitions[c.later])), c.same);
  }
  // The last of each name stands.
  for (std::size_t i = 0; i < definitions.size(); ++i) EXPECT_EQ(definitions[i].stands, i == 5 || i == 7) << i;
}

TEST(PpTokenizerTest, CutsTokensAsPhaseThreeDoes) {
  const struct Case {
    const char* text;
    const char* expected;  // tokens joined by |
  } kCases[] = {
      {"a+=b", "a|+=|b"},
      {"x<<=1...y", "x|<<=|1...y"},
      {"0x1e+1 1.5e-3f .5 1..2", "0x1e+1|1.5e-3f|.5|1..2"},
      {"L'a' u8\"b\" U\"c\" u'd' Lx", "L'a'|u8\"b\"|U\"c\"|u'd'|Lx"},
      {"'\\'' \"\\\"\"", "'\\''|\"\\\"\""},
      {"%:%: <: :>", "##|[|]"},
      {"a/**/b//c\nd", "a|b|d"},
      {"@ \\ $x", "@|\\|$x"},
      {"\xD6\xD0x \xFF", "\xD6\xD0x|\xFF"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string joined;
    for (const PpToken& token : tokenize(c.text)) {
      if (!joined.empty()) joined += '|';
      joined += token.text;
    }
    EXPECT_EQ(joined, c.expected);
  }
}

}  // namespace
}  // namespace tavrin::csemantics
