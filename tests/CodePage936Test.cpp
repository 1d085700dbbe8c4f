#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/CodePage936.h"

namespace tavrin {
namespace {

using namespace std::string_view_literals;

const struct RoundTripCase {
  std::string_view text;
  std::wstring_view wide;
} kRoundTripCases[] = {
    {""sv, L""sv},
    {"#define A 1\r\n"sv, L"#define A 1\r\n"sv},
    {".\xB3\xA3\xC1\xBF "sv, L".\u5E38\u91CF "sv},  // ".常量 "
    {"\xA1\xA1"sv, L"\u3000"sv},                    // the full-width space
    {"\xA3\xBA"sv, L"\uFF1A"sv},                    // the full-width colon
    {"\xB4\xED\xCE\xF3"sv, L"\u9519\u8BEF"sv},      // "错误"
};

TEST(CodePage936Test, ConvertsBothWays) {
  for (const RoundTripCase& c : kRoundTripCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(toWide(c.text), c.wide);
    EXPECT_EQ(fromWide(c.wide), c.text);
  }
}

TEST(CodePage936Test, OneWideCharacterPerCharacter) {
  // Positions in the engines' strings count characters, whatever the build.
  EXPECT_EQ(toWide("a\xB3\xA3" "b\xA1\xA1"sv).size(), 4u);
}

TEST(CodePage936Test, ATextEndsAtItsFirstZeroByte) {
  EXPECT_EQ(toWide("ab\0cd"sv), L"ab");
  EXPECT_EQ(fromWide(L"ab\0cd"sv), "ab");
}

TEST(CodePage936Test, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(fromWide(L"a\u05D0b\u0E01c"sv), "a?b?c");  // Hebrew and Thai
}

TEST(CodePage936Test, InvalidBytesNeverStopTheConversion) {
  // A lead byte with no second byte, and bytes that no character starts with:
  // whatever each becomes, the text around them survives.
  const std::wstring wide = toWide("ab\x81"sv);
  ASSERT_GE(wide.size(), 2u);
  EXPECT_EQ(wide.substr(0, 2), L"ab");
  const std::wstring middle = toWide("x\xFFy"sv);
  EXPECT_EQ(middle.front(), L'x');
  EXPECT_EQ(middle.back(), L'y');
}

TEST(CodePage936Test, Utf8BothWays) {
  Utf8Loss loss;
  EXPECT_EQ(fromUtf8("#define \xE5\xB8\xB8 1"sv, &loss), "#define \xB3\xA3 1");  // 常
  EXPECT_FALSE(loss.invalidInput);
  EXPECT_FALSE(loss.unmappable);
  EXPECT_EQ(toUtf8(".\xB3\xA3\xC1\xBF "sv), ".\xE5\xB8\xB8\xE9\x87\x8F ");
}

TEST(CodePage936Test, Utf8LossIsReported) {
  Utf8Loss emoji;
  EXPECT_EQ(fromUtf8("a\xF0\x9F\x98\x80" "b"sv, &emoji), "a?b");
  EXPECT_FALSE(emoji.invalidInput);
  EXPECT_TRUE(emoji.unmappable);

  Utf8Loss invalid;
  const Text text = fromUtf8("a\xC3" "b"sv, &invalid);
  EXPECT_TRUE(invalid.invalidInput);
  EXPECT_EQ(text.front(), 'a');
  EXPECT_EQ(text.back(), 'b');
}

// The source as C semantics reads it: what code page 936 has is converted
// as always, and each character it lacks becomes its universal character
// name, never "?" or a look-alike.
TEST(CodePage936Test, CSourceKeepsCharactersTheCodePageLacksAsUniversalNames) {
  const std::wstring longRun(300, L'x');
  const struct Case {
    std::wstring_view wide;
    std::string_view expected;
  } kCases[] = {
      {L"#define A 1"sv, "#define A 1"sv},
      {L"\u5E38\u91CF"sv, "\xB3\xA3\xC1\xBF"sv},                // 常量: in the code page
      {L"L'\u010D'"sv, "L'\\u010D'"sv},                         // č
      {L"a\u05D0b\u0E01c"sv, "a\\u05D0b\\u0E01c"sv},            // Hebrew and Thai
      {L"'\U0001F363'"sv, "'\\U0001F363'"sv},                   // beyond the BMP: one name
      {L"\u00C0"sv, "\\u00C0"sv},                               // À has a "best fit", A, which is not it
      {L"?\u00C0?"sv, "?\\u00C0?"sv},                            // a written ? stays one
      {L"\u5E38\U0001F363\u5E38"sv, "\xB3\xA3\\U0001F363\xB3\xA3"sv},
      {L"ab\0\u05D0"sv, "ab"sv},                                   // a Text ends at its first zero
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(fromWideAsCSource(c.wide), c.expected);
  }
  // Long texts go in pieces: a character at a piece's edge, and a pair of
  // UTF-16 units across one, keep their names.
  for (const std::size_t at : {0u, 254u, 255u, 256u, 299u}) {
    SCOPED_TRACE(at);
    std::wstring wide = longRun;
    wide.insert(at, L"\U0001F363");
    std::string expected(300, 'x');
    expected.insert(at, "\\U0001F363");
    EXPECT_EQ(fromWideAsCSource(wide), expected);
  }
}

TEST(CodePage936Test, CSourceFromUtf8) {
  Utf8Loss loss;
  EXPECT_EQ(fromUtf8AsCSource("\xE5\xB8\xB8 \xC4\x8D \xF0\x9F\x8D\xA3"sv, &loss),
            "\xB3\xA3 \\u010D \\U0001F363");  // 常 č 🍣
  EXPECT_FALSE(loss.invalidInput);
  EXPECT_FALSE(loss.unmappable);
  Utf8Loss invalid;
  (void)fromUtf8AsCSource("a\xC3" "b"sv, &invalid);
  EXPECT_TRUE(invalid.invalidInput);
}

// Where a two-byte character begins: Easy Language's rule takes any byte
// from 0x80 up; a C compiler's GBK rule wants a lead byte 0x81-0xFE and a
// trail byte 0x40-0xFE other than 0x7F after it.
TEST(CodePage936Test, TwoRulesForWhereACharacterBegins) {
  const struct Case {
    std::string_view bytes;
    bool easyLanguage;  // isEasyLanguageLeadByte(bytes[0])
    bool gbk;           // startsGbkCharacter(bytes, 0)
  } kCases[] = {
      {"\xD6\xD0"sv, true, true},   // 中
      {"\x81\x40"sv, true, true},   // the lowest lead and trail bytes
      {"\xFE\xFE"sv, true, true},   // the highest
      {"\x81\\"sv, true, true},    // 0x5C may be a trail byte
      {"\x80\x41"sv, true, false},  // 0x80 leads nothing in GBK
      {"\xFF\x41"sv, true, false},
      {"\x81\x7F"sv, true, false},
      {"\x81\xFF"sv, true, false},
      {"\x81\x3F"sv, true, false},
      {"\x81\""sv, true, false},     // a quote is never swallowed in C
      {"\x81\0"sv, true, false},
      {"\x81"sv, true, false},        // no second byte
      {"A\xD6"sv, false, false},
      {"\x7F\x41"sv, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(isEasyLanguageLeadByte(c.bytes[0]), c.easyLanguage);
    EXPECT_EQ(startsGbkCharacter(c.bytes, 0), c.gbk);
    EXPECT_FALSE(startsGbkCharacter(c.bytes, c.bytes.size() - 1));  // the last byte starts none
  }
  static_assert(startsGbkCharacter("\xD6\xD0", 0) && !isEasyLanguageLeadByte('A'));
}

}  // namespace
}  // namespace tavrin
