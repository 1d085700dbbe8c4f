// SdkRecordTypes: the SDK table's types as a TypeLookup, records laid out.
//
//   const SdkRecordTypes sdkTypes(windowsSdkTable());
//   sdkTypes.findType("DWORD")->size                               == 4
//   const LaidType rect = *sdkTypes.findType("RECT");             // 16 bytes aligned to 4
//   sdkTypes.findMember(rect, "bottom")->offset                   == 12
//   const LaidType li = *sdkTypes.findType("LARGE_INTEGER");
//   const LaidType u = sdkTypes.findMember(li, "u")->type;         // union _LARGE_INTEGER.u
//   sdkTypes.findMember(u, "HighPart")->offset                    == 4
//
// A name that the table holds as a record ("RECT", "struct _RECT", the
// dotted name of a record that C gives no name) is a Record with the table's
// size and alignment, whose members are the table's, anonymous members' own
// included. Every other type name of the table is what its SdkType says: an
// integer, a pointer or a floating type of its size, or a type of that size
// and no known alignment (a function, an array typedef, a record that the
// table does not lay out). This is the one place where the table's types
// become LaidTypes, for the evaluator and the declaration reader alike.
//
// A member's type is read from the table's spelling of it: C's basic types,
// the table's typedef names, `struct`/`union`/`enum TAG`, the dotted names,
// qualifiers, pointers, arrays of any dimensions (`[]` and GCC's `[0]` of no
// size), pointers to arrays and function pointers. A pointer is 4 bytes
// whatever it points to, which is not looked up. A spelling that is not
// read, or that reads as a type of another size than the table gives the
// member, gives no type (Other, size 0): the member's offset is still the
// compiler's, but nothing is said of its size, its members or its elements.
// A record that holds a long double, however deep, has no size here: GCC
// and MSVC lay it out differently. So has a record of no size (GCC's empty
// ones, which MSVC refuses).
//
// Spellings are read when a member is first asked for and kept, so that a
// conversion pays only for the records it names. The lookup may be asked
// from several threads at once: its memory is behind a lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csemantics/SdkTable.h"
#include "csemantics/TypeLookup.h"

namespace tavrin::csemantics {

// The type that an SdkType describes, as an evaluation sees it.
[[nodiscard]] LaidType laidTypeOf(const SdkType& type);

class SdkRecordTypes final : public TypeLookup {
 public:
  // The table's arrays must outlive this lookup; the table object itself is copied.
  explicit SdkRecordTypes(const SdkTable& sdk) : sdk_(sdk) {}
  SdkRecordTypes(const SdkRecordTypes&) = delete;  // LaidTypes point at their lookup
  SdkRecordTypes& operator=(const SdkRecordTypes&) = delete;

  // The table's record that `type` is, when it is a record this lookup
  // made; null otherwise.
  [[nodiscard]] const SdkRecord* recordOf(const LaidType& type) const {
    if (type.owner != this || type.kind != LaidType::Kind::Record || type.ref >= sdk_.records().size()) {
      return nullptr;
    }
    return &sdk_.records()[type.ref];
  }

  // TypeLookup
  [[nodiscard]] std::optional<LaidType> findType(std::string_view name) const override;
  [[nodiscard]] std::optional<LaidMember> findMember(const LaidType& record, std::string_view name) const override;
  [[nodiscard]] std::optional<LaidType> elementOf(const LaidType& array) const override;
  [[nodiscard]] PointsTo pointsTo(std::string_view name) const override;

 private:
  // What is known of a record: whether a long double lies in it.
  enum class State : std::uint8_t { Unknown, Busy, Same, Differ };

  // Each of these expects the lock held.
  [[nodiscard]] std::optional<LaidType> typeNamed(std::string_view name) const;
  [[nodiscard]] LaidType recordType(std::size_t index) const;
  // The type that the table's spelling of a member's type reads as, or
  // null when it does not read ("_Atomic int", "UNKNOWN_T").
  [[nodiscard]] std::optional<LaidType> spelled(std::string_view spelling) const;
  [[nodiscard]] std::optional<LaidType> memberType(const SdkMember& member) const;
  [[nodiscard]] LaidType arrayOf(const LaidType& element, std::uint64_t count) const;

  SdkTable sdk_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::size_t, State> states_;  // by the record's place in sdk_.records()
  // Each spelling read, by its text in the table.
  mutable std::unordered_map<std::string_view, std::optional<LaidType>> spellings_;
  mutable std::vector<LaidType> elements_;  // an array's element, by the array's ref
  mutable int depth_ = 0;  // records being read inside each other
};

}  // namespace tavrin::csemantics
