// TypeKeywords: C's type specifier keywords and the basic type that a
// set of them makes, for every reader of type names (the evaluator's casts
// and sizeof, the declaration reader).
//
//   unsigned sum = 0;
//   for (word : {"long", "unsigned", "int"}) sum += specifierOf(word);
//   basicTypeOf(sum)  -> unsigned int, 4 bytes
//
// Type specifiers are read as one sum, a counter per keyword in bits of its
// own, so that their order does not matter (`long unsigned int`, `int long
// unsigned`) and a repeated keyword makes another sum (`long long` is two
// longs; `short short` and `signed unsigned` are no case). A keyword may
// stand once, long twice: more would carry into the next keyword's bits
// (four longs would read as float, two signed as unsigned), which mayAdd
// refuses before it happens.
#pragma once

#include <optional>
#include <string_view>

#include "csemantics/CValue.h"
#include "csemantics/TypeLookup.h"

namespace tavrin::csemantics {

namespace typeword {
constexpr unsigned Void = 1u << 0;
constexpr unsigned Bool = 1u << 2;
constexpr unsigned Char = 1u << 4;
constexpr unsigned Short = 1u << 6;
constexpr unsigned Int = 1u << 8;
constexpr unsigned Long = 1u << 10;
constexpr unsigned Float = 1u << 12;
constexpr unsigned Double = 1u << 14;
constexpr unsigned Other = 1u << 16;  // a typedef's name, a struct, union or enum
constexpr unsigned Signed = 1u << 17;
constexpr unsigned Unsigned = 1u << 18;
}  // namespace typeword

// What a type specifier keyword adds to the sum; 0 for any other word.
// Microsoft's sized types count as the keyword of their size.
[[nodiscard]] unsigned specifierOf(std::string_view word);

// Whether `specifier` may be added to `sum` without a keyword standing more
// often than C allows.
[[nodiscard]] bool mayAdd(unsigned sum, unsigned specifier);

// const, volatile, restrict and the compilers' own qualifiers.
[[nodiscard]] bool isQualifier(std::string_view word);

// A basic type: void, _Bool, an integer or a floating type.
struct BasicType {
  LaidType::Kind kind = LaidType::Kind::Integer;  // Integer, Floating or Void
  CType type = kInt;                               // Floating: its bits, kLongDoubleBits for long double
  bool isBool = false;
};

// The basic type that a sum of specifiers without Other makes; null for a
// sum that makes none (`short char`, `long float`).
[[nodiscard]] std::optional<BasicType> basicTypeOf(unsigned sum);

}  // namespace tavrin::csemantics
