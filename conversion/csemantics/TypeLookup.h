// TypeLookup: the types that an evaluation may name beyond C's own, with
// their layouts, as one interface for every place that declares them.
//
//   const TypeLookup& types = definitions.types();
//   types.findType("struct S1")->size          == 8
//   types.findMember(*types.findType("S1"), "b")->offset == 4
//
// A type is found by the name that a type name uses: a typedef's name
// ("MYHANDLE") or a tag with its keyword ("struct TAG", "union TAG",
// "enum TAG"). The text's own declarations answer (DeclaredTypes.h); a table
// of the SDK's records can answer behind them through the same interface.
// A LaidType of a structure, a union or an array names the lookup that made
// it (`owner`), which alone knows what its `ref` means: a member path such
// as `member.sub[2]` is followed one step at a time, each step asking the
// owner of the type it has reached.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "csemantics/CValue.h"

namespace tavrin::csemantics {

class TypeLookup;

// A type and its layout on i686-w64-mingw32.
struct LaidType {
  enum class Kind : std::uint8_t { Integer, Pointer, Floating, Void, Record, Array, Function, Other };
  Kind kind = Kind::Other;
  CType scalar = kInt;  // Integer, Pointer (kPointer) and Floating (its bits)
  bool isBool = false;
  // GCC and MSVC lay it out differently (a long double in it, or
  // `__declspec(align(n))`, which GCC ignores): it has no size here.
  bool compilersDiffer = false;
  std::uint64_t size = 0;   // bytes; 0 when not known
  std::uint32_t align = 0;  // bytes; 0 when not known
  const TypeLookup* owner = nullptr;  // Record and Array: who answers for members and elements
  std::uint32_t ref = 0;              // the owner's own reference to the type
};

// A scalar type (an integer, a pointer or a floating type) on this target:
// its size is its alignment, in records too (double and long long
// included); a long double is 12 bytes in GCC and 8 in MSVC, so it has
// neither.
[[nodiscard]] inline LaidType scalarLaidType(LaidType::Kind kind, CType scalar, bool isBool = false) {
  LaidType type;
  type.kind = kind;
  type.scalar = scalar;
  type.isBool = isBool;
  if (kind == LaidType::Kind::Floating && scalar.bits == kLongDoubleBits) {
    type.compilersDiffer = true;
  } else {
    type.size = scalar.bits / 8u;
    type.align = scalar.bits / 8u;
  }
  return type;
}

// A member of a structure or union, where it stands in it.
struct LaidMember {
  std::uint64_t offset = 0;     // bytes from the start of the outermost record asked
  bool isBitField = false;
  std::uint32_t bitOffset = 0;  // bit-fields: the first bit in its storage unit at `offset`
  std::uint32_t bitWidth = 0;
  LaidType type;
};

class TypeLookup {
 public:
  virtual ~TypeLookup() = default;

  // The type a typedef name or a tag ("struct S") stands for; null when this
  // lookup does not know the name.
  [[nodiscard]] virtual std::optional<LaidType> findType(std::string_view name) const = 0;
  // The member `name` of the record `record` (one this lookup made), also
  // when it is a member of an anonymous structure or union inside it; null
  // when there is none or the record's layout is not known.
  [[nodiscard]] virtual std::optional<LaidMember> findMember(const LaidType& record, std::string_view name) const = 0;
  // The element type of the array `array` (one this lookup made).
  [[nodiscard]] virtual std::optional<LaidType> elementOf(const LaidType& array) const = 0;
  // What the type name `name`, a pointer that this lookup knows only as a
  // pointer, points to, as far as it knows: a function (the SDK's WNDPROC),
  // void (PSID), or something it does not say (LPRECT, HWND).
  enum class PointsTo : std::uint8_t { Unknown, Function, Void };
  [[nodiscard]] virtual PointsTo pointsTo(std::string_view /*name*/) const { return PointsTo::Unknown; }
};

}  // namespace tavrin::csemantics
