#include "csemantics/DeclaredTypes.h"

#include <algorithm>
#include <utility>

namespace tavrin::csemantics {
namespace {

// Anonymous members nest no deeper than the declaration reader reads
// declarations (kMaxNesting).
constexpr int kMostAnonymousNesting = 256;

// FNV-1a over the name, then the record's index, so that the same name in
// two records lands apart.
std::uint32_t memberHash(std::uint32_t record, std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  hash ^= record * 0x9E3779B1u;
  hash ^= hash >> 15;
  return hash * 0x2C1B3C6Du;
}

}  // namespace

const DeclaredTypes::MemberName* DeclaredTypes::memberSlot(std::uint32_t record, std::string_view name) const {
  if (memberNames_.empty()) return nullptr;
  const std::uint32_t hash = memberHash(record, name);
  const std::size_t mask = memberNames_.size() - 1;
  for (std::size_t slot = hash & mask; memberNames_[slot].name != nullptr; slot = (slot + 1) & mask) {
    const MemberName& entry = memberNames_[slot];
    if (entry.hash == hash && entry.record == record && std::string_view(entry.name, entry.length) == name) {
      return &entry;
    }
  }
  return nullptr;
}

void DeclaredTypes::addMemberName(std::uint32_t record, std::string_view name, std::uint32_t member) {
  if (memberSlot(record, name) != nullptr) return;
  if ((memberNameCount_ + 1) * 4 > memberNames_.size() * 3) {
    std::vector<MemberName> old(std::max<std::size_t>(memberNames_.size() * 2, 256));
    old.swap(memberNames_);
    const std::size_t mask = memberNames_.size() - 1;
    for (const MemberName& entry : old) {
      if (entry.name == nullptr) continue;
      std::size_t slot = entry.hash & mask;
      while (memberNames_[slot].name != nullptr) slot = (slot + 1) & mask;
      memberNames_[slot] = entry;
    }
  }
  const std::uint32_t hash = memberHash(record, name);
  const std::size_t mask = memberNames_.size() - 1;
  std::size_t slot = hash & mask;
  while (memberNames_[slot].name != nullptr) slot = (slot + 1) & mask;
  memberNames_[slot] = {name.data(), static_cast<std::uint32_t>(name.size()), hash, record, member};
  ++memberNameCount_;
}

DeclaredTypes::Id DeclaredTypes::add(Node node) {
  nodes_.push_back(std::move(node));
  return static_cast<Id>(nodes_.size() - 1);
}

DeclaredTypes::Id DeclaredTypes::scalar(LaidType::Kind kind, CType type, bool isBool) {
  const std::uint64_t key = static_cast<std::uint64_t>(kind) << 32 | std::uint64_t{type.bits} << 8 |
                            (type.isSigned ? 4u : 0u) | (type.isPointer ? 2u : 0u) | (isBool ? 1u : 0u);
  if (const auto found = scalars_.find(key); found != scalars_.end()) return found->second;
  const Id id = add(nodeOf(scalarLaidType(kind, type, isBool)));
  scalars_.emplace(key, id);
  return id;
}

DeclaredTypes::Id DeclaredTypes::voidType() {
  if (void_ == kNone) {
    Node node;
    node.kind = LaidType::Kind::Void;
    void_ = add(node);
  }
  return void_;
}

DeclaredTypes::Id DeclaredTypes::function() {
  if (function_ == kNone) {
    Node node;
    node.kind = LaidType::Kind::Function;
    function_ = add(node);
  }
  return function_;
}

DeclaredTypes::Node DeclaredTypes::nodeOf(const LaidType& type) {
  Node node;
  node.kind = type.kind;
  node.scalar = type.scalar;
  node.isBool = type.isBool;
  node.compilersDiffer = type.compilersDiffer;
  node.size = type.size;
  node.align = type.align;
  return node;
}

DeclaredTypes::Id DeclaredTypes::foreign(const LaidType& type) {
  Node node = nodeOf(type);
  if (type.owner != nullptr) node.foreign = addForeign(type);
  return add(node);
}

std::uint32_t DeclaredTypes::addForeign(const LaidType& type) {
  foreigns_.push_back(type);
  return static_cast<std::uint32_t>(foreigns_.size() - 1);
}

DeclaredTypes::Id DeclaredTypes::array(Id element, std::uint64_t count, bool flexible) {
  const LaidType of = laid(element);
  Node node;
  node.kind = LaidType::Kind::Array;
  node.element = element;
  node.flexible = flexible;
  node.compilersDiffer = of.compilersDiffer;
  node.align = of.align;
  // Unknown when the element's size is, or when it does not fit the 32-bit size_t.
  std::uint64_t size = 0;
  if (!flexible && of.size != 0 && !__builtin_mul_overflow(of.size, count, &size) && size <= 0xFFFFFFFFu) {
    node.size = size;
  }
  return add(node);
}

DeclaredTypes::Id DeclaredTypes::withAlignment(Id type, std::uint32_t align) {
  Node node = nodes_[type];
  if (node.kind == LaidType::Kind::Record) {
    // The record's own layout, read now: a typedef of an incomplete record
    // with an alignment of its own has no layout.
    const LaidType of = laid(type);
    node.kind = LaidType::Kind::Other;
    node.record = UINT32_MAX;
    node.size = of.size;
    node.compilersDiffer = of.compilersDiffer;
    LaidType aligned = of;
    aligned.align = of.size != 0 ? align : 0;
    node.foreign = addForeign(aligned);
  } else if (node.foreign != UINT32_MAX) {
    LaidType aligned = foreigns_[node.foreign];
    aligned.align = align;
    node.foreign = addForeign(aligned);
  }
  node.align = align;
  return add(std::move(node));
}

DeclaredTypes::Id DeclaredTypes::compilersDiffer(Id type) {
  Node node = nodes_[type];
  if (isOwnRecord(node)) {
    records_[node.record].compilersDiffer = true;
    return type;
  }
  node.compilersDiffer = true;
  if (node.foreign != UINT32_MAX) {
    LaidType differing = foreigns_[node.foreign];
    differing.compilersDiffer = true;
    node.foreign = addForeign(differing);
  }
  return add(std::move(node));
}

const DeclaredTypes::TypeName* DeclaredTypes::typeName(std::string_view name) const {
  if (typeNames_.empty()) return nullptr;
  const std::size_t mask = typeNames_.size() - 1;
  for (std::size_t slot = memberHash(0, name) & mask; typeNames_[slot].name != nullptr; slot = (slot + 1) & mask) {
    const TypeName& entry = typeNames_[slot];
    if (std::string_view(entry.name, entry.length) == name) return &entry;
  }
  return nullptr;
}

void DeclaredTypes::setTypeName(std::string_view name, Id type) {
  if (const TypeName* found = typeName(name)) {
    const_cast<TypeName*>(found)->type = type;
    return;
  }
  const auto place = [this](const TypeName& entry) {
    const std::size_t mask = typeNames_.size() - 1;
    std::size_t slot = memberHash(0, {entry.name, entry.length}) & mask;
    while (typeNames_[slot].name != nullptr) slot = (slot + 1) & mask;
    typeNames_[slot] = entry;
  };
  if ((typeNameCount_ + 1) * 4 > typeNames_.size() * 3) {
    std::vector<TypeName> old(std::max<std::size_t>(typeNames_.size() * 2, 64));
    old.swap(typeNames_);
    for (const TypeName& entry : old) {
      if (entry.name != nullptr) place(entry);
    }
  }
  const std::string_view kept = names_.keep(name);
  place({kept.data(), static_cast<std::uint32_t>(kept.size()), type});
  ++typeNameCount_;
}

DeclaredTypes::Id DeclaredTypes::newRecord(bool isUnion, bool hasTag, Id elsewhere) {
  Record record;
  record.isUnion = isUnion;
  record.hasTag = hasTag;
  record.elsewhere = elsewhere;
  records_.push_back(std::move(record));
  Node node;
  node.kind = LaidType::Kind::Record;
  node.record = static_cast<std::uint32_t>(records_.size() - 1);
  return add(node);
}

DeclaredTypes::Id DeclaredTypes::record(bool isUnion, std::string_view tag, Id elsewhere) {
  if (tag.empty()) return newRecord(isUnion, false, elsewhere);
  tagKey_.assign(isUnion ? "union " : "struct ").append(tag);
  if (const TypeName* found = typeName(tagKey_)) return found->type;
  const Id id = newRecord(isUnion, true, elsewhere);
  setTypeName(tagKey_, id);
  return id;
}

DeclaredTypes::Id DeclaredTypes::recordForBody(bool isUnion, std::string_view tag) {
  const Id id = record(isUnion, tag);
  if (isOwnRecord(nodes_[id]) && !records_[nodes_[id].record].complete) return id;
  // A second body for the tag is an error in C; the later one is read as
  // new, and the tag names it from now on. So is a body for a tag that
  // names a type of no layout here (one that a chain of defaults of another
  // header declares): a program that compiles this body skipped that one.
  const Id fresh = newRecord(isUnion, true, kNone);
  setTypeName(tagKey_, fresh);
  return fresh;
}

void DeclaredTypes::addMember(Id record, std::string_view name, Id type, const FieldShape& attributes) {
  const std::uint32_t recordIndex = nodes_[record].record;
  Record& into = records_[recordIndex];
  const auto index = static_cast<std::uint32_t>(into.members.size());
  const std::string_view kept = names_.keep(name);
  Member member;
  member.name = kept;
  member.type = type;
  member.width = attributes.width;
  member.aligned = attributes.aligned;
  member.isBitField = attributes.isBitField;
  member.packed = attributes.packed;
  into.members.push_back(member);
  if (!name.empty()) {
    addMemberName(recordIndex, kept, index);
    return;
  }
  // The members of an anonymous structure or union are found through this
  // one: its names (its own anonymous members' too) lead to it. Those of a
  // record that another lookup lays out are asked of it when no name here
  // matches.
  const Node& node = nodes_[type];
  if (node.kind != LaidType::Kind::Record) return;
  if (!isOwnRecord(node)) {
    into.askedElsewhere.push_back(index);
    return;
  }
  if (!records_[node.record].askedElsewhere.empty()) into.askedElsewhere.push_back(index);
  // Every name the anonymous record holds, its own anonymous members' too,
  // from an explicit stack: they nest as deep as the declarations did. Only
  // records that are laid out: one that is not leaves this one without a
  // layout, whose names nothing asks for, and records laid out cannot hold
  // one another in a cycle, since each was complete before the one that
  // holds it.
  std::vector<std::uint32_t> pending;
  if (records_[node.record].laidOut) pending.push_back(node.record);
  while (!pending.empty()) {
    const Record& inner = records_[pending.back()];
    pending.pop_back();
    for (const Member& member : inner.members) {
      const Node& of = nodes_[member.type];
      if (!member.name.empty()) {
        addMemberName(recordIndex, member.name, index);
      } else if (isOwnRecord(of) && records_[of.record].laidOut) {
        pending.push_back(of.record);
      }
    }
  }
}

void DeclaredTypes::complete(Id record, RecordShape shape) {
  const std::uint32_t index = nodes_[record].record;
  shape.isUnion = records_[index].isUnion;
  RecordLayout layout(shape);
  std::vector<Member>& members = records_[index].members;
  // A record without a named member: GCC makes it 0 bytes (or lays out its
  // unnamed bit-fields), MSVC refuses it.
  const bool named = std::any_of(members.begin(), members.end(), [](const Member& member) {
    return !member.name.empty() || !member.isBitField;
  });
  bool known = named;
  bool differ = !named || records_[index].compilersDiffer;
  for (std::size_t i = 0; i < members.size(); ++i) {
    Member& member = members[i];
    const LaidType type = laid(member.type);
    const Node& node = nodes_[member.type];
    differ = differ || type.compilersDiffer;
    FieldShape field;
    field.isBitField = member.isBitField;
    field.width = member.width;
    field.packed = member.packed;
    field.aligned = member.aligned;
    field.align = type.align;
    field.size = type.size;
    const bool flexible = node.kind == LaidType::Kind::Array && node.flexible;
    // A flexible array member only at the end of a structure, after
    // another member (GCC makes a `[0]` alone 0 bytes, MSVC refuses it).
    if (flexible && (i + 1 != members.size() || i == 0 || shape.isUnion || type.align == 0)) known = false;
    if (!flexible && (type.size == 0 || type.align == 0)) known = false;
    if (field.isBitField && (type.kind != LaidType::Kind::Integer || field.width > type.size * 8)) known = false;
    if (!known) continue;
    const Placement placement = layout.place(field);
    member.offset = placement.offset;
    member.bitOffset = placement.bitOffset;
  }
  Record& done = records_[index];
  done.complete = true;
  done.compilersDiffer = differ;
  done.laidOut = known && !differ && !doubtful_;
  if (done.laidOut) {
    const RecordSize size = layout.finish();
    done.size = size.size;
    done.align = size.align;
  }
}

void DeclaredTypes::shrinkToFit() {
  nodes_.shrink_to_fit();
  foreigns_.shrink_to_fit();
  records_.shrink_to_fit();
}

void DeclaredTypes::name(std::string_view name, Id type) {
  // A typedef in a group whose condition has no value names a type of no
  // known layout: the compilers may not both declare it, or not alike
  // (`#if _MSC_VER ... #else ... #endif`), and the SDK table's type of that
  // name, if any, may be neither.
  if (doubtful_) type = foreign(LaidType{});
  setTypeName(name, type);
}

DeclaredTypes::Id DeclaredTypes::named(std::string_view name) const {
  const TypeName* found = typeName(name);
  return found == nullptr ? kNone : found->type;
}

bool DeclaredTypes::isIncompleteRecord(Id type) const {
  const Node& node = nodes_[type];
  return isOwnRecord(node) && !records_[node.record].complete;
}

bool DeclaredTypes::isRecordWithoutTag(Id type) const {
  const Node& node = nodes_[type];
  return isOwnRecord(node) && !records_[node.record].hasTag;
}

LaidType DeclaredTypes::laid(Id type) const {
  const Node& node = nodes_[type];
  if (node.foreign != UINT32_MAX) return foreigns_[node.foreign];
  if (node.kind == LaidType::Kind::Record) {
    const Record& record = records_[node.record];
    if (!record.complete && record.elsewhere != kNone) return laid(record.elsewhere);
  }
  LaidType laid;
  laid.kind = node.kind;
  laid.scalar = node.scalar;
  laid.isBool = node.isBool;
  laid.compilersDiffer = node.compilersDiffer;
  laid.size = node.compilersDiffer ? 0 : node.size;
  laid.align = node.compilersDiffer ? 0 : node.align;
  laid.owner = this;
  laid.ref = type;
  if (node.kind == LaidType::Kind::Record) {
    const Record& record = records_[node.record];
    laid.compilersDiffer = record.compilersDiffer;
    laid.size = record.laidOut ? record.size : 0;
    laid.align = record.laidOut ? record.align : 0;
  }
  return laid;
}

std::optional<LaidType> DeclaredTypes::findType(std::string_view name) const {
  const Id id = named(name);
  if (id != kNone) return laid(id);
  if (fallback_ != nullptr) return fallback_->findType(name);
  return std::nullopt;
}

std::optional<LaidMember> DeclaredTypes::findMember(const LaidType& record, std::string_view name) const {
  if (record.owner != this || record.ref >= nodes_.size()) return std::nullopt;
  return memberOf(record.ref, name, 0);
}

std::optional<LaidMember> DeclaredTypes::memberOf(Id record, std::string_view name, int depth) const {
  const Node* node = &nodes_[record];
  LaidMember found;
  // Down through anonymous members, each of which holds the name; as deep
  // as the declarations nested them, and no deeper.
  while (isOwnRecord(*node)) {
    const Record& of = records_[node->record];
    if (!of.laidOut) return std::nullopt;
    const MemberName* at = memberSlot(node->record, name);
    if (at == nullptr) return memberElsewhere(of, name, depth, found.offset);
    const Member& member = of.members[at->member];
    found.offset += member.offset;
    if (!member.name.empty()) {
      found.isBitField = member.isBitField;
      found.bitOffset = member.bitOffset;
      found.bitWidth = member.width;
      found.type = laid(member.type);
      return found;
    }
    node = &nodes_[member.type];
  }
  return std::nullopt;
}

std::optional<LaidMember> DeclaredTypes::memberElsewhere(const Record& record, std::string_view name, int depth,
                                                        std::uint64_t offset) const {
  // C allows a name once in a record, anonymous members' included: the
  // first that answers is the one.
  for (const std::uint32_t index : record.askedElsewhere) {
    const Member& member = record.members[index];
    std::optional<LaidMember> found;
    if (isOwnRecord(nodes_[member.type])) {
      // Nested as deep as the declarations were, which the reader bounds.
      if (depth < kMostAnonymousNesting) found = memberOf(member.type, name, depth + 1);
    } else {
      const LaidType type = laid(member.type);
      if (type.owner != nullptr) found = type.owner->findMember(type, name);
    }
    if (found) {
      found->offset += offset + member.offset;
      return found;
    }
  }
  return std::nullopt;
}

std::optional<DeclaredTypes::RecordFacts> DeclaredTypes::recordFacts(Id type) const {
  if (type >= nodes_.size() || !isOwnRecord(nodes_[type])) return std::nullopt;
  const Record& record = records_[nodes_[type].record];
  RecordFacts facts;
  facts.isUnion = record.isUnion;
  facts.hasTag = record.hasTag;
  facts.laidOut = record.complete && record.laidOut;
  facts.size = facts.laidOut ? record.size : 0;
  facts.align = facts.laidOut ? record.align : 0;
  facts.memberCount = record.members.size();
  return facts;
}

DeclaredTypes::MemberFacts DeclaredTypes::memberFacts(Id record, std::size_t index) const {
  const Member& member = records_[nodes_[record].record].members[index];
  return {member.name, member.type, member.isBitField, member.width, member.offset, member.bitOffset};
}

std::optional<DeclaredTypes::ArrayFacts> DeclaredTypes::arrayFacts(Id type) const {
  if (type >= nodes_.size()) return std::nullopt;
  const Node& node = nodes_[type];
  if (node.kind != LaidType::Kind::Array || node.foreign != UINT32_MAX) return std::nullopt;
  ArrayFacts facts;
  facts.element = node.element;
  facts.flexible = node.flexible;
  const LaidType element = laid(node.element);
  if (!node.flexible && node.size != 0 && element.size != 0) facts.count = node.size / element.size;
  return facts;
}

std::optional<LaidType> DeclaredTypes::elementOf(const LaidType& array) const {
  if (array.owner != this || array.ref >= nodes_.size()) return std::nullopt;
  const Node& node = nodes_[array.ref];
  if (node.kind != LaidType::Kind::Array) return std::nullopt;
  return laid(node.element);
}

}  // namespace tavrin::csemantics
