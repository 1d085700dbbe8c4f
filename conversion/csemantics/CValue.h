// CValue: the value of a C constant expression on 32-bit Windows, with its type.
//
//   CValue::integer(0xFFFFFFFF, kUnsignedInt).signedValue() == 4294967295
//   CValue::integer(0xFFFFFFFF, kInt).signedValue()         == -1
//
// An integer keeps its type's width (8, 16, 32 or 64 bits) and signedness;
// its bits are stored extended to 64 by that signedness, so that comparisons
// and output read them directly. A pointer is a 32-bit unsigned integer
// marked as a pointer. A floating value is a double (with the width of its C
// type, 32 or 64, for sizeof; kLongDoubleBits for long double, whose width
// differs between GCC and MSVC, so that sizeof can refuse it). A text is the decoded string literal in code
// page 936, with the width of its C array's elements (8, 16 or 32) in `type`.
#pragma once

#include <cstdint>

#include "text/Text.h"

namespace tavrin::csemantics {

struct CType {
  std::uint8_t bits = 32;
  bool isSigned = true;
  bool isPointer = false;

  friend bool operator==(const CType&, const CType&) = default;
};

inline constexpr CType kChar{8, true};
inline constexpr CType kUnsignedChar{8, false};
inline constexpr CType kShort{16, true};
inline constexpr CType kUnsignedShort{16, false};
inline constexpr CType kInt{32, true};
inline constexpr CType kUnsignedInt{32, false};
inline constexpr CType kLongLong{64, true};
inline constexpr CType kUnsignedLongLong{64, false};
inline constexpr CType kPointer{32, false, true};

// The `bits` of a long double's type: 80 in GCC (stored in 12 bytes), 64 in
// MSVC. Its value is kept as a double all the same.
inline constexpr std::uint8_t kLongDoubleBits = 80;

// `bits` cut to the type's width and extended back to 64 by its signedness.
[[nodiscard]] constexpr std::uint64_t normalizeBits(std::uint64_t bits, CType type) {
  if (type.bits >= 64) return bits;
  const std::uint64_t mask = (std::uint64_t{1} << type.bits) - 1;
  bits &= mask;
  if (type.isSigned && (bits >> (type.bits - 1)) != 0) bits |= ~mask;
  return bits;
}

struct CValue {
  enum class Kind : std::uint8_t { Integer, Floating, Text };

  Kind kind = Kind::Integer;
  CType type = kInt;  // Floating: bits 32 (float) or 64 (double); Text: bits of a code unit
  std::uint64_t bits = 0;
  double floating = 0;
  Text text;

  [[nodiscard]] static CValue integer(std::uint64_t bits, CType type) {
    CValue value;
    value.type = type;
    value.bits = normalizeBits(bits, type);
    return value;
  }
  [[nodiscard]] static CValue real(double number, std::uint8_t bits = 64) {
    CValue value;
    value.kind = Kind::Floating;
    value.type = CType{bits, true};
    value.floating = number;
    return value;
  }
  [[nodiscard]] static CValue textValue(Text text) {
    CValue value;
    value.kind = Kind::Text;
    value.text = std::move(text);
    return value;
  }

  [[nodiscard]] bool isInteger() const { return kind == Kind::Integer; }
  [[nodiscard]] std::int64_t signedValue() const { return static_cast<std::int64_t>(bits); }
};

}  // namespace tavrin::csemantics
