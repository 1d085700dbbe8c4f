// Conversion between Text (code page 936 bytes) and the system's wide strings.
//
// Wide strings are what the regular-expression engines and the window system
// take: UTF-16 on Windows. On Linux wchar_t holds one code point; every
// character of code page 936 lies in the Basic Multilingual Plane, so a wide
// string made from a Text has the same length in both builds and positions in
// it agree.
//
// No conversion fails: a character that code page 936 lacks becomes "?", and an
// invalid byte sequence becomes one replacement character and the conversion
// goes on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace tavrin {

// Where a two-byte character begins, by the two rules that this program
// needs; they differ on purpose, each following the reader it imitates.
//
// Easy Language's text functions, which TextOps imitates for the hexadecimal
// conversion, take every byte from 0x80 up as the first of two, whatever
// follows it: 0x80 and 0xFF too, and a lead byte before a quote.
[[nodiscard]] constexpr bool isEasyLanguageLeadByte(char byte) noexcept {
  return static_cast<unsigned char>(byte) >= 0x80;
}

// A C compiler reading code page 936 source (GBK) takes two bytes as one
// character only for a lead byte 0x81-0xFE followed by a trail byte
// 0x40-0xFE other than 0x7F; any other byte is one on its own, so that a
// stray 0x80 or a lead byte before a quote does not swallow the quote. The
// C-semantics reader follows the compiler.
[[nodiscard]] constexpr bool startsGbkCharacter(std::string_view bytes, std::size_t at) noexcept {
  if (at + 1 >= bytes.size()) return false;
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const auto trail = static_cast<unsigned char>(bytes[at + 1]);
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

[[nodiscard]] std::wstring toWide(std::string_view text);
[[nodiscard]] Text fromWide(std::wstring_view wide);

// What a conversion from UTF-8 had to give up.
struct Utf8Loss {
  bool invalidInput = false;  // bytes that are not UTF-8 became "?"
  bool unmappable = false;    // characters that code page 936 lacks became "?"
};

// UTF-8 and Text, for the command-line companion.
[[nodiscard]] Text fromUtf8(std::string_view utf8, Utf8Loss* loss = nullptr);
[[nodiscard]] std::string toUtf8(std::string_view text);

// A C source as C semantics reads it: a Text in which each character that
// code page 936 lacks is written as its universal character name, \uXXXX, or
// \UXXXXXXXX beyond the Basic Multilingual Plane. C reads a universal
// character name in a literal or a name as the character itself, so a
// character constant keeps the character's value (L'\u010D' is 269) and a
// text that holds one is known to hold it, where "?" would give a wrong
// value with no word of it. Nor does a character become a look-alike (no
// "best fit"). An unpaired surrogate, which is no character, becomes "?".
// Invalid UTF-8 sets `loss->invalidInput` and is replaced as fromUtf8 does;
// `loss->unmappable` is never set.
//   fromWideAsCSource(L"L'\u010D' \U0001F363") == "L'\\u010D' \\U0001F363"
[[nodiscard]] Text fromWideAsCSource(std::wstring_view wide);
[[nodiscard]] Text fromUtf8AsCSource(std::string_view utf8, Utf8Loss* loss = nullptr);

namespace code_page_936_internal {
// What each system's conversion gives the conversions above: code page 936
// with no best fit, each character it lacks a "?" that sets *unmappable; and
// UTF-8 decoded to wide characters, invalid bytes replaced.
[[nodiscard]] Text fromWideExactly(std::wstring_view wide, bool* unmappable);
[[nodiscard]] std::wstring wideFromUtf8(std::string_view utf8, bool* invalid);
}  // namespace code_page_936_internal

}  // namespace tavrin
