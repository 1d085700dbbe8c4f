// LiteralDecoder: the values of C's number, character and string literals.
//
//   decodeNumber("0xFFFFFFFF")   -> unsigned int 4294967295
//   decodeNumber("10i64")        -> long long 10
//   decodeCharacter("L'\\x41'")  -> wchar_t (unsigned short) 65
//   decodeString("L\"a\\tb\"")   -> the text a, tab, b in code page 936
//
// Integer literals take the first type of C's list for their base and suffix
// in which the value fits, for 32-bit Windows (int and long 32 bits, long long
// 64): decimal without suffix int, long, long long; octal and hexadecimal
// also the unsigned ones. Suffixes u, l, ll in any case and order (ll in one
// case), and Microsoft's i8, i16, i32, i64 with ui8 to ui64, which give the
// sized type. Octal, decimal, hexadecimal and 0b binary. A decimal without u
// too large for long long has no type in C: it comes back as unsigned long
// long (MSVC's type, and the preprocessor's), and the evaluator refuses it
// where the compilers differ.
//
// Floating literals (decimal and hexadecimal, suffix f or l) give a double;
// with f, the double of the nearest float; with l, a double marked as a long
// double (kLongDoubleBits).
//
// Narrow character constants are int, as GCC computes them (a multi-character
// one from its bytes); L and u give the 16-bit wchar_t and char16_t, U the
// 32-bit char32_t. A narrow character constant with a character outside
// ASCII cannot be evaluated: its value depends on the compiler's code page.
//
// String literals are decoded to code page 936: their characters are copied,
// escapes are decoded (a narrow \x or octal escape gives that byte, a wide one
// or \u gives that character).
#pragma once

#include <cstdint>
#include <string_view>

#include "csemantics/CValue.h"
#include "csemantics/Result.h"

namespace tavrin::csemantics {

[[nodiscard]] Result<CValue> decodeNumber(std::string_view literal);
[[nodiscard]] Result<CValue> decodeCharacter(std::string_view literal);
[[nodiscard]] Result<Text> decodeString(std::string_view literal);

// A string literal's or character constant's prefix: "", "u8", "L", "u" or "U".
[[nodiscard]] std::string_view literalPrefix(std::string_view literal);

// The width of a string literal's elements, or of a character constant's
// type, from its prefix: 8 (none, u8), 16 (L, u: wchar_t is 16 bits) or 32 (U).
[[nodiscard]] std::uint8_t literalUnitBits(std::string_view literal);

}  // namespace tavrin::csemantics
