// MemberPlan: the members of an Easy Language data type that lay out a C
// record as the compiler does, with no padding of their own.
//
//   struct { char c; int i; short s; }   (sizeof 12: c at 0, i at 4, s at 8)
//     -> c 字节型; 填充1 字节型 "3"; i 整数型; s 短整数型; 填充2 字节型 "2"
//
// Each C member keeps the offset the compiler gives it: wherever the
// compiler leaves a hole, between members or at the end, a filler of bytes
// fills it, so that the members' sizes add up to the record's size.
// Members that share bytes become one:
// - bit-fields in one storage unit: the unit, as the integer of its size,
//   with each field's name and width in the remark;
// - the alternatives of a union (a union, or an anonymous one flattened
//   into its parent): the alternative that covers all of their bytes, or
//   else the bytes themselves, with the others in the remark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::datatypes {

// A member of a C record, flattened, as its layout places it. Texts are in
// code page 936.
struct CMember {
  std::string name;                      // empty: an unnamed bit-field
  std::string typeName;                  // its Easy Language type: a basic type or a data type
  std::uint64_t elementSize = 0;         // the size of one element of typeName
  std::vector<std::uint64_t> dimensions; // an array's bounds, outermost first
  std::uint64_t offset = 0;              // bytes; a bit-field's storage unit
  bool isBitField = false;
  std::uint32_t width = 0;               // bits
  std::string remark;                    // the C type, and the comment on its line
};

// A member line of a data type.
struct EasyMember {
  std::string name;
  std::string typeName;
  std::string dimensions;  // "260", "2,3"; empty: not an array
  std::string remark;
};

// The members that lay out a record of `size` bytes whose C members are
// `members` (in declaration order).
[[nodiscard]] std::vector<EasyMember> planMembers(const std::vector<CMember>& members, std::uint64_t size);

}  // namespace tavrin::datatypes
