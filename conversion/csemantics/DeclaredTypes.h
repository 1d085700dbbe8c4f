// DeclaredTypes: the types that a text declares, with their layouts.
//
//   struct S1 { char a; int b; };  typedef struct S1 *PS1;
//     -> "struct S1": a structure of 8 bytes aligned to 4, a at 0, b at 4;
//        "PS1": a pointer
//
// The declaration reader (DeclarationReader.h) builds it while it reads;
// every evaluation after that point finds the text's types here before the
// SDK table's (TypeLookup.h). A type is a node of a graph, named by its
// index: a typedef names a node, a tag names a record's node, and a record
// declared before its body (`struct S;`, `struct S *next;`) is the same node
// once its body comes, so that what named it sees the layout. A record's
// layout is computed once, when its body and attributes are read
// (RecordLayout.h); a record with a member whose layout is not known (an
// incomplete type, a type of the SDK whose alignment the table does not
// give, a long double) has none. Names are copied in, so that the table
// outlives the tokens it was read from: into blocks of their own, which
// nothing but the table's destruction frees.
//
// A text may declare tens of thousands of small records, so a record keeps
// no lookup of its own: one table, keyed by the record and the name, finds
// every record's members, each entry 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csemantics/Arena.h"
#include "csemantics/RecordLayout.h"
#include "csemantics/TypeLookup.h"

namespace tavrin::csemantics {

class DeclaredTypes final : public TypeLookup {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  DeclaredTypes() = default;
  DeclaredTypes(const DeclaredTypes&) = delete;  // LaidTypes point at their table
  DeclaredTypes& operator=(const DeclaredTypes&) = delete;

  // Types of C and of other tables, as nodes.
  Id scalar(LaidType::Kind kind, CType type, bool isBool = false);
  Id pointer() { return scalar(LaidType::Kind::Pointer, kPointer); }
  Id voidType();
  Id function();
  // A type whose layout another lookup gives (an SDK type): its size and
  // alignment, 0 where not known.
  Id foreign(const LaidType& type);
  // `count` elements of `element`; `flexible` for a flexible array member (`[]`).
  Id array(Id element, std::uint64_t count, bool flexible);
  // `type` with another alignment, as a typedef's `aligned` attribute gives
  // it (which may lower it).
  Id withAlignment(Id type, std::uint32_t align);
  // `type` with no size here, since GCC and MSVC lay it out differently.
  Id compilersDiffer(Id type);

  // The record that `struct TAG` or `union TAG` names, made incomplete when
  // the text has not declared it yet; a new anonymous one for an empty tag.
  // `elsewhere`, if not kNone, is the type another table gives the tag: it
  // stands for the record until the text gives it a body.
  Id record(bool isUnion, std::string_view tag, Id elsewhere = kNone);
  // The record that a body with this tag declares: the incomplete one of
  // that name, or a new one.
  Id recordForBody(bool isUnion, std::string_view tag);
  // A member of the record being declared; `name` is empty for an anonymous
  // structure or union, whose members are then found through this one.
  void addMember(Id record, std::string_view name, Id type, const FieldShape& attributes);
  // The body is read: lays the record out with `shape` (isUnion is the record's own).
  void complete(Id record, RecordShape shape);

  // A typedef's name, or `enum TAG`, for `type`. A later declaration of the
  // name wins, as it would after a compiler's error.
  void name(std::string_view name, Id type);
  // The node that the text's `name` names, or kNone.
  [[nodiscard]] Id named(std::string_view name) const;

  // What `type` is, as an evaluation sees it.
  [[nodiscard]] LaidType laid(Id type) const;
  // Whether `type` is a structure or union whose body has not been read.
  [[nodiscard]] bool isIncompleteRecord(Id type) const;
  [[nodiscard]] bool isRecordWithoutTag(Id type) const;

  // A record of this table's own read back, as it was laid out: for those
  // who write the text's records in another language.
  struct RecordFacts {
    bool isUnion = false;
    bool hasTag = false;
    bool laidOut = false;  // its body is read and its layout known
    std::uint64_t size = 0;
    std::uint32_t align = 0;
    std::size_t memberCount = 0;
  };
  struct MemberFacts {
    std::string_view name;  // empty: an anonymous structure or union
    Id type = kNone;
    bool isBitField = false;
    std::uint32_t width = 0;
    std::uint64_t offset = 0;     // bytes; a bit-field's storage unit
    std::uint32_t bitOffset = 0;  // bit-fields: in the unit at `offset`
  };
  struct ArrayFacts {
    Id element = kNone;
    std::uint64_t count = 0;  // 0 when not known
    bool flexible = false;    // a flexible array member's `[]`
  };
  // The record `type` is, when it is one of this table's own and not one
  // that another lookup stands for.
  [[nodiscard]] std::optional<RecordFacts> recordFacts(Id type) const;
  // The member `index` (below memberCount) of the record `record`, in
  // declaration order; its placement only where the record is laid out.
  [[nodiscard]] MemberFacts memberFacts(Id record, std::size_t index) const;
  // The array `type` is, when it is an array of this table's own.
  [[nodiscard]] std::optional<ArrayFacts> arrayFacts(Id type) const;

  // While set, what is declared has no layout: the declarations stand in a
  // group whose condition has no value, and may not be the compiler's.
  void setDoubtful(bool doubtful) { doubtful_ = doubtful; }

  // Lets go of the room the lists grew by, once nothing more is declared.
  void shrinkToFit();

  // A lookup asked for the names that the text does not declare (the SDK's
  // records, once a table has them); it must outlive this table.
  void setFallback(const TypeLookup* fallback) { fallback_ = fallback; }
  [[nodiscard]] const TypeLookup* fallback() const { return fallback_; }

  // TypeLookup
  [[nodiscard]] std::optional<LaidType> findType(std::string_view name) const override;
  [[nodiscard]] std::optional<LaidMember> findMember(const LaidType& record, std::string_view name) const override;
  [[nodiscard]] std::optional<LaidType> elementOf(const LaidType& array) const override;

 private:
  struct Node {
    LaidType::Kind kind = LaidType::Kind::Other;
    CType scalar = kInt;
    bool isBool = false;
    bool compilersDiffer = false;
    bool flexible = false;  // an array without a bound
    std::uint64_t size = 0;
    std::uint32_t align = 0;
    Id element = kNone;               // Array
    std::uint32_t record = UINT32_MAX;  // Record: index in records_
    std::uint32_t foreign = UINT32_MAX;  // a type another lookup answers for: index in foreigns_
  };
  // A member, in 48 bytes: a text may declare tens of thousands.
  struct Member {
    std::string_view name;  // in names_; empty: an anonymous structure or union
    Id type = kNone;
    // As declared (FieldShape): the rest of its shape is its type's.
    std::uint32_t width = 0;
    std::uint32_t aligned = 0;
    bool isBitField = false;
    bool packed = false;
    // Where the layout placed it (Placement).
    std::uint32_t bitOffset = 0;
    std::uint64_t offset = 0;
  };
  struct Record {
    bool isUnion = false;
    bool hasTag = false;
    bool complete = false;  // its body is read
    bool laidOut = false;   // and its layout is known
    bool compilersDiffer = false;
    std::uint64_t size = 0;
    std::uint32_t align = 0;
    Id elsewhere = kNone;  // what stands for it until its body is read
    std::vector<Member> members;
    // The anonymous members whose names are not all in `names`: records
    // that another lookup lays out, and those that hold one.
    std::vector<std::uint32_t> askedElsewhere;
  };

  // Where memberSlot finds a member's name: each member's name, and each
  // name of an anonymous member's members, with the index of the member of
  // `record` that holds it. Open addressing; `name` is null in a free slot.
  struct MemberName {
    const char* name = nullptr;
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
    std::uint32_t record = 0;  // index in records_
    std::uint32_t member = 0;
  };
  static_assert(sizeof(MemberName) <= 24);
  static_assert(sizeof(Member) <= 48);

  Id add(Node node);
  // A node of `type`'s kind, size and alignment; one that another lookup
  // answers for is the caller's to mark (foreign).
  [[nodiscard]] static Node nodeOf(const LaidType& type);
  // The member of records_[record] that holds `name`, or nullptr.
  [[nodiscard]] const MemberName* memberSlot(std::uint32_t record, std::string_view name) const;
  // Makes `name` lead to `member` of records_[record], unless a member
  // before it holds the name already.
  void addMemberName(std::uint32_t record, std::string_view name, std::uint32_t member);
  // A structure or union of this table's own, not one that another lookup gives.
  [[nodiscard]] static bool isOwnRecord(const Node& node) {
    return node.kind == LaidType::Kind::Record && node.foreign == UINT32_MAX;
  }
  // `type` kept for a node to answer with.
  std::uint32_t addForeign(const LaidType& type);
  [[nodiscard]] std::optional<LaidMember> memberOf(Id record, std::string_view name, int depth) const;
  [[nodiscard]] std::optional<LaidMember> memberElsewhere(const Record& record, std::string_view name, int depth,
                                                          std::uint64_t offset) const;

  std::vector<Node> nodes_;
  std::vector<LaidType> foreigns_;
  std::vector<Record> records_;
  std::vector<MemberName> memberNames_;  // a power of two long, at most three quarters full
  std::size_t memberNameCount_ = 0;
  // Typedef names and tags ("struct TAG"), their texts in names_, by
  // open addressing; `name` is null in a free slot.
  struct TypeName {
    const char* name = nullptr;
    std::uint32_t length = 0;
    Id type = kNone;
  };
  [[nodiscard]] const TypeName* typeName(std::string_view name) const;
  // Makes `name` name `type`, copying it in if it is new.
  void setTypeName(std::string_view name, Id type);
  Id newRecord(bool isUnion, bool hasTag, Id elsewhere);
  std::vector<TypeName> typeNames_;  // a power of two long, at most three quarters full
  std::size_t typeNameCount_ = 0;
  std::string tagKey_;  // room to spell "struct TAG" for a lookup
  Arena names_;  // the texts of the names that the table keeps
  std::unordered_map<std::uint64_t, Id> scalars_;  // basic types, made once
  Id void_ = kNone;
  Id function_ = kNone;
  const TypeLookup* fallback_ = nullptr;
  bool doubtful_ = false;
};

}  // namespace tavrin::csemantics
