// RecordLayout: where i686-w64-mingw32-gcc puts the members of a structure
// or union, one member at a time, and the record's size and alignment.
//
//   RecordLayout layout({});                       // struct { char a; double d; int b:3; int c:30; }
//   layout.place({1, 1}).offset                   == 0
//   layout.place({8, 8}).offset                   == 8   (double is 8-aligned inside records)
//   layout.place({4, 4, true, 3}).offset          == 16
//   layout.place({4, 4, true, 30}).offset         == 20  (3 + 30 bits do not fit one int)
//   layout.finish()                                -> size 24, alignment 8
//
// The rules are the target's, whose default is -mms-bitfields:
// - A member is aligned to its type's alignment: raised by an `aligned`
//   attribute on the member (never lowered there), made 1 by `packed` on the
//   member or on the record, and then capped by `#pragma pack(n)`, which
//   caps an `aligned` member too.
// - Bit-fields share a storage unit of their declared type's size while the
//   next one has a type of the same size and its bits still fit; otherwise a
//   new unit begins, aligned as a member of that type. Any other member
//   closes the unit. A zero-width bit-field that follows a bit-field in a
//   structure closes the unit, aligns the next member as a member of its
//   type would be, and the record to its type's alignment (capped by
//   `#pragma pack`, but not lowered by `packed`); anywhere else it is
//   ignored. Bit-fields, unnamed ones included, make the record
//   as aligned as their type.
// - A union puts every member at 0 and is as large as its largest one; a
//   bit-field there takes the bytes its bits need, rounded up to its
//   alignment.
// - A flexible array member adds no size; `aligned` on the record raises its
//   alignment, which `#pragma pack` does not cap; the size is rounded up to
//   the alignment.
// Each member costs constant time: a record of any size is laid out in one
// pass.
#pragma once

#include <cstdint>

namespace tavrin::csemantics {

// A member as the layout needs it.
struct FieldShape {
  std::uint64_t size = 0;   // of the declared type; 0 for a flexible array member
  std::uint32_t align = 1;  // of the declared type (a typedef's `aligned` included)
  bool isBitField = false;
  std::uint32_t width = 0;  // bit-fields
  bool packed = false;      // `__attribute__((packed))` on the member
  std::uint32_t aligned = 0;  // `__attribute__((aligned(n)))` on the member; 0: none
};

// The record as a whole.
struct RecordShape {
  bool isUnion = false;
  bool packed = false;        // `__attribute__((packed))` on the record
  std::uint32_t pack = 0;     // `#pragma pack(n)` in effect; 0: none
  std::uint32_t aligned = 0;  // `__attribute__((aligned(n)))` on the record; 0: none
};

struct Placement {
  std::uint64_t offset = 0;     // bytes
  std::uint32_t bitOffset = 0;  // bit-fields: in the storage unit at `offset`
};

struct RecordSize {
  std::uint64_t size = 0;
  std::uint32_t align = 1;
};

class RecordLayout {
 public:
  explicit RecordLayout(RecordShape shape) : shape_(shape) {}

  // Places the next member; the members come in declaration order.
  Placement place(const FieldShape& field);
  [[nodiscard]] RecordSize finish() const;

 private:
  [[nodiscard]] std::uint32_t alignmentOf(const FieldShape& field) const;

  RecordShape shape_;
  std::uint64_t end_ = 0;      // bytes used so far (a union: the largest member)
  std::uint32_t align_ = 1;
  // The open bit-field storage unit, if any.
  bool unitOpen_ = false;
  std::uint64_t unitOffset_ = 0;
  std::uint64_t unitSize_ = 0;
  std::uint32_t unitBits_ = 0;  // used
};

}  // namespace tavrin::csemantics
