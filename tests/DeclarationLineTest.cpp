#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/CodePage936.h"
#include "text/DeclarationLine.h"

namespace tavrin {
namespace {

// The keyword is written as code page 936 bytes, since every Text is; this
// pins them to the characters they stand for. (ConstantConverterTest pins
// the line prefix and end.)
TEST(DeclarationLineTest, ConstantKeywordIsFullStopChangLiang) {
  EXPECT_EQ(toWide(kConstantKeyword), L".常量");
}

// Fields between keyword and line end: empty ones at the end are left out,
// empty ones before a field that is written stay, as the IDE reads them.
TEST(DeclarationLineTest, LeavesOutOnlyTheEmptyFieldsAtTheEnd) {
  const struct Case {
    std::initializer_list<std::string_view> fields;
    std::string_view expected;
  } kCases[] = {
      {{"A", "\"1\""}, "K A, \"1\"\r\n"},
      {{"A", "\"1\"", "", ""}, "K A, \"1\"\r\n"},
      {{"A", "\"1\"", "", "remark"}, "K A, \"1\", , remark\r\n"},
      {{"B", "", "", "why"}, "K B, , , why\r\n"},
      {{"", "", "x"}, "K , , x\r\n"},
      {{"A"}, "K A\r\n"},
      {{}, "K \r\n"},
      {{"", ""}, "K \r\n"},
      // Bytes of two-byte characters and ", " inside a field are the field's.
      {{"\xC3\xFB", "a, b"}, "K \xC3\xFB, a, b\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    std::string out = "before|";
    appendDeclarationLine(out, "K", c.fields);
    EXPECT_EQ(out, "before|" + std::string(c.expected));
  }
}

}  // namespace
}  // namespace tavrin
