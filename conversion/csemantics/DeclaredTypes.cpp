#include "csemantics/DeclaredTypes.h"

#include <algorithm>
#include <utility>

namespace tavrin::csemantics {
namespace {

// Anonymous members nest no deeper than the declaration reader reads
// declarations (kMaxNesting).
constexpr int kMostAnonymousNesting = 256;

}  // namespace

DeclaredTypes::Id DeclaredTypes::add(Node node) {
  nodes_.push_back(std::move(node));
  return static_cast<Id>(nodes_.size() - 1);
}

DeclaredTypes::Id DeclaredTypes::scalar(LaidType::Kind kind, CType type, bool isBool) {
  const std::uint64_t key = static_cast<std::uint64_t>(kind) << 32 | std::uint64_t{type.bits} << 8 |
                            (type.isSigned ? 4u : 0u) | (type.isPointer ? 2u : 0u) | (isBool ? 1u : 0u);
  if (const auto found = scalars_.find(key); found != scalars_.end()) return found->second;
  const LaidType laid = scalarLaidType(kind, type, isBool);
  Node node;
  node.kind = laid.kind;
  node.scalar = laid.scalar;
  node.isBool = laid.isBool;
  node.compilersDiffer = laid.compilersDiffer;
  node.size = laid.size;
  node.align = laid.align;
  const Id id = add(node);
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

DeclaredTypes::Id DeclaredTypes::foreign(const LaidType& type) {
  Node node;
  node.kind = type.kind;
  node.scalar = type.scalar;
  node.isBool = type.isBool;
  node.compilersDiffer = type.compilersDiffer;
  node.size = type.size;
  node.align = type.align;
  if (type.owner != nullptr) node.foreign = type;
  return add(node);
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
    node.foreign = of;
    node.foreign->align = of.size != 0 ? align : 0;
  } else if (node.foreign) {
    node.foreign->align = align;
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
  if (node.foreign) node.foreign->compilersDiffer = true;
  return add(std::move(node));
}

DeclaredTypes::Id DeclaredTypes::record(bool isUnion, std::string_view tag, Id elsewhere) {
  std::string key;
  if (!tag.empty()) {
    key = std::string(isUnion ? "union " : "struct ") + std::string(tag);
    if (const auto found = names_.find(key); found != names_.end()) return found->second;
  }
  Record record;
  record.isUnion = isUnion;
  record.hasTag = !tag.empty();
  record.elsewhere = elsewhere;
  records_.push_back(std::move(record));
  Node node;
  node.kind = LaidType::Kind::Record;
  node.record = static_cast<std::uint32_t>(records_.size() - 1);
  const Id id = add(node);
  if (!key.empty()) names_[key] = id;
  return id;
}

DeclaredTypes::Id DeclaredTypes::recordForBody(bool isUnion, std::string_view tag) {
  const Id id = record(isUnion, tag);
  if (!records_[nodes_[id].record].complete) return id;
  // A second body for the tag is an error in C; the later one is read as new.
  const std::string key = std::string(isUnion ? "union " : "struct ") + std::string(tag);
  names_.erase(key);
  return record(isUnion, tag);
}

void DeclaredTypes::addMember(Id record, std::string_view name, Id type, const FieldShape& attributes) {
  Record& into = records_[nodes_[record].record];
  const auto index = static_cast<std::uint32_t>(into.members.size());
  into.members.push_back({std::string(name), type, attributes, {}});
  if (!name.empty()) {
    into.names.emplace(name, index);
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
  const Record& inner = records_[node.record];
  for (const auto& entry : inner.names) into.names.emplace(entry.first, index);
  if (!inner.askedElsewhere.empty()) into.askedElsewhere.push_back(index);
}

void DeclaredTypes::complete(Id record, RecordShape shape) {
  const std::uint32_t index = nodes_[record].record;
  shape.isUnion = records_[index].isUnion;
  RecordLayout layout(shape);
  std::vector<Member>& members = records_[index].members;
  // A record without a named member: GCC makes it 0 bytes (or lays out its
  // unnamed bit-fields), MSVC refuses it.
  const bool named = std::any_of(members.begin(), members.end(), [](const Member& member) {
    return !member.name.empty() || !member.attributes.isBitField;
  });
  bool known = named;
  bool differ = !named || records_[index].compilersDiffer;
  for (std::size_t i = 0; i < members.size(); ++i) {
    Member& member = members[i];
    const LaidType type = laid(member.type);
    const Node& node = nodes_[member.type];
    differ = differ || type.compilersDiffer;
    FieldShape field = member.attributes;
    field.align = type.align;
    field.size = type.size;
    const bool flexible = node.kind == LaidType::Kind::Array && node.flexible;
    // A flexible array member only at the end of a structure, after
    // another member (GCC makes a `[0]` alone 0 bytes, MSVC refuses it).
    if (flexible && (i + 1 != members.size() || i == 0 || shape.isUnion || type.align == 0)) known = false;
    if (!flexible && (type.size == 0 || type.align == 0)) known = false;
    if (field.isBitField && (type.kind != LaidType::Kind::Integer || field.width > type.size * 8)) known = false;
    if (!known) continue;
    member.placement = layout.place(field);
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

void DeclaredTypes::name(std::string_view name, Id type) {
  // A typedef in a group whose condition has no value names a type of no
  // known layout: the compilers may not both declare it, or not alike
  // (`#if _MSC_VER ... #else ... #endif`), and the SDK table's type of that
  // name, if any, may be neither.
  if (doubtful_) type = foreign(LaidType{});
  const auto found = names_.find(name);
  if (found != names_.end()) {
    found->second = type;
  } else {
    names_.emplace(std::string(name), type);
  }
}

DeclaredTypes::Id DeclaredTypes::named(std::string_view name) const {
  const auto found = names_.find(name);
  return found == names_.end() ? kNone : found->second;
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
  if (node.foreign) return *node.foreign;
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
    const auto at = of.names.find(name);
    if (at == of.names.end()) return memberElsewhere(of, name, depth, found.offset);
    const Member& member = of.members[at->second];
    found.offset += member.placement.offset;
    if (!member.name.empty()) {
      found.isBitField = member.attributes.isBitField;
      found.bitOffset = member.placement.bitOffset;
      found.bitWidth = member.attributes.width;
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
      found->offset += offset + member.placement.offset;
      return found;
    }
  }
  return std::nullopt;
}

std::optional<LaidType> DeclaredTypes::elementOf(const LaidType& array) const {
  if (array.owner != this || array.ref >= nodes_.size()) return std::nullopt;
  const Node& node = nodes_[array.ref];
  if (node.kind != LaidType::Kind::Array) return std::nullopt;
  return laid(node.element);
}

}  // namespace tavrin::csemantics
