#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSdkTable.h"
#include "csemantics/CSemanticsConverter.h"
#include "csemantics/Phrases.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// The expected lines are written here in UTF-8 and compared in code page 936.
Text cp936(const std::string& utf8) { return fromUtf8(utf8); }

std::string counts(const ConversionSummary& s) {
  return std::to_string(s.written) + " written, " + std::to_string(s.notEvaluated) + " not evaluated, " +
         std::to_string(s.functionLike) + " function-like, " + std::to_string(s.empty) + " empty, " +
         std::to_string(s.redefinitions) + " redefinitions";
}

TEST(CSemanticsConverterTest, PhrasesAreCodePage936Bytes) {
  EXPECT_EQ(phrase(Phrase::CannotEvaluate), "\xCE\xDE\xB7\xA8\xBC\xC6\xCB\xE3");  // 无法计算
  EXPECT_EQ(phrase(Phrase::Colon), "\xA3\xBA");                                   // ：
  EXPECT_EQ(phrase(Phrase::Semicolon), "\xA3\xBB");                               // ；
  EXPECT_EQ(phrase(Phrase::LeftQuote), "\xA1\xB0");                               // “
  EXPECT_EQ(phrase(Phrase::RightQuote), "\xA1\xB1");                              // ”
  EXPECT_EQ(phrase(Phrase::DivisionByZero), "\xB3\xFD\xCA\xFD\xCE\xAA\xC1\xE3");  // 除数为零
  for (int i = 0; i < static_cast<int>(Phrase::kCount); ++i) {
    SCOPED_TRACE(i);
    const Text& text = phrase(static_cast<Phrase>(i));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('?'), Text::npos);  // every character has its place in code page 936
  }
}

TEST(CSemanticsConverterTest, WritesEachKindOfValue) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      {"#define A 1", ".常量 A, \"1\"\r\n"},
      {"#define A 1000", ".常量 A, \"1000\"\r\n"},
      {"#define A 0xFFFFFFFF", ".常量 A, \"-1\"\r\n"},
      {"#define A ((DWORD)-1)", ".常量 A, \"-1\"\r\n"},
      {"#define A 0x80000000L", ".常量 A, \"-2147483648\"\r\n"},
      {"#define WM_APP 0x8000\n#define WM_X (WM_APP + 1)",
       ".常量 WM_APP, \"32768\"\r\n.常量 WM_X, \"32769\"\r\n"},
      {"#define B (A + 1)\n#define A 2", ".常量 B, \"3\"\r\n.常量 A, \"2\"\r\n"},
      {"#define WM_X (WM_USER + 1)", ".常量 WM_X, \"1025\"\r\n"},
      {"#define WM_USER 1\n#define WM_X (WM_USER + 1)", ".常量 WM_USER, \"1\"\r\n.常量 WM_X, \"2\"\r\n"},
      {"#define L __MSABI_LONG(5)", ".常量 L, \"5\"\r\n"},
      {"#define R MAKEINTRESOURCEA(5)", ".常量 R, \"5\"\r\n"},
      {"#define H _HRESULT_TYPEDEF_(0x80004005L)", ".常量 H, \"-2147467259\"\r\n"},
      {"#define C CTL_CODE(0x22, 0x800, 0, 0)", ".常量 C, \"2236416\"\r\n"},
      {"#define C COLOR_WINDOW+1", ".常量 C, \"6\"\r\n"},
      {"#define Q 0x100000000", ".常量 Q, \"4294967296\"\r\n"},
      {"#define Q 0x20000000000000", ".常量 Q, \"9007199254740992\"\r\n"},
      {"#define Q 0x20000000000001",
       ".常量 Q, \"9007199254740993\", , 绝对值超过 2^53，双精度数不能准确保存\r\n"},
      {"#define Q 0xFFFFFFFFFFFFFFFFull", ".常量 Q, \"-1\"\r\n"},
      {"#define Q (-9223372036854775807LL - 1)",
       ".常量 Q, \"-9223372036854775808\", , 绝对值超过 2^53，双精度数不能准确保存\r\n"},
      {"#define F 0.1", ".常量 F, \"0.1\"\r\n"},
      {"#define F 1e100", ".常量 F, \"1e+100\"\r\n"},
      {"#define F (1.0/3)", ".常量 F, \"0.3333333333333333\"\r\n"},
      {"#define S \"abc\"", ".常量 S, \"“abc”\"\r\n"},
      // `##` in an object-like definition pastes as it does in a use of it.
      {"#define S L##\"abc\"", ".常量 S, \"“abc”\"\r\n"},
      {"#define N 1 ## 2", ".常量 N, \"12\"\r\n"},
      {"#define S TEXT(\"x\") _T(\"y\")", ".常量 S, \"“xy”\"\r\n"},
      {"#define S L\"a\" \"b\"", ".常量 S, \"“ab”\"\r\n"},
      {"#define S \"中文\"", ".常量 S, \"“中文”\"\r\n"},
      {"#define S L\"\\u4E2D\"", ".常量 S, \"“中”\"\r\n"},
      {"#define S \"a\\nb\"", ".常量 S, , , 无法计算：文本含有换行：\"a\\nb\"\r\n"},
      {"#define S \"a\\tb\"", ".常量 S, , , 无法计算：文本含有控制字符：\"a\\tb\"\r\n"},
      {"#define S \"a”\"", ".常量 S, , , 无法计算：文本含有”：\"a”\"\r\n"},
      {"#define S \"a\\\"b\"", ".常量 S, , , 无法计算：文本含有双引号 \"：\"a\\\"b\"\r\n"},
      {"#define S \"\\xA1\"", ".常量 S, , , 无法计算：文本含有代码页 936 没有的字符：\"\\xA1\"\r\n"},
      {"#define S \"\\U0001F600\"",
       ".常量 S, , , 无法计算：文本含有代码页 936 没有的字符：\"\\U0001F600\"\r\n"},
      {"#define D (1/0)", ".常量 D, , , 无法计算：除数为零：(1/0)\r\n"},
      {"#define D (1 <<\t40)", ".常量 D, , , 无法计算：移位位数超出范围：(1 << 40)\r\n"},
      {"#define D ((FOO)1)", ".常量 D, , , 无法计算：不认识的类型 FOO：((FOO)1)\r\n"},
      {"#define D X", ".常量 D, , , 无法计算：未定义的名称 X：X\r\n"},
      {"#define D D", ".常量 D, , , 无法计算：未定义的名称 D：D\r\n"},
      {"#define O 0x7FFFFFFF + 1", ".常量 O, \"-2147483648\", , 有符号整数溢出\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const Conversion conversion = convertWithCSemantics(cp936(c.source), test::testSdkTable());
    EXPECT_EQ(conversion.declarations, cp936(c.expected));
    const bool notEvaluated = conversion.declarations.find(phrase(Phrase::CannotEvaluate)) != Text::npos;
    EXPECT_EQ(conversion.summary.notEvaluated, notEvaluated ? 1u : 0u);
  }
}

TEST(CSemanticsConverterTest, CommentsRedefinitionsAndSkippedDefinitions) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
    const char* summary;
  } kCases[] = {
      {"#define A 1 // one", ".常量 A, \"1\", , one\r\n", "1 written, 0 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
      {"#define A 1 /* one\n  two */", ".常量 A, \"1\", , one two\r\n", "1 written, 0 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
      {"#define D 1/0 /* why */", ".常量 D, , , 无法计算：除数为零：1/0；why\r\n", "1 written, 1 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
      {"#define Q 0x20000000000001 // big",
       ".常量 Q, \"9007199254740993\", , 绝对值超过 2^53，双精度数不能准确保存；big\r\n",
       "1 written, 0 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
      // The definition that stands at the end gives the line, at its own place.
      {"#define A 1\n#define B 0\n#define A 2", ".常量 B, \"0\"\r\n.常量 A, \"2\"\r\n",
       "2 written, 0 not evaluated, 0 function-like, 0 empty, 1 redefinitions"},
      {"#define A 1 // c\n#define A 2\n#define A 3 // d", ".常量 A, \"3\", , d\r\n",
       "1 written, 0 not evaluated, 0 function-like, 0 empty, 2 redefinitions"},
      {"#define A 1\n#define A", "", "0 written, 0 not evaluated, 0 function-like, 1 empty, 1 redefinitions"},
      {"#define A X\n#define X 1\n#define A X + 1", ".常量 X, \"1\"\r\n.常量 A, \"2\"\r\n",
       "2 written, 0 not evaluated, 0 function-like, 0 empty, 1 redefinitions"},
      // A later definition that uses the name's earlier one: C expands
      // lazily, so the name is not expanded again inside itself.
      {"#define A 1\n#define A (A + 1)", ".常量 A, , , 无法计算：未定义的名称 A：(A + 1)\r\n",
       "1 written, 1 not evaluated, 0 function-like, 0 empty, 1 redefinitions"},
      {"#define F(x) ((x) * 2)\n#define E\n#define A F(3)\n#define WIN32_LEAN_AND_MEAN\n#define F(y) y",
       ".常量 A, \"3\"\r\n", "1 written, 0 not evaluated, 1 function-like, 2 empty, 1 redefinitions"},
      {"#define E\n#define E 5", ".常量 E, \"5\"\r\n", "1 written, 0 not evaluated, 0 function-like, 0 empty, 1 redefinitions"},
      {"", "", "0 written, 0 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
      {"int x = 1;\n#include <windows.h>\n", "", "0 written, 0 not evaluated, 0 function-like, 0 empty, 0 redefinitions"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const Conversion conversion = convertWithCSemantics(c.source, test::testSdkTable());
    EXPECT_EQ(conversion.declarations, cp936(c.expected));
    EXPECT_EQ(counts(conversion.summary), c.summary);
  }
}

// Bad input: each gives a line with its reason, and what follows still converts.
TEST(CSemanticsConverterTest, BadInputGivesReasonsAndTheRestConverts) {
  std::string big = "#define BIG ";
  for (int i = 0; i < 500000; ++i) big += "1+";
  big += "1\n";
  const std::string nested = "#define P " + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n";

  const struct Case {
    std::string source;
    std::string expectedStart;  // UTF-8; the first line, or its start
    std::size_t written;
    std::size_t notEvaluated;
  } kCases[] = {
      {"#define A 1 /* open\n#define B 2", ".常量 A, , , 无法计算：未结束的注释：1；open #define B 2\r\n", 1, 1},
      {"#define S \"abc\n#define T 1", ".常量 S, , , 无法计算：未结束的字符串：\"abc\r\n.常量 T, \"1\"\r\n", 2, 1},
      {"#define C 'a\n#define T 1", ".常量 C, , , 无法计算：未结束的字符常量：'a\r\n.常量 T, \"1\"\r\n", 2, 1},
      {"#define B 1 \\ 2\n#define T 1", ".常量 B, , , 无法计算：不认识的字符 \\：1 \\ 2\r\n.常量 T, \"1\"\r\n", 2, 1},
      {"#define A A + 1\n#define T 1", ".常量 A, , , 无法计算：未定义的名称 A：A + 1\r\n.常量 T, \"1\"\r\n", 2, 1},
      {"#define A B\n#define B A\n#define T 1",
       ".常量 A, , , 无法计算：未定义的名称 A：B\r\n.常量 B, , , 无法计算：未定义的名称 B：A\r\n.常量 T, \"1\"\r\n", 3, 2},
      {big + "#define T 1", ".常量 BIG, \"500001\"\r\n.常量 T, \"1\"\r\n", 2, 0},
      {nested + "#define T 1", ".常量 P, , , 无法计算：嵌套过深：((((", 2, 1},
      {"#define F(x) x\n#define A F(1\n#define T 1", ".常量 A, , , 无法计算：宏的参数没有结束 F：F(1\r\n.常量 T, \"1\"\r\n", 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    const Conversion conversion = convertWithCSemantics(c.source, test::testSdkTable());
    const Text start = cp936(c.expectedStart);
    EXPECT_EQ(conversion.declarations.substr(0, start.size()), start);
    EXPECT_EQ(conversion.summary.written, c.written);
    EXPECT_EQ(conversion.summary.notEvaluated, c.notEvaluated);
  }
}

// Each definition doubles the one before (A1+A1 inside A2). A kept value
// stands for the left A1 but not for the right one, after a `+` (a + b + c
// is not a + (b + c)): each expansion still nearly doubles, as it does in
// the compiler, and the budget stops it with a reason.
TEST(CSemanticsConverterTest, ExponentialExpansionStopsWithAReason) {
  std::string source = "#define A0 1\n";
  for (int i = 1; i <= 20; ++i) {
    source += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + "\n";
  }
  const Conversion conversion = convertWithCSemantics(source, test::emptySdkTable());
  EXPECT_EQ(conversion.summary.written, 21u);
  // A17 makes about 2^16 names, and fits the budget; A18 cannot.
  EXPECT_NE(conversion.declarations.find(cp936(".常量 A17, \"131072\"\r\n")), Text::npos);
  EXPECT_NE(conversion.declarations.find(cp936(".常量 A18, , , 无法计算：展开次数超出上限：A17+A17\r\n")),
            Text::npos);
  EXPECT_EQ(conversion.summary.notEvaluated, 3u);
}

// Each definition's value is kept for the definitions that use it, where it
// can stand for the name. What the compiler makes of each (the expected
// values are i686-w64-mingw32-gcc's) must not change for it: the type that
// sizeof sees, the text that # spells, the names that ## makes, hide sets,
// cycles, and the definition that stands at the end.
TEST(CSemanticsConverterTest, ChainsAndCyclesOfDefinitions) {
  const struct Case {
    const char* source;
    const char* name;
    const char* expected;  // the name's line, UTF-8
  } kCases[] = {
      {"#define L1 1\n#define L2 (L1 + 1)\n#define L3 (L2 * 3)", "L3", ".常量 L3, \"6\"\r\n"},
      {"#define L3 (L2 * 3)\n#define L2 (L1 + 1)\n#define L1 1", "L3", ".常量 L3, \"6\"\r\n"},
      {"#define L1 1\n#define L2 (L1 + 1)\n#define AL L2\n#define U (AL * 2)", "U", ".常量 U, \"4\"\r\n"},
      // The definition that stands at the end, and #undef.
      {"#define R1 1\n#define R2 (R1 + 1)\n#define R1 5", "R2", ".常量 R2, \"6\"\r\n"},
      {"#define R1 1\n#define R2 (R1 + 1)\n#undef R1", "R2", ".常量 R2, , , 无法计算：未定义的名称 R1：(R1 + 1)\r\n"},
      // sizeof sees the value's type.
      {"#define C ((char)1)\n#define S sizeof(C)", "S", ".常量 S, \"1\"\r\n"},
      {"#define CH ('a')\n#define S sizeof(CH)", "S", ".常量 S, \"4\"\r\n"},
      {"#define D (1.5)\n#define S sizeof(D)", "S", ".常量 S, \"8\"\r\n"},
      {"#define F (1.5f)\n#define S sizeof F", "S", ".常量 S, \"4\"\r\n"},
      {"#define Q (1LL << 40)\n#define S sizeof(Q)", "S", ".常量 S, \"8\"\r\n"},
      {"#define T (\"ab\")\n#define S sizeof(T)", "S", ".常量 S, \"3\"\r\n"},
      // A text joins the literal beside it.
      {"#define T \"a\"\n#define U T \"b\"", "U", ".常量 U, \"“ab”\"\r\n"},
      // # spells the expansion of an argument, ## makes a name.
      {"#define ID_1 (5)\n#define STR(x) #x\n#define XSTR(x) STR(x)\n#define T XSTR(ID_1)", "T",
       ".常量 T, \"“(5)”\"\r\n"},
      {"#define ID_1 (5)\n#define CAT(a, b) a##b\n#define P CAT(ID_, 1)", "P", ".常量 P, \"5\"\r\n"},
      // B, pasted by P, is rescanned where P is hidden: P(1,) stays.
      {"#define P(a, b) a##b\n#define B P(1,)\n#define D P(B,)", "D",
       ".常量 D, , , 无法计算：未定义的名称 P：P(B,)\r\n"},
      // Signed overflow is noted where the value is evaluated, not beside && 0.
      {"#define O (0x7FFFFFFF + 1)\n#define P (O + 0)", "P", ".常量 P, \"-2147483648\", , 有符号整数溢出\r\n"},
      {"#define O (0x7FFFFFFF + 1)\n#define P (0 && O)", "P", ".常量 P, \"0\"\r\n"},
      // A name left unexpanded by its own definition is the enumerator.
      {"enum { X = 3 };\n#define X (X + 1)\n#define Y (X * 2)", "Y", ".常量 Y, \"8\"\r\n"},
      // Cycles: each name expands to itself, left unexpanded.
      {"#define A B\n#define B A", "A", ".常量 A, , , 无法计算：未定义的名称 A：B\r\n"},
      {"#define A B\n#define B A", "B", ".常量 B, , , 无法计算：未定义的名称 B：A\r\n"},
      {"#define A B\n#define B C\n#define C A", "B", ".常量 B, , , 无法计算：未定义的名称 B：C\r\n"},
      {"#define T A\n#define A B\n#define B A", "T", ".常量 T, , , 无法计算：未定义的名称 A：A\r\n"},
      {"enum { A = 5 };\n#define A B\n#define B A\n#define T A", "A", ".常量 A, \"5\"\r\n"},
      {"enum { A = 5 };\n#define A B\n#define B A\n#define T A", "T", ".常量 T, \"5\"\r\n"},
      {"#define A (B + 1)\n#define B (A + 1)", "B", ".常量 B, , , 无法计算：未定义的名称 B：(A + 1)\r\n"},
      // A cycle that is not made of names: each one's expansion holds its
      // own name, unless that name is declared otherwise, or a macro with
      // parameters drops the name that closes the cycle.
      {"enum { A = 5 };\n#define A (B + 1)\n#define B (A + 1)", "A", ".常量 A, \"7\"\r\n"},
      {"enum { A = 5 };\n#define A (B + 1)\n#define B (A + 1)", "B",
       ".常量 B, , , 无法计算：未定义的名称 B：(A + 1)\r\n"},
      {"#define F(x) 0\n#define C F(D)\n#define D (C + 1)", "C", ".常量 C, \"0\"\r\n"},
      {"#define F(x) 0\n#define C F(D)\n#define D (C + 1)", "D", ".常量 D, \"1\"\r\n"},
      {"#define E (G * 2)\n#define G (E + H)\n#define H 3", "G", ".常量 G, , , 无法计算：未定义的名称 G：(E + H)\r\n"},
      // A chain of names that ends at a function-like macro, or at nothing.
      {"#define F(x) x\n#define A F\n#define B A\n#define U B(7)", "U", ".常量 U, \"7\"\r\n"},
      {"#define A B\n#define B C\n#define C", "A", ".常量 A, , , 无法计算：展开后为空：B\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const Text declarations = convertWithCSemantics(cp936(c.source), test::emptySdkTable()).declarations;
    // The macro's line is the last of its name, after an enumerator's.
    const Text start = cp936(std::string(".常量 ") + c.name + ",");
    const std::size_t at = declarations.rfind(start);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(declarations.substr(at, declarations.find('\n', at) + 1 - at), cp936(c.expected));
  }
}

// A value kept for a definition that is not one primary expression stands
// for its name only where its tokens would parse as one operand; elsewhere
// the name is expanded, as C expands it (`3 - A1` is 3 - 1 + 2, not 3 - 3).
// The expected values are i686-w64-mingw32-gcc's.
TEST(CSemanticsConverterTest, KeptValuesBindAsTheirTokensDo) {
  const char* const source =
      "#define A1 1 + 2\n#define B1 A1 * 3\n#define C1 A1 + 3\n#define D1 3 - A1\n#define E1 -A1\n"
      "#define F1 (A1)\n#define G1 A1 << 1\n#define H1 1 << A1\n"
      "#define N1 -1\n#define N2 2 - N1\n#define N3 N1 * N1\n#define N4 ~N1\n"
      "#define M1 2 * 3\n#define M2 10 / M1\n#define M3 M1 / 2\n#define M4 M1 % 4\n"
      "#define L1 1 || 0\n#define L2 L1 && 0\n#define L3 0 ? 5 : L1 + 1\n#define L4 L1 ? 7 : 8\n"
      "#define S1 (int)A1\n#define S2 sizeof A1\n#define S3 (A1)-1\n"
      "#define R1 A1 < 4 == 1\n#define R2 2 * R1\n#define R3 R1 + R1\n"
      "#define X1 4 & 6\n#define X2 X1 == 4\n#define X3 1 | X1\n#define X4 X1 ^ X3\n"
      "#define P1 A1\n#define P2 P1 * P1\n#define Q1 M1 + A1 * 2\n#define Q2 Q1 * 2\n#define Q3 (Q1) * 2\n"
      "#define T1 1 - A1 - 1\n#define T2 T1 - T1\n";
  const struct Case {
    const char* name;
    const char* value;
  } kCases[] = {
      {"A1", "3"}, {"B1", "7"}, {"C1", "6"}, {"D1", "4"}, {"E1", "1"}, {"F1", "3"}, {"G1", "6"},
      {"H1", "8"}, {"N1", "-1"}, {"N2", "3"}, {"N3", "1"}, {"N4", "0"}, {"M1", "6"}, {"M2", "15"},
      {"M3", "3"}, {"M4", "2"}, {"L1", "1"}, {"L2", "1"}, {"L3", "1"}, {"L4", "7"}, {"S1", "3"},
      {"S2", "6"}, {"S3", "2"}, {"R1", "1"}, {"R2", "0"}, {"R3", "0"}, {"X1", "4"}, {"X2", "0"},
      {"X3", "5"}, {"X4", "5"}, {"P1", "3"}, {"P2", "5"}, {"Q1", "11"}, {"Q2", "15"}, {"Q3", "22"},
      {"T1", "1"}, {"T2", "0"},
  };
  const Text declarations = convertWithCSemantics(cp936(source), test::emptySdkTable()).declarations;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string(".常量 ") + c.name + ", \"" + c.value + "\"\r\n";
    EXPECT_NE(declarations.find(cp936(line)), Text::npos);
  }
}

// Long chains, in source order and in reverse, with and without
// parentheses, a long chain of names, and long cycles of names and of sums:
// each value is the compiler's, however far it is from the end.
TEST(CSemanticsConverterTest, LongChainsAndCycles) {
  constexpr int kLength = 3000;
  const auto line = [](const std::string& name, const std::string& value) {
    return ".常量 " + name + ", \"" + value + "\"\r\n";
  };
  std::string forward;
  std::vector<std::string> definitions;
  std::string names = "#define N0 42\n";
  std::string cycle;
  std::string unparenthesized = "#define U0 0\n";
  std::string sumCycle;  // a cycle of definitions that are not one name
  for (int i = 1; i <= kLength; ++i) {
    const std::string n = std::to_string(i);
    const std::string before = std::to_string(i - 1);
    const std::string definition = "#define ID_" + n + " (ID_" + before + " + 1)\n";
    forward += definition;
    definitions.push_back(definition);
    unparenthesized += "#define U" + n + " U" + before + " + 1\n";
    names += "#define N" + n + " N" + before + "\n";
    cycle += "#define C" + n + " C" + std::to_string(i % kLength + 1) + "\n";
    sumCycle += "#define S" + n + " (S" + std::to_string(i % kLength + 1) + " + 1)\n";
  }
  forward = "#define ID_0 0\n" + forward;
  std::string reverse;
  for (auto it = definitions.rbegin(); it != definitions.rend(); ++it) reverse += *it;
  reverse += "#define ID_0 0\n";
  for (const std::string* source : {&forward, &reverse}) {
    const Text declarations = convertWithCSemantics(*source, test::emptySdkTable()).declarations;
    for (const int i : {1, 300, kLength}) {
      SCOPED_TRACE(i);
      EXPECT_NE(declarations.find(cp936(line("ID_" + std::to_string(i), std::to_string(i)))), Text::npos);
    }
  }
  const Text sums = convertWithCSemantics(unparenthesized, test::emptySdkTable()).declarations;
  EXPECT_NE(sums.find(cp936(line("U" + std::to_string(kLength), std::to_string(kLength)))), Text::npos);
  const Text chained = convertWithCSemantics(names, test::emptySdkTable()).declarations;
  EXPECT_NE(chained.find(cp936(line("N" + std::to_string(kLength), "42"))), Text::npos);
  const Conversion cycled = convertWithCSemantics(cycle, test::emptySdkTable());
  EXPECT_EQ(cycled.summary.notEvaluated, static_cast<std::size_t>(kLength));
  EXPECT_NE(cycled.declarations.find(cp936(".常量 C7, , , 无法计算：未定义的名称 C7：C8\r\n")), Text::npos);
  const Conversion summed = convertWithCSemantics(sumCycle, test::emptySdkTable());
  EXPECT_EQ(summed.summary.notEvaluated, static_cast<std::size_t>(kLength));
  EXPECT_NE(summed.declarations.find(cp936(".常量 S7, , , 无法计算：未定义的名称 S7：(S8 + 1)\r\n")), Text::npos);
}

TEST(CSemanticsConverterTest, BytesOutsideTheCodePageAndZeroBytes) {
  const struct Case {
    std::string source;
    std::string expected;  // code page 936 bytes
  } kCases[] = {
      // A Text ends at its first zero byte.
      {std::string("#define A 1\0#define B 2", 23), ".\xB3\xA3\xC1\xBF A, \"1\"\r\n"},
      {std::string("#define A 1 // x\0y", 18), ".\xB3\xA3\xC1\xBF A, \"1\", , x\r\n"},
      // A name of two-byte characters is kept as it is.
      {"#define \xD6\xD0 1", ".\xB3\xA3\xC1\xBF \xD6\xD0, \"1\"\r\n"},
      // Invalid bytes in a value: no value, and the remark shows them as ?.
      {"#define N \xFF\x80\n#define T 1",
       ".\xB3\xA3\xC1\xBF N, , , \xCE\xDE\xB7\xA8\xBC\xC6\xCB\xE3\xA3\xBA" + phraseWith(Phrase::UnknownCharacter, "?") +
           "\xA3\xBA??\r\n.\xB3\xA3\xC1\xBF T, \"1\"\r\n"},
      // ... and in a comment.
      {"#define A 1 // \x80\xFF z", ".\xB3\xA3\xC1\xBF A, \"1\", , ?? z\r\n"},
      // A string with a byte that begins no character.
      {"#define S \"a\xFF\"", ".\xB3\xA3\xC1\xBF S, , , \xCE\xDE\xB7\xA8\xBC\xC6\xCB\xE3\xA3\xBA" +
                                    phrase(Phrase::NotCodePage936) + "\xA3\xBA\"a?\"\r\n"},
      // Two-byte characters pass through a text value unchanged, 0x5C second bytes included.
      {"#define S \"\x81\x5C\xD6\xD0\"", ".\xB3\xA3\xC1\xBF S, \"\xA1\xB0\x81\x5C\xD6\xD0\xA1\xB1\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, test::testSdkTable()).declarations, c.expected);
  }
}


// A large source is evaluated in parts on several threads. Names used across
// the parts' bounds, in both directions, later definitions in other parts,
// and the counts must come out as one thread gives them.
TEST(CSemanticsConverterTest, ThreadsChangeNothing) {
  constexpr int kNames = 20000;  // enough for four parts
  const auto name = [](int i) {
    std::string text = "N";
    text += std::to_string(i);
    return text;
  };
  std::string source;
  for (int i = 0; i < kNames; ++i) {
    source += "#define ";
    source += name(i);
    if (i % 5 == 0) {
      source += " (";
      source += name((i * 7919 + 13) % kNames);
      source += " + 1) // ";
    } else if (i % 5 == 1) {
      source += " F(";
    } else {
      source += " ";
    }
    source += std::to_string(i);
    source += i % 5 == 1 ? ")\n" : "\n";
  }
  source += "#define F(x) ((x) * 2)\n#define E\n";
  for (int i = 0; i < kNames; i += 3) {
    source += "#define ";
    source += name(i);
    source += " 0x";
    source += std::to_string(i);
    source += "\n";
  }

  const Conversion one = convertWithCSemantics(source, test::testSdkTable(), 1);
  ASSERT_EQ(one.summary.written, static_cast<std::size_t>(kNames));
  ASSERT_GT(one.summary.redefinitions, 0u);
  for (const unsigned threads : {2u, 4u, 0u}) {
    SCOPED_TRACE(threads);
    const Conversion many = convertWithCSemantics(source, test::testSdkTable(), threads);
    EXPECT_EQ(many.declarations, one.declarations);
    EXPECT_EQ(counts(many.summary), counts(one.summary));
  }
}

}  // namespace
}  // namespace tavrin::csemantics
