#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSdkTable.h"
#include "csemantics/DefinitionReader.h"
#include "csemantics/MacroEnvironment.h"
#include "csemantics/MacroExpander.h"
#include "csemantics/Phrases.h"
#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {
namespace {

// Tokens joined by single spaces, so that spacing in the expected text does
// not matter (inside string literals it does).
std::string spaced(const std::vector<PpToken>& tokens) {
  std::string text;
  for (const PpToken& token : tokens) {
    if (!text.empty()) text += ' ';
    text += token.text;
  }
  return text;
}

// `use` expanded with the definitions of `source`; the reason when it fails.
std::string expandWith(const std::string& source, const std::string& use,
                       const SdkTable& sdk = test::emptySdkTable(),
                       std::size_t budget = MacroExpander::kDefaultBudget) {
  const DefinitionList definitions = readDefinitions(source);
  MacroEnvironment macros(definitions, sdk);
  MacroExpander expander(macros, budget);
  Result<std::vector<PpToken>> result = expander.expand(tokenize(use));
  if (!result) return "!" + result.reason();
  return spaced(result.value());
}

struct Case {
  const char* use;
  const char* expected;
};

void expectExpansions(const std::string& source, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    EXPECT_EQ(expandWith(source, c.use), spaced(tokenize(c.expected)));
  }
}

// The C standard's examples of macro replacement (6.10.3.5, EXAMPLE 3 to 7),
// and those of 6.10.3.3 and 6.10.3.4. EXAMPLE 3 first defines x as 3 and
// then, after #undef, as 2: the definition that stands is the one used.
TEST(MacroExpanderTest, StandardExample3) {
  expectExpansions(
      "#define x 3\n"
      "#define f(a) f(x * (a))\n"
      "#undef x\n"
      "#define x 2\n"
      "#define g f\n"
      "#define z z[0]\n"
      "#define h g(~\n"
      "#define m(a) a(w)\n"
      "#define w 0,1\n"
      "#define t(a) a\n"
      "#define p() int\n"
      "#define q(x) x\n"
      "#define r(x,y) x ## y\n"
      "#define str(x) # x\n",
      {
          {"f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);",
           "f(2 * (y+1)) + f(2 * (f(2 * (z[0])))) % f(2 * (0)) + t(1);"},
          {"g(x+(3,4)-w) | h 5) & m\n(f)^m(m);",
           "f(2 * (2+(3,4)-0,1)) | f(2 * (~ 5)) & f(2 * (0,1))^m(0,1);"},
          {"p() i[q()] = { q(1), r(2,3), r(4,), r(,5), r(,) };", "int i[] = { 1, 23, 4, 5, };"},
          {"char c[2][6] = { str(hello), str() };", "char c[2][6] = { \"hello\", \"\" };"},
      });
}

TEST(MacroExpanderTest, StandardExample4) {
  expectExpansions(
      "#define str(s) # s\n"
      "#define xstr(s) str(s)\n"
      "#define debug(s, t) printf(\"x\" # s \"= %d, x\" # t \"= %s\", \\\n"
      "  x ## s, x ## t)\n"
      "#define INCFILE(n) vers ## n\n"
      "#define glue(a, b) a ## b\n"
      "#define xglue(a, b) glue(a, b)\n"
      "#define HIGHLOW \"hello\"\n"
      "#define LOW LOW \", world\"\n",
      {
          {"debug(1, 2);", "printf(\"x\" \"1\" \"= %d, x\" \"2\" \"= %s\", x1, x2);"},
          {"fputs(str(strncmp(\"abc\\0d\", \"abc\", '\\4') // this goes away\n  == 0) str(: @\\n), s);",
           "fputs(\"strncmp(\\\"abc\\\\0d\\\", \\\"abc\\\", '\\\\4') == 0\" \": @\\n\", s);"},
          {"xstr(INCFILE(2).h)", "\"vers2.h\""},
          {"glue(HIGH, LOW);", "\"hello\";"},
          {"xglue(HIGH, LOW)", "\"hello\" \", world\""},
      });
}

TEST(MacroExpanderTest, StandardExample5) {
  expectExpansions("#define t(x,y,z) x ## y ## z\n",
                   {{"int j[] = { t(1,2,3), t(,4,5), t(6,,7), t(8,9,),\n"
                     "  t(10,,), t(,11,), t(,,12), t(,,) };",
                     "int j[] = { 123, 45, 67, 89, 10, 11, 12, };"}});
}

TEST(MacroExpanderTest, StandardExample7) {
  expectExpansions(
      "#define debug(...) fprintf(stderr, __VA_ARGS__)\n"
      "#define showlist(...) puts(#__VA_ARGS__)\n"
      "#define report(test, ...) ((test)?puts(#test):\\\n"
      "  printf(__VA_ARGS__))\n",
      {
          {"debug(\"Flag\");", "fprintf(stderr, \"Flag\");"},
          {"debug(\"X = %d\\n\", x);", "fprintf(stderr, \"X = %d\\n\", x);"},
          {"showlist(The first, second, and third items.);",
           "puts(\"The first, second, and third items.\");"},
          {"report(x>y, \"x is %d but y is %d\", x, y);",
           "((x>y)?puts(\"x>y\"): printf(\"x is %d but y is %d\", x, y));"},
      });
}

// `#` spells each token as written and puts one space where white space came
// before it, also where a macro use or an argument between two tokens
// expanded to nothing. Each result is i686-w64-mingw32-gcc -E's.
TEST(MacroExpanderTest, StringizingKeepsTheCompilersSpelling) {
  expectExpansions(
      "#define EMPTY\n"
      "#define F(x) x\n"
      "#define S(x) #x\n"
      "#define XS(x) S(x)\n"
      "#define P(a) x a/y\n"
      "#define P2(a) x a\n"
      "#define CAT(a,b) a ## b\n"
      "#define G(a) [a]\n",
      {
          {"XS(x F(EMPTY)y)", "\"x y\""},
          {"XS(x F(EMPTY)F(EMPTY)y)", "\"x y\""},
          {"XS(x F(F(EMPTY))y)", "\"x y\""},
          {"XS(x F( )y)", "\"x y\""},
          {"XS(x+F(EMPTY) y)", "\"x+ y\""},   // no space before F: y's own
          {"XS(x +F(EMPTY)y)", "\"x +y\""},
          {"XS(x EMPTY+y)", "\"x +y\""},
          {"XS(x EMPTY)", "\"x\""},
          {"XS(F(EMPTY) y)", "\"y\""},
          {"XS(P())", "\"x /y\""},              // an empty argument inside the body
          {"XS(P2()y)", "\"x y\""},             // an empty argument at its end
          {"XS(G( )y)", "\"[]y\""},
          {"XS(x G(EMPTY)y)", "\"x []y\""},
          {"S( a  b )", "\"a b\""},
          {"S(<: :> <% %> %: %:%:)", "\"<: :> <% %> %: %:%:\""},
          {"S(x<:1:>)", "\"x<:1:>\""},
          {"XS(CAT(%:,%:))", "\"%:%:\""},       // pasted digraphs stay digraphs
          {"XS(CAT(<,:)1:>)", "\"<:1:>\""},
      });
}

TEST(MacroExpanderTest, StandardExamplesOfPastingAndRescanning) {
  expectExpansions(
      "#define hash_hash # ## #\n"
      "#define mkstr(a) # a\n"
      "#define in_between(a) mkstr(a)\n"
      "#define join(c, d) in_between(c hash_hash d)\n"
      "#define f(a) a*g\n"
      "#define g(a) f(a)\n",
      {
          {"char p[] = join(x, y);", "char p[] = \"x ## y\";"},
          {"f(2)(9)", "2*9*g"},
      });
}

TEST(MacroExpanderTest, RecursionEndsAndGnuVariadicCommaIsDropped) {
  expectExpansions(
      "#define A A + 1\n"
      "#define B C\n"
      "#define C B\n"
      "#define E(fmt, ...) f(fmt, ## __VA_ARGS__)\n"
      "#define N(x, rest...) g(x, rest)\n"
      "#define F(x) x\n"
      "#define G F\n"
      "#define S(x) #x\n"
      "#define P(a, b) a ## b\n",
      {
          {"A", "A + 1"},
          {"B", "B"},
          {"E(1)", "f(1)"},
          {"E(1, 2, 3)", "f(1, 2, 3)"},
          {"N(1, 2, 3)", "g(1, 2, 3)"},
          {"F", "F"},
          {"F (1)", "1"},
          {"G(2)", "2"},
          {"F(F(F(3)))", "3"},
          {"F((1, 2))", "(1, 2)"},
          {"S( a  +  \"b\\n\" )", "\"a + \\\"b\\\\n\\\"\""},
          {"S(\xD6\xD0 '\xD6\xD0')", "\"\xD6\xD0 '\xD6\xD0'\""},
          {"P(0x, 1F)", "0x1F"},
          {"P(L, \"x\")", "L\"x\""},
          {"P(, )", ""},
      });
}

TEST(MacroExpanderTest, UsesTheSdkTableAfterTheSourceAndTextMacrosWithout) {
  const SdkTable& sdk = test::testSdkTable();
  EXPECT_EQ(expandWith("", "__MSABI_LONG(5)", sdk), "5l");
  EXPECT_EQ(expandWith("", "WM_USER + 1", sdk), "0x0400 + 1");
  EXPECT_EQ(expandWith("#define WM_USER 7", "WM_USER", sdk), "7");
  EXPECT_EQ(expandWith("", "MAKEINTRESOURCEA(5)", sdk),
            spaced(tokenize("((LPSTR)((ULONG_PTR)((WORD)(5))))")));
  EXPECT_EQ(expandWith("", "TEXT(\"a\") _T(\"b\")"), "\"a\" \"b\"");
  EXPECT_EQ(expandWith("#define TEXT(q) L ## q", "TEXT(\"a\")"), "L\"a\"");
}

TEST(MacroExpanderTest, FailuresCarryTheirReason) {
  std::string exponential = "#define A0 1\n";
  for (int i = 1; i <= 40; ++i) {
    exponential += "#define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + "+A" +
                   std::to_string(i - 1) + ")\n";
  }
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "F(";
  deep += "1";
  for (int i = 0; i < 1000; ++i) deep += ")";
  // Each level of nesting held a copy of the rest: this took 5.5 GB before
  // it was refused.
  std::string deeper;
  for (int i = 0; i < 100000; ++i) deeper += "F(";
  deeper += '1';
  deeper.append(100000, ')');
  std::string parenthesized = "F(";
  parenthesized.append(257, '(');
  parenthesized += '1';
  parenthesized.append(257, ')');
  parenthesized += ')';

  const struct FailureCase {
    std::string source;
    std::string use;
    std::string reason;
  } kCases[] = {
      {exponential, "A40", phrase(Phrase::ExpansionLimit)},
      {"#define F(x) x", deep, phrase(Phrase::NestingTooDeep)},
      {"#define F(x) x", deeper, phrase(Phrase::NestingTooDeep)},
      {"#define F(x) x", parenthesized, phrase(Phrase::NestingTooDeep)},
      {"#define S(x) #x", "S(" + parenthesized + ")", phrase(Phrase::NestingTooDeep)},
      {"#define F(x) x", "F(1", phraseWith(Phrase::UnterminatedArguments, "F")},
      {"#define F(x) x", "F((1)", phraseWith(Phrase::UnterminatedArguments, "F")},
      {"#define F(x, y) x", "F(1)", phraseWith(Phrase::WrongArgumentCount, "F")},
      {"#define F(x) x", "F(1, 2)", phraseWith(Phrase::WrongArgumentCount, "F")},
      {"#define F() 1", "F(2)", phraseWith(Phrase::WrongArgumentCount, "F")},
      {"#define P(a) a ## +", "P(x)", phraseWith(Phrase::BadPaste, "x+")},
      {"#define P(a) a ## ", "P(x)", phraseWith(Phrase::BadPaste, "P")},
      {"#define S(a) # b", "S(x)", phraseWith(Phrase::BadStringize, "S")},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.use.substr(0, 40));
    EXPECT_EQ(expandWith(c.source, c.use), "!" + c.reason);
  }
  // Within the budget the same chain expands.
  EXPECT_EQ(expandWith(exponential, "A3"), spaced(tokenize("(((1+1)+(1+1))+((1+1)+(1+1)))")));
  // Parentheses up to the limit are no problem.
  std::string nested(256, '(');
  nested += '1';
  nested.append(256, ')');
  EXPECT_EQ(expandWith("#define F(x) x", "F(" + nested + ")"), spaced(tokenize(nested)));
}

// Nested arguments being expanded are held while they are: beyond the
// outermost level they count against the budget, even when they expand to
// nothing, so that long arguments nested deep are refused before their
// copies fill memory.
TEST(MacroExpanderTest, NestedArgumentsCountAgainstTheBudgetWhileHeld) {
  const std::string source = "#define E\n#define F(x) x\n#define G(x) #x\n";
  std::string many = "E";
  for (int i = 1; i < 300; ++i) many += " E";
  std::string refused = "!";
  refused += phrase(Phrase::ExpansionLimit);
  std::string stringized = "\"";
  stringized += many;
  stringized += '"';
  const struct BudgetCase {
    std::string use;
    std::string expected;
  } kCases[] = {
      {"F(" + many + ")", ""},  // the outermost argument is the input's own
      {"F(F(" + many + "))", refused},
      {"F(G(" + many + "))", stringized},  // # expands nothing
      {"F(F(E E E))", ""},
  };
  for (const BudgetCase& c : kCases) {
    SCOPED_TRACE(c.use.substr(0, 40));
    EXPECT_EQ(expandWith(source, c.use, test::emptySdkTable(), 200), c.expected);
  }
}

// The tokens joined by single spaces, each known value (KnownValue) marked
// with `!` after its name.
std::string spacedWithKnownValues(const std::vector<PpToken>& tokens) {
  std::string text;
  for (const PpToken& token : tokens) {
    if (!text.empty()) text += ' ';
    text += token.text;
    if (token.kind == PpKind::KnownValue) text += '!';
  }
  return text;
}

// A macro whose value the caller knows stays as its name (KnownValue) only
// on the outermost level, and only where every macro it came from is
// object-like: in an argument, `#` could still spell it, and after a
// function-like macro, `##` could have made it.
TEST(MacroExpanderTest, KnownValuesStandOnlyWhereNothingCanSpellThem) {
  const DefinitionList definitions = readDefinitions(
      "#define K (1)\n#define G K\n#define F(x) x\n#define H(x) x K\n#define S(x) #x\n#define XS(x) S(x)\n");
  MacroEnvironment macros(definitions, test::emptySdkTable());
  MacroExpander expander(macros);
  expander.useKnownValues([](const MacroDefinition& macro) {
    return macro.name == "K" ? Precedence::Primary : Precedence::None;
  });
  const struct Case {
    const char* use;
    const char* expected;  // tokens; `K!` is K left as a known value
  } kCases[] = {
      {"K + 2", "K! + 2"},
      {"G", "K!"},               // through an object-like macro
      {"F(K)", "( 1 )"},         // expanded in the argument
      {"H(0)", "0 ( 1 )"},       // from a function-like macro's body
      {"XS(K)", "\"(1)\""},      // the argument spelled after its expansion
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.use);
    Result<std::vector<PpToken>> result = expander.expand(tokenize(c.use));
    ASSERT_TRUE(result);
    EXPECT_EQ(spacedWithKnownValues(result.value()), c.expected);
    EXPECT_FALSE(expander.blocked());
  }
  // A name that its own hide set keeps from expanding is told to the caller.
  const DefinitionList cycle = readDefinitions("#define A B\n#define B A\n");
  MacroEnvironment cycleMacros(cycle, test::emptySdkTable());
  MacroExpander cycleExpander(cycleMacros);
  ASSERT_TRUE(cycleExpander.expand(tokenize("A")));
  EXPECT_TRUE(cycleExpander.blocked());
}

// Where a macro whose value is known (`1 + 2`, `-1`) stays as its name
// (`K!`), and where it is expanded because its tokens would not hold
// together as one operand.
TEST(MacroExpanderTest, KnownValuesStandWhereTheirTokensHoldTogether) {
  const DefinitionList definitions =
      readDefinitions("#define K 1 + 2\n#define N -1\n#define P (3)\n#define G K\n");
  MacroEnvironment macros(definitions, test::emptySdkTable());
  MacroExpander expander(macros);
  expander.useKnownValues([](const MacroDefinition& macro) {
    if (macro.name == "K") return Precedence::Additive;
    if (macro.name == "N") return Precedence::Unary;
    if (macro.name == "P") return Precedence::Primary;
    return Precedence::None;
  });
  const struct Case {
    const char* use;
    const char* expected;  // tokens; `K!` is K left as a known value
  } kCases[] = {
      {"K", "K!"},
      {"K + 2", "K! + 2"},
      {"K - 2 < 1", "K! - 2 < 1"},
      {"2 < K", "2 < K!"},
      {"(K) * 2", "( K! ) * 2"},
      {"x ? K : K", "x ? K! : K!"},
      {"G", "K!"},
      {"K * 2", "1 + 2 * 2"},
      {"2 * K", "2 * 1 + 2"},
      {"2 - K", "2 - 1 + 2"},        // binds as tightly as `-` from the right
      {"-K", "- 1 + 2"},
      {"x - K", "x - 1 + 2"},        // x may be a keyword: `sizeof -K`
      {"(int)K", "( int ) 1 + 2"},
      {"K K", "1 + 2 1 + 2"},        // each one's neighbour is an operand
      {"K[0]", "1 + 2 [ 0 ]"},
      {"K = 1", "1 + 2 = 1"},
      {"2 * N", "2 * N!"},
      {"- N", "- N!"},
      {"N * N", "N! * N!"},
      {"x - N", "x - N!"},
      {"N (1)", "- 1 ( 1 )"},
      {"(int)P", "( int ) P!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.use);
    Result<std::vector<PpToken>> result = expander.expand(tokenize(c.use));
    ASSERT_TRUE(result);
    EXPECT_EQ(spacedWithKnownValues(result.value()), c.expected);
  }
}

// A long chain of function-like macros: the hide sets grow by one macro a
// step, and the expansion ends at the budget with a reason (each step makes
// six tokens: 2,000 steps are more than a budget of 6,000).
TEST(MacroExpanderTest, ChainOfFunctionLikeMacrosEndsAtTheBudget) {
  std::string source = "#define F1(x) (x)\n";
  constexpr int kLength = 2000;
  for (int i = 2; i <= kLength; ++i) {
    source += "#define F" + std::to_string(i) + "(x) F" + std::to_string(i - 1) + "(x)+1\n";
  }
  std::string forty = "(1)";
  for (int i = 2; i <= 40; ++i) forty += "+1";
  EXPECT_EQ(expandWith(source, "F40(1)"), spaced(tokenize(forty)));
  std::string refused = "!";
  refused += phrase(Phrase::ExpansionLimit);
  std::string longest = "F";
  longest += std::to_string(kLength);
  longest += "(1)";
  EXPECT_EQ(expandWith(source, longest, test::emptySdkTable(), 6000), refused);
}

}  // namespace
}  // namespace tavrin::csemantics
