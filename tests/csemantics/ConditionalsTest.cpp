#include <gtest/gtest.h>

#include <span>
#include <string>

#include "TestSdkTable.h"
#include "csemantics/CSemanticsConverter.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// The expected lines are written here in UTF-8 and compared in code page 936.
Text cp936(const std::string& utf8) { return fromUtf8(utf8); }

std::string counts(const ConversionSummary& s) {
  return std::to_string(s.notTaken) + " not taken, " + std::to_string(s.undefined) + " undefined, " +
         std::to_string(s.conditionalProblems) + " problems";
}

struct Case {
  const char* source;
  const char* expected;  // UTF-8
  const char* counts;
};

void expectConversions(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Conversion conversion = convertWithCSemantics(c.source, test::testSdkTable());
    EXPECT_EQ(conversion.declarations, cp936(c.expected));
    EXPECT_EQ(counts(conversion.summary), c.counts);
  }
}

// The test table defines _WIN32 (1), _WINUSER_ (empty, as the SDK's guards
// are), WM_USER (0x0400) and the enumerator COLOR_WINDOW (5), and neither
// _WIN64 nor UNICODE.
TEST(ConditionalsTest, OnlyTheGroupsTheCompilerTakesGiveLines) {
  const Case kCases[] = {
      {"#ifdef _WIN64\n#define PTR_SIZE 8\n#else\n#define PTR_SIZE 4\n#endif", ".常量 PTR_SIZE, \"4\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#ifdef UNICODE\n#define S L\"w\"\n#else\n#define S \"n\"\n#endif", ".常量 S, \"“n”\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#ifdef _WIN32\n#define A 1\n#endif", ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#if 0\n#define A 1\n#if 1\n#define B 1\n#endif\n#endif\n#define C 2", ".常量 C, \"2\"\r\n",
       "2 not taken, 0 undefined, 0 problems"},
      // An #elif chain takes its first true branch only.
      {"#define V 2\n#if V == 1\n#define R 10\n#elif V == 2\n#define R 20\n#elif V == 2\n#define R 30\n"
       "#else\n#define R 40\n#endif",
       ".常量 V, \"2\"\r\n.常量 R, \"20\"\r\n", "3 not taken, 0 undefined, 0 problems"},
      {"#if 1\n#if 0\n#define A 1\n#else\n#define A 2\n#endif\n#else\n#define A 3\n#endif", ".常量 A, \"2\"\r\n",
       "2 not taken, 0 undefined, 0 problems"},
      {"#ifdef NOPE\n#define A 1\n#elifdef _WIN32\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#ifndef _WIN32\n#define A 1\n#elifndef NOPE\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      // `defined` in both forms; macros expand; names left are 0, the
      // table's enumerators included; `__has_include` is 0.
      {"#define X\n#if defined X && defined(X) && !defined(Y)\n#define A 1\n#endif", ".常量 A, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#define VER 0x0601\n#if VER >= 0x0600 && WM_USER == 1024\n#define A 1\n#endif",
       ".常量 VER, \"1537\"\r\n.常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#define F(x) ((x) + 1)\n#if F(1) == 2\n#define A 1\n#endif", ".常量 A, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#if COLOR_WINDOW || NOPE\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#if __has_include(<windows.h>)\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      // Unevaluated operands and groups are no errors.
      {"#if 0 && 1 / 0\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#if 1\n#define A 1\n#elif 1 / 0\n#define A 2\n#endif", ".常量 A, \"1\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#if 0\n#if 1 / 0\n#define A 1\n#endif\n#endif\n#define B 2", ".常量 B, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      // A condition sees the definitions made before it, not after.
      {"#if defined(LATE)\n#define A 1\n#else\n#define A 2\n#endif\n#define LATE 1",
       ".常量 A, \"2\"\r\n.常量 LATE, \"1\"\r\n", "1 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

TEST(ConditionalsTest, UndefRemovesANameAndHidesTheTables) {
  const Case kCases[] = {
      {"#define A 1\n#undef A\n#ifdef A\n#define B 1\n#else\n#define B 2\n#endif", ".常量 B, \"2\"\r\n",
       "1 not taken, 1 undefined, 0 problems"},
      {"#undef _WIN32\n#ifdef _WIN32\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 1 undefined, 0 problems"},
      {"#undef WM_USER\n#define B WM_USER", ".常量 B, , , 无法计算：未定义的名称 WM_USER：WM_USER\r\n",
       "0 not taken, 1 undefined, 0 problems"},
      {"#define A 1\n#undef A\n#define A 2", ".常量 A, \"2\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // A value uses the definition a name has at the end, wherever it stands.
      {"#define B (A + 1)\n#define A 1\n#undef A\n#define A 5", ".常量 B, \"6\"\r\n.常量 A, \"5\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#undef\n#undef 1\n#define A 1", ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

// The table defines the SDK headers' guards; a pasted header with its own
// guard is read all the same, as on its first inclusion.
TEST(ConditionalsTest, TheTextsOwnGuardIsEntered) {
  const Case kCases[] = {
      {"#ifndef _WINUSER_\n#define _WINUSER_\n#define A 1\n#endif\n", ".常量 A, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"// winuser.h\n#if !defined(_WINUSER_)\n#define _WINUSER_\n#ifdef _WIN64\n#define A 8\n#else\n"
       "#define A 4\n#endif\n#endif\n",
       ".常量 A, \"4\"\r\n", "1 not taken, 0 undefined, 0 problems"},
      {"#if !defined _WINUSER_\n#define _WINUSER_\n#define A 1\n#endif", ".常量 A, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // winbase.h puts more after its guard's group.
      {"#ifndef _WINUSER_\n#define _WINUSER_\n#define A 1\n#endif\n#ifndef B\n#define B 2\n#endif",
       ".常量 A, \"1\"\r\n.常量 B, \"2\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#include <winapifamily.h>\n#pragma once\n#ifndef _WINUSER_\n#define _WINUSER_\n#define A 1\n#endif",
       ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // A guard need not be the first conditional (winioctl.h).
      {"#ifdef X\n#endif\n#ifndef _WINUSER_\n#define _WINUSER_\n#define B 1\n#endif", ".常量 B, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // A guard may have a value, the one the table has (mmreg.h's is 158).
      {"#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 5\n#define B 1\n#endif",
       ".常量 CCHILDREN_TITLEBAR, \"5\"\r\n.常量 B, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // Another value is no guard: a default of the table's name
      // (DefaultsOfOtherHeadersKeepOnlyCertainValues).
      {"#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 6\nenum { E = 1 };\n#endif",
       ".常量 CCHILDREN_TITLEBAR, , , 无法计算：第 1 行的条件取决于此前包含的头文件：6\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // A default of a table's name is no guard, and hides nothing.
      {"#ifndef _WINUSER_\n#define _WINUSER_\n#endif\n#define B CCHILDREN_TITLEBAR", ".常量 B, \"5\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // Not a guard: the name defined is another, or it is given a value.
      // Its group is not taken (no enumerator), and is one of defaults.
      {"#ifndef _WINUSER_\n#define _WINUSER_ 1\nenum { E = 1 };\n#endif",
       ".常量 _WINUSER_, , , 无法计算：第 1 行的条件取决于此前包含的头文件：1\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#ifndef _WINUSER_\n#define OTHER_\nenum { E = 1 };\n#endif", "", "0 not taken, 0 undefined, 0 problems"},
      // The table's macros from the header that the text is are the text's
      // own to define; a fragment without the guard sees them.
      {"#ifndef _WINUSER_\n#define _WINUSER_\n#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 6\n#endif\n"
       "#endif",
       ".常量 CCHILDREN_TITLEBAR, \"6\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#ifndef _WINUSER_\n#define _WINUSER_\n#define B CCHILDREN_TITLEBAR\n#define C WM_USER\n#endif",
       ".常量 B, , , 无法计算：未定义的名称 CCHILDREN_TITLEBAR：CCHILDREN_TITLEBAR\r\n.常量 C, \"1024\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 5\n#endif\n#define B CCHILDREN_TITLEBAR",
       ".常量 CCHILDREN_TITLEBAR, \"5\"\r\n.常量 B, \"5\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // A default for a name of the table's that windows.h has (or that
      // has no header): the table's value stands.
      {"#ifndef WM_USER\n#define WM_USER 5\n#endif\n#define B WM_USER", ".常量 B, \"1024\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#ifndef WM_USER\n#define WM_USER 5\n#define B WM_USER\n#endif", "", "2 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

// `#ifndef NAME` where NAME is the table's from another header (the test
// table's CCHILDREN_TITLEBAR and _WINUSER_ are winuser.h's): a program that
// included that header first skips the group, and another takes it. Each
// definition in the group, or in a taken group of its chain, keeps its
// value where the name has C's same definition either way, or none in the
// one; otherwise its value depends on the headers before, and it has none.
// The groups' declarations and the table's names stay as the table says.
TEST(ConditionalsTest, DefaultsOfOtherHeadersKeepOnlyCertainValues) {
  const Case kCases[] = {
      {"#define X 1\n#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 5\n#define B 2\n#endif\n"
       "#define C CCHILDREN_TITLEBAR",
       ".常量 X, \"1\"\r\n.常量 CCHILDREN_TITLEBAR, \"5\"\r\n.常量 B, \"2\"\r\n.常量 C, \"5\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // C's same definition, not the same value.
      {"#define X 1\n#ifndef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR (5)\n#endif\n#define C CCHILDREN_TITLEBAR",
       ".常量 X, \"1\"\r\n.常量 CCHILDREN_TITLEBAR, , , 无法计算：第 2 行的条件取决于此前包含的头文件：(5)\r\n"
       ".常量 C, , , 无法计算：取决于 CCHILDREN_TITLEBAR；第 2 行的条件取决于此前包含的头文件：CCHILDREN_TITLEBAR\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // The text's own definition before counts as the table's does.
      {"#define B 1\n#if !defined(_WINUSER_)\n#define B 1\n#define D 2\n#endif",
       ".常量 B, \"1\"\r\n.常量 D, \"2\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#define B 1\n#ifndef _WINUSER_\n#undef B\n#define B 2\n#endif",
       ".常量 B, , , 无法计算：第 2 行的条件取决于此前包含的头文件：2\r\n", "0 not taken, 0 undefined, 0 problems"},
      // The `#else` is taken as the table says, and depends as much.
      {"#define X 1\n#ifndef _WINUSER_\n#define A 1\nenum { E = 1 };\n#else\n#define A 2\nenum { F = 2 };\n#endif",
       ".常量 X, \"1\"\r\n.常量 A, , , 无法计算：第 2 行的条件取决于此前包含的头文件：2\r\n.常量 F, \"2\", , enum\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#define X 1\n#ifndef _WINUSER_\n#else\n#if 1\n#define A 2\n#endif\n#endif",
       ".常量 X, \"1\"\r\n.常量 A, \"2\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // A group nested in the first is skipped, unread.
      {"#define X 1\n#ifndef _WINUSER_\n#if 1\n#define A 1\n#endif\n#endif", ".常量 X, \"1\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      // The compiler's names, those of no header and those of windows.h's
      // headers (the test table's MAX_PATH) are no defaults.
      {"#ifndef WM_USER\n#define WM_USER 5\n#define B 1\n#endif", "", "2 not taken, 0 undefined, 0 problems"},
      {"#ifndef MAX_PATH\n#define MAX_PATH 5\n#define B 1\n#endif", "", "2 not taken, 0 undefined, 0 problems"},
      {"#ifndef _WIN32\n#define B 1\n#endif", "", "1 not taken, 0 undefined, 0 problems"},
      // Nor are names the text defines or removes itself.
      {"#undef CCHILDREN_TITLEBAR\n#define CCHILDREN_TITLEBAR 1\n#ifndef CCHILDREN_TITLEBAR\n#define B 1\n#endif",
       ".常量 CCHILDREN_TITLEBAR, \"1\"\r\n", "1 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

// A condition the compiler would reject: whatever its groups define has no
// value, nor has anything that uses it; the reading goes on.
TEST(ConditionalsTest, UnreadableConditionsAndUnbalancedTextsGuessNothing) {
  const Case kCases[] = {
      {"#if 1 / 0\n#define A 1\n#else\n#define A 2\n#endif\n#define B A\n#define C 3",
       ".常量 A, , , 无法计算：第 1 行的条件无法计算：2\r\n"
       ".常量 B, , , 无法计算：取决于 A；第 1 行的条件无法计算：A\r\n.常量 C, \"3\"\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      {"#define C 3\n#if (1\n#define A 1\n#endif", ".常量 C, \"3\"\r\n.常量 A, , , 无法计算：第 2 行的条件无法计算：1\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      {"#if\n#define A 1\n#endif", ".常量 A, , , 无法计算：第 1 行的条件无法计算：1\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      {"#if G(1)\n#define A 1\n#endif", ".常量 A, , , 无法计算：第 1 行的条件无法计算：1\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      {"#ifdef\n#define A 1\n#endif", ".常量 A, , , 无法计算：第 1 行的条件无法计算：1\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      // A false branch after an unreadable one is not read; a true one is
      // uncertain, and so is what is nested in either.
      {"#if 1 / 0\n#elif 0\n#define A 1\n#elif 1\n#if 1\n#define B 2\n#endif\n#endif",
       ".常量 B, , , 无法计算：第 1 行的条件无法计算：2\r\n", "1 not taken, 0 undefined, 1 problems"},
      // Whether an #undef under such a condition happens is not known.
      {"#define A 1\n#if 1 / 0\n#undef A\n#endif", ".常量 A, , , 无法计算：第 2 行的条件无法计算：1\r\n",
       "0 not taken, 0 undefined, 1 problems"},
      // Stray, doubled and missing directives are counted and read past.
      {"#endif\n#define A 1\n#else\n#elif 1\n#define B 2", ".常量 A, \"1\"\r\n.常量 B, \"2\"\r\n",
       "0 not taken, 0 undefined, 3 problems"},
      {"#if 0\n#else\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"1\"\r\n",
       "1 not taken, 0 undefined, 1 problems"},
      {"#if 0\n#else\n#define A 1\n#elif 1\n#define A 2\n#endif", ".常量 A, \"1\"\r\n",
       "1 not taken, 0 undefined, 1 problems"},
      {"#if 1\n#define A 1", ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 1 problems"},
      {"#if 0\n#define A 1\n#if 1\n", "", "1 not taken, 0 undefined, 2 problems"},
  };
  expectConversions(kCases);
}

// A condition that tests which compiler reads it has a value in GCC and
// another in Microsoft's compiler: nothing in its groups is trusted.
TEST(ConditionalsTest, ConditionsOnTheCompilerGuessNothing) {
  const Case kCases[] = {
      {"#ifdef __GNUC__\n#define A 1\n#else\n#define A 2\n#endif\n#define B A",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：2\r\n"
       ".常量 B, , , 无法计算：取决于 A；第 1 行的条件取决于编译器：A\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      {"#if defined(_MSC_VER) && _MSC_VER >= 1200\n#define A 1\n#endif",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：1\r\n", "0 not taken, 0 undefined, 0 problems"},
      // Through a macro, and through the __has_ operators.
      {"#define GCC_AT_LEAST(x) (__GNUC__ >= (x))\n#if GCC_AT_LEAST(4)\n#define A 1\n#endif",
       ".常量 A, , , 无法计算：第 2 行的条件取决于编译器：1\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#if __has_builtin(__builtin_expect)\n#define A 1\n#elif 1\n#define A 2\n#endif",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：2\r\n", "0 not taken, 0 undefined, 0 problems"},
      // Other conditions in the same text are read as ever.
      {"#if __i686__\n#define M 600\n#else\n#define M 300\n#endif\n#ifdef _WIN32\n#define W 1\n#endif",
       ".常量 M, , , 无法计算：第 1 行的条件取决于编译器：300\r\n.常量 W, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

// Where GCC and Microsoft's compiler, old and new, take the same group, the
// condition has that value, whatever names of the compilers it tests.
TEST(ConditionalsTest, ConditionsOnTheCompilerThatTheCompilersAgreeOnAreRead) {
  const Case kCases[] = {
      {"#if defined(_MSC_VER) || defined(__GNUC__)\n#define A 1\n#else\n#define A 2\n#endif",
       ".常量 A, \"1\"\r\n", "1 not taken, 0 undefined, 0 problems"},
      {"#ifdef __INTEL_COMPILER\n#define A 1\n#else\n#define A 2\n#endif", ".常量 A, \"2\"\r\n",
       "1 not taken, 0 undefined, 0 problems"},
      {"#ifndef __clang__\n#define A 1\n#endif", ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#if _MSC_VER >= 1400 || __GNUC__ >= 4\n#define A 1\n#endif", ".常量 A, \"1\"\r\n",
       "0 not taken, 0 undefined, 0 problems"},
      // Through a macro of the text.
      {"#define AT_LEAST(v) (defined(_MSC_VER) || __GNUC__ >= (v))\n#if AT_LEAST(4)\n#define A 1\n#endif",
       ".常量 A, \"1\"\r\n", "0 not taken, 0 undefined, 0 problems"},
      // A name the text defines is the text's own.
      {"#define _MSC_VER 0\n#if _MSC_VER\n#define A 1\n#else\n#define A 2\n#endif",
       ".常量 _MSC_VER, \"0\"\r\n.常量 A, \"2\"\r\n", "1 not taken, 0 undefined, 0 problems"},
      // Old and new Microsoft compilers differ on the version.
      {"#if defined(_MSC_VER) && _MSC_VER < 1910\n#define A 1\n#endif",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：1\r\n", "0 not taken, 0 undefined, 0 problems"},
      {"#if !defined(_MSC_VER) || _MSC_VER >= 1950\n#define A 1\n#endif",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：1\r\n", "0 not taken, 0 undefined, 0 problems"},
      // What depends on the options has no value, even where it looks agreed.
      {"#if defined(__GNUC__) || defined(_MSC_VER) || __OPTIMIZE__\n#define A 1\n#endif",
       ".常量 A, , , 无法计算：第 1 行的条件取决于编译器：1\r\n", "0 not taken, 0 undefined, 0 problems"},
  };
  expectConversions(kCases);
}

// 100,000 nested groups: read without recursion, in linear time; the rest
// of the text still converts.
TEST(ConditionalsTest, DeepNestingIsReadToTheEnd) {
  constexpr int kDepth = 100000;
  std::string open;
  for (int i = 0; i < kDepth; ++i) open += i % 2 == 0 ? "#if 1\n" : "#ifdef _WIN32\n";
  std::string close;
  for (int i = 0; i < kDepth; ++i) close += "#endif\n";

  const Conversion balanced = convertWithCSemantics(open + "#define A 1\n" + close + "#define B 2\n",
                                                    test::testSdkTable());
  EXPECT_EQ(balanced.declarations, cp936(".常量 A, \"1\"\r\n.常量 B, \"2\"\r\n"));
  EXPECT_EQ(counts(balanced.summary), "0 not taken, 0 undefined, 0 problems");

  const Conversion unclosed =
      convertWithCSemantics("#if 0\n" + open + "#define A 1\n", test::testSdkTable());
  EXPECT_EQ(unclosed.declarations, "");
  EXPECT_EQ(counts(unclosed.summary), "1 not taken, 0 undefined, " + std::to_string(kDepth + 1) + " problems");
}

}  // namespace
}  // namespace tavrin::csemantics
