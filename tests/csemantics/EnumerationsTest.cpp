#include <gtest/gtest.h>

#include <string>

#include "TestSdkTable.h"
#include "csemantics/CSemanticsConverter.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// The expected lines are written here in UTF-8 and compared in code page 936.
Text cp936(const std::string& utf8) { return fromUtf8(utf8); }

// The test table has WM_USER (0x0400), the enumerator COLOR_WINDOW (5) and
// the type DWORD (4 bytes).
TEST(EnumerationsTest, EveryEnumeratorGivesTheCompilersValueAtItsPlace) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      {"typedef enum { RED = 1, GREEN, BLUE } Color;",
       ".常量 RED, \"1\", , Color\r\n.常量 GREEN, \"2\", , Color\r\n.常量 BLUE, \"3\", , Color\r\n"},
      {"enum Size { S, M = 5, L };",
       ".常量 S, \"0\", , enum Size\r\n.常量 M, \"5\", , enum Size\r\n.常量 L, \"6\", , enum Size\r\n"},
      // Names of the source, of the SDK and sizeof; the earlier enumerators.
      {"enum { A = WM_USER, B = A + COLOR_WINDOW, C = sizeof(DWORD) };",
       ".常量 A, \"1024\", , enum\r\n.常量 B, \"1029\", , enum\r\n.常量 C, \"4\", , enum\r\n"},
      {"enum { NEG = -2, N1, N0 };", ".常量 NEG, \"-2\", , enum\r\n.常量 N1, \"-1\", , enum\r\n.常量 N0, \"0\", , enum\r\n"},
      // Past int's range an enumerator has its enumeration's type, as in
      // GCC: unsigned int (written as Easy Language's 32-bit integer, as
      // every unsigned int is), or long long where negative values are
      // there too.
      {"enum { BIG = 0x80000000, NEXT };", ".常量 BIG, \"-2147483648\", , enum\r\n.常量 NEXT, \"-2147483647\", , enum\r\n"},
      {"enum { NEG = -1, WIDE = 0x80000000 };", ".常量 NEG, \"-1\", , enum\r\n.常量 WIDE, \"2147483648\", , enum\r\n"},
      // Among the definitions, in source order; a definition uses an
      // enumerator wherever it stands.
      {"#define C2 (GREEN + 1)\nenum { RED, GREEN };\n#define D 2",
       ".常量 C2, \"2\"\r\n.常量 RED, \"0\", , enum\r\n.常量 GREEN, \"1\", , enum\r\n.常量 D, \"2\"\r\n"},
      // An initializer sees the macros as they are where it stands.
      {"#define V 1\nenum { E1 = V };\n#undef V\n#define V 2\nenum { E2 = V };",
       ".常量 E1, \"1\", , enum\r\n.常量 V, \"2\"\r\n.常量 E2, \"2\", , enum\r\n"},
      // Nested in a structure, with attributes, with a fixed type.
      {"typedef struct { int a; enum { IN = 7 } kind; } T;", ".常量 IN, \"7\", , enum\r\n"},
      {"enum __attribute__((packed)) P { PA __attribute__((deprecated)) = 1, PB };",
       ".常量 PA, \"1\", , enum P\r\n.常量 PB, \"2\", , enum P\r\n"},
      {"enum E : short { FA = 2 };", ".常量 FA, \"2\", , enum E\r\n"},
      // Uses of an enumeration type declare no enumerator.
      {"enum Size s; void f(enum Size x); int g(int a[], int n) { return a[n]; }", ""},
      // Only the groups taken.
      {"enum { X1,\n#ifdef _WIN64\n X2,\n#endif\n X3 };\n#if 0\nenum { NO = 1 };\n#endif",
       ".常量 X1, \"0\", , enum\r\n.常量 X3, \"1\", , enum\r\n"},
      // The comment on the enumerator's line follows the enumeration's name.
      {"enum Z {\n  ONE = 1, // first\n  TWO /* second */\n};",
       ".常量 ONE, \"1\", , enum Z；first\r\n.常量 TWO, \"2\", , enum Z；second\r\n"},
      // In #if an enumerator is 0, as every name is.
      {"enum { ON = 1 };\n#if ON\n#define R 1\n#else\n#define R 2\n#endif", ".常量 ON, \"1\", , enum\r\n.常量 R, \"2\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, test::testSdkTable()).declarations, cp936(c.expected));
  }
}

TEST(EnumerationsTest, NoValueIsGuessed) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      {"enum { BAD = 1 / 0, AFTER };",
       ".常量 BAD, , , 无法计算：除数为零：1 / 0；enum\r\n"
       ".常量 AFTER, , , 无法计算：取决于 BAD；除数为零：BAD + 1；enum\r\n"},
      {"enum { F = 1.5 };", ".常量 F, , , 无法计算：不是整数常量：1.5；enum\r\n"},
      {"enum { P = (char *)0 };", ".常量 P, , , 无法计算：不是整数常量：(char *)0；enum\r\n"},
      {"#if 1 / 0\nenum { U = 1 };\n#endif", ".常量 U, , , 无法计算：第 1 行的条件无法计算：1；enum\r\n"},
      // An enumeration left open at the end of the text: what was complete.
      {"enum { A = 1, B = (2", ".常量 A, \"1\", , enum\r\n"},
      {"enum { A = 1, B = 2;\n#define D 3", ".常量 A, \"1\", , enum\r\n.常量 D, \"3\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, test::testSdkTable()).declarations, cp936(c.expected));
  }
}

// An enumeration written through macros is read as the compiler reads it,
// expanded; each enumerator stands where the macro use that made it does,
// with the comment of that line.
TEST(EnumerationsTest, EnumerationsWrittenThroughMacros) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      // A macro that makes the whole enumeration.
      {"#define COLORS(tag) enum tag { RED = 1, GREEN, BLUE };\nCOLORS(Color)",
       ".常量 RED, \"1\", , enum Color\r\n.常量 GREEN, \"2\", , enum Color\r\n.常量 BLUE, \"3\", , enum Color\r\n"},
      // (An object-like macro's own line says that its value is no
      // expression.)
      {"#define E_BEGIN typedef enum {\nE_BEGIN Q1, Q2 } QT;",
       ".常量 E_BEGIN, , , 无法计算：未定义的名称 typedef：typedef enum {\r\n"
       ".常量 Q1, \"0\", , QT\r\n.常量 Q2, \"1\", , QT\r\n"},
      // Its head, its body and its end, each from a macro, the names pasted
      // with ##; a later definition uses a pasted name.
      {"#define BEGIN_E(name) enum name {\n#define ITEM(val, prefix, name) prefix##_##name = val,\n"
       "#define END_E() };\nBEGIN_E(BGTYPE)\nITEM(0, BT, IMAGEFILE) // first\nITEM(2, BT, BORDERFILL)\nEND_E()\n"
       "#define AFTER (BT_BORDERFILL + 1)",
       ".常量 BT_IMAGEFILE, \"0\", , enum BGTYPE；first\r\n.常量 BT_BORDERFILL, \"2\", , enum BGTYPE\r\n"
       ".常量 AFTER, \"3\"\r\n"},
      // An object-like macro that makes `enum` and its tag.
      {"#define STATE enum tagSTATE\nSTATE { S_OPEN = 0, S_DONE };\n",
       ".常量 STATE, , , 无法计算：表达式中不该有 enum：enum tagSTATE\r\n"
       ".常量 S_OPEN, \"0\", , enum tagSTATE\r\n.常量 S_DONE, \"1\", , enum tagSTATE\r\n"},
      // A macro that makes each enumerator, with ##; two from one use.
      {"#define MAKE_ENUM(Method, Interface) Interface##_##Method\n"
       "enum M { MAKE_ENUM(QueryInterface, IUnknown) = 0, MAKE_ENUM(AddRef, IUnknown),\n"
       "  MAKE_ENUM(Release, IUnknown) // last\n};",
       ".常量 IUnknown_QueryInterface, \"0\", , enum M\r\n.常量 IUnknown_AddRef, \"1\", , enum M\r\n"
       ".常量 IUnknown_Release, \"2\", , enum M；last\r\n"},
      {"#define TWO(N, V) MIB_##N = V, PROTO_##N = V\nenum { TWO(OTHER, 1), TWO (LOCAL, 2) };",
       ".常量 MIB_OTHER, \"1\", , enum\r\n.常量 PROTO_OTHER, \"1\", , enum\r\n"
       ".常量 MIB_LOCAL, \"2\", , enum\r\n.常量 PROTO_LOCAL, \"2\", , enum\r\n"},
      // The text's own object-like macro for a name.
      {"#define FIRST ALPHA\nenum { FIRST = 2, BETA };", ".常量 FIRST, \"2\"\r\n.常量 ALPHA, \"2\", , enum\r\n.常量 BETA, \"3\", , enum\r\n"},
      // A macro that makes the initializer, `=` and all; one that is empty
      // between the tag and the body.
      {"#define AT(v) = v\nenum { A AT(4), B, C AT(A + 10) };",
       ".常量 A, \"4\", , enum\r\n.常量 B, \"5\", , enum\r\n.常量 C, \"14\", , enum\r\n"},
      {"#define NOTHING\nenum T NOTHING { T0 = 7 };", ".常量 T0, \"7\", , enum T\r\n"},
      // A use over several lines, with a definition between two uses: each
      // line at its own place.
      {"#define ONE 1\n#define E(n, v) n = v,\nenum {\n  E(P,\n    ONE)\n#define TWO 2\n  E(Q, TWO)\n};",
       ".常量 ONE, \"1\"\r\n.常量 P, \"1\", , enum\r\n.常量 TWO, \"2\"\r\n.常量 Q, \"2\", , enum\r\n"},
      // A function-like macro's name without `(` is a name like any other.
      {"#define F(x) x\nenum { F, G };", ".常量 F, \"0\", , enum\r\n.常量 G, \"1\", , enum\r\n"},
      // A name that a cycle of macros leaves unexpanded is the enumerator's:
      // A1 is the enumerator, and B1 comes back to B1, which is none.
      {"#define A1 B1\n#define B1 A1\nenum { A1 = 5 };",
       ".常量 A1, \"5\"\r\n.常量 B1, , , 无法计算：未定义的名称 B1：A1\r\n.常量 A1, \"5\", , enum\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, test::testSdkTable()).declarations, cp936(c.expected));
  }
}

// What the compiler would refuse ends the enumeration's reading, or gives
// lines that say why they have no value; the rest of the text is read.
TEST(EnumerationsTest, EnumerationsThroughMacrosThatGoWrong) {
  // 2^17 tokens, past what one expansion may make.
  std::string growing = "#define X0 1 +\n";
  for (int i = 1; i <= 17; ++i) {
    growing += "#define X" + std::to_string(i) + " X" + std::to_string(i - 1) + " X" + std::to_string(i - 1) + "\n";
  }
  const struct Case {
    const char* prelude;
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      // A macro-made enumeration left open at the end of the text.
      {"#define BEGIN enum E {\n", "BEGIN A = 1, B", ".常量 A, \"1\", , enum E\r\n"},
      {"#define BEGIN enum E {\n", "BEGIN A = 1, B\n#define D 3", ".常量 A, \"1\", , enum E\r\n.常量 D, \"3\"\r\n"},
      // A use whose arguments never close: what came before it, and the
      // directives after it.
      {"", "#define ITEM(n) n,\nenum { ITEM(A) ITEM(B\n#define D 3\n", ".常量 A, \"0\", , enum\r\n.常量 D, \"3\"\r\n"},
      // A macro whose expansion recurses: its name is left unexpanded, which
      // is no enumerator; the enumeration is read no further.
      {"", "#define R(x) R(x) = 1\nenum { R(A), OK = 2 };\n#define D 4\nenum { NEXT = 5 };",
       ".常量 D, \"4\"\r\n.常量 NEXT, \"5\", , enum\r\n"},
      // An expansion past the limit: the same.
      {growing.c_str(), "enum { A = 1, X17 B = 2 };\n#define D 4", ".常量 A, \"1\", , enum\r\n.常量 D, \"4\"\r\n"},
      // A macro defined in a group whose condition cannot be read.
      {"", "#if 1 / 0\n#define ITEM(n) n = 1,\n#endif\nenum { ITEM(A) B };",
       ".常量 A, , , 无法计算：取决于 ITEM；第 1 行的条件无法计算：1；enum\r\n"
       ".常量 B, , , 无法计算：取决于 ITEM；第 1 行的条件无法计算：A + 1；enum\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, test::testSdkTable(), 1, c.prelude).declarations, cp936(c.expected));
  }
}

// An enumeration of 1,000,000 enumerators is read in one pass.
TEST(EnumerationsTest, AMillionEnumerators) {
  constexpr int kCount = 1000000;
  std::string source = "enum Many { M0 = 10";
  for (int i = 1; i < kCount; ++i) source += ", M" + std::to_string(i);
  source += " };\n#define LAST M999999\n";
  const Conversion conversion = convertWithCSemantics(source, test::testSdkTable());
  EXPECT_EQ(conversion.summary.enumerators, static_cast<std::size_t>(kCount));
  EXPECT_EQ(conversion.summary.written, static_cast<std::size_t>(kCount) + 1);
  EXPECT_EQ(conversion.summary.notEvaluated, 0u);
  const Text tail = cp936(".常量 M999999, \"1000009\", , enum Many\r\n.常量 LAST, \"1000009\"\r\n");
  ASSERT_GE(conversion.declarations.size(), tail.size());
  EXPECT_EQ(conversion.declarations.substr(conversion.declarations.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tavrin::csemantics
