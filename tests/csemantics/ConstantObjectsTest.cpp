#include <gtest/gtest.h>

#include <string>

#include "TestSdkTable.h"
#include "csemantics/CSemanticsConverter.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// The expected lines are written here in UTF-8 and compared in code page 936.
Text cp936(const std::string& utf8) { return fromUtf8(utf8); }

// A file-scope object declared const with a constant initializer gives a
// line with the remark "const", its value converted to its type.
TEST(ConstantObjectsTest, ConstObjectsOfArithmeticTypesAndTexts) {
  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
    std::size_t skipped;
  } kCases[] = {
      {"static const int K = 5; // five", ".常量 K, \"5\", , const；five\r\n", 0},
      {"const double PI = 3.5;", ".常量 PI, \"3.5\", , const\r\n", 0},
      {"static const char NAME[] = \"x\";", ".常量 NAME, \"“x”\", , const\r\n", 0},
      {"static const char NAME[8] = \"x\" \"y\";", ".常量 NAME, \"“xy”\", , const\r\n", 0},
      {"const char *const S = \"str\";", ".常量 S, \"“str”\", , const\r\n", 0},
      {"static const wchar_t W[] = L\"wide\";", ".常量 W, \"“wide”\", , const\r\n", 0},
      // Converted to the object's type, as the initialization converts it.
      {"const unsigned char UC = 300;", ".常量 UC, \"44\", , const\r\n", 0},
      {"static const DWORD D = -1;", ".常量 D, \"-1\", , const\r\n", 0},
      {"const int I = 2.9;", ".常量 I, \"2\", , const\r\n", 0},
      // Specifiers in any order; macros and enumerators where it stands.
      {"int const static K = 1;", ".常量 K, \"1\", , const\r\n", 0},
      {"#define V 3\nenum { E = 4 };\nconst int K = V * E;\n#undef V",
       ".常量 E, \"4\", , enum\r\n.常量 K, \"12\", , const\r\n", 0},
      // Not constant objects: a pointer that is not itself const, a
      // declaration without an initializer, a typedef, a function's local.
      {"const char *P = \"no\";\nextern const int X;\ntypedef const int T;\n"
       "int f(void) { static const int IN = 1; return IN; }",
       "", 0},
      // Constant objects that give no line, counted.
      {"const GUID IID_X = {1, 2, 3, {4}};\nstatic const int A[] = {1, 2};\nconst int AB = 1, CD = 2;\n"
       "static const struct S s = {0};",
       "", 4},
      // A text where a number is wanted, or a wide text for a narrow array:
      // the compiler would refuse them.
      {"const char N[] = L\"w\";", ".常量 N, , , 无法计算：不能转换为类型：L\"w\"；const\r\n", 0},
      {"const int N = 1 / 0;", ".常量 N, , , 无法计算：除数为零：1 / 0；const\r\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const Conversion conversion = convertWithCSemantics(c.source, test::testSdkTable());
    EXPECT_EQ(conversion.declarations, cp936(c.expected));
    EXPECT_EQ(conversion.summary.skippedObjects, c.skipped);
  }
}

// Declarations of any size are read in one pass and cost only their tokens.
TEST(ConstantObjectsTest, LongDeclarationsAndBodiesPassQuickly) {
  std::string source = "static const int BIG[] = {";
  for (int i = 0; i < 200000; ++i) source += "1, ";
  source += "1};\nint f(void) {";
  for (int i = 0; i < 100000; ++i) source += " { x = 1; }";
  source += " }\nconst int AFTER = 7;\n";
  const Conversion conversion = convertWithCSemantics(source, test::testSdkTable());
  EXPECT_EQ(conversion.declarations, cp936(".常量 AFTER, \"7\", , const\r\n"));
  EXPECT_EQ(conversion.summary.skippedObjects, 1u);
}

}  // namespace
}  // namespace tavrin::csemantics
