#include "csemantics/SdkRecordTypes.h"

#include <cstddef>
#include <string>
#include <utility>

#include "csemantics/TypeKeywords.h"

namespace tavrin::csemantics {
namespace {

// Records nested deeper than this in one another are not read: no record of
// the SDK comes near it, and a table that holds itself must still end.
constexpr int kMostNesting = 64;
// Parentheses in one spelling: `T (*(*)[2])(void)` has two.
constexpr int kMostDeclaratorNesting = 16;

LaidType pointerType() {
  LaidType type;
  type.kind = LaidType::Kind::Pointer;
  type.scalar = kPointer;
  type.size = 4;
  type.align = 4;
  return type;
}

LaidType functionType() {
  LaidType type;
  type.kind = LaidType::Kind::Function;
  return type;
}

// A spelling as the table writes it, cut into words (a name may hold dots:
// "union _LARGE_INTEGER.u"), numbers and single punctuators.
struct SpellingToken {
  enum class Kind : std::uint8_t { Word, Number, Punct, End };
  Kind kind = Kind::End;
  std::string_view text;

  [[nodiscard]] bool is(char c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == c; }
};

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::vector<SpellingToken> tokensOf(std::string_view text) {
  std::vector<SpellingToken> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    SpellingToken::Kind kind = SpellingToken::Kind::Punct;
    if (isWordByte(c)) {
      while (end < text.size() && isWordByte(text[end])) ++end;
      kind = c >= '0' && c <= '9' ? SpellingToken::Kind::Number : SpellingToken::Kind::Word;
    }
    tokens.push_back({kind, text.substr(i, end - i)});
    i = end;
  }
  return tokens;
}

// Reads one spelling: specifiers, then an abstract declarator, as chibicc
// reads a type name. `Named` gives the type of a name of the table
// (std::optional<LaidType>(std::string_view)); `ArrayOf` makes an array
// (LaidType(const LaidType&, std::uint64_t count), count 0 for `[]`).
//
// A name is asked for only where its type matters: `struct _X *` is a
// pointer whatever _X is, even a structure that the table does not lay
// out, and reading a pointer must not lay out what it points to (records
// point at each other: TYPEDESC and ARRAYDESC).
template <typename Named, typename ArrayOf>
class SpellingReader {
 public:
  SpellingReader(std::string_view text, const Named& named, const ArrayOf& arrayOf)
      : tokens_(tokensOf(text)), named_(named), arrayOf_(arrayOf) {}

  std::optional<LaidType> read() {
    std::optional<Partial> type = specifiers();
    if (type) type = declarator(*type, 0);
    if (!type || pos_ != tokens_.size()) return std::nullopt;
    return resolved(*type);
  }

 private:
  [[nodiscard]] const SpellingToken& peek(std::size_t ahead = 0) const {
    static const SpellingToken end;
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end;
  }

  // A type being read: a type, or the name of the specifiers, not asked for yet.
  struct Partial {
    LaidType type;
    bool isName = false;
  };

  std::optional<LaidType> resolved(const Partial& partial) const {
    if (!partial.isName) return partial.type;
    return named_(name_);
  }

  std::optional<Partial> specifiers() {
    unsigned sum = 0;
    while (peek().kind == SpellingToken::Kind::Word) {
      const std::string_view word = peek().text;
      if (isQualifier(word)) {
        ++pos_;
        continue;
      }
      if (word == "struct" || word == "union" || word == "enum") {
        if (sum != 0 || peek(1).kind != SpellingToken::Kind::Word) return std::nullopt;
        name_ = std::string(word) + " " + std::string(peek(1).text);
        sum += typeword::Other;
        pos_ += 2;
        continue;
      }
      if (const unsigned specifier = specifierOf(word); specifier != 0) {
        if (!mayAdd(sum, specifier)) return std::nullopt;
        sum += specifier;
        ++pos_;
        continue;
      }
      if (sum != 0) return std::nullopt;  // no declarator of a member's type has a name
      name_ = std::string(word);
      sum += typeword::Other;
      ++pos_;
    }
    if (sum == typeword::Other) return Partial{LaidType{}, true};
    const std::optional<BasicType> basic = basicTypeOf(sum);
    if (!basic) return std::nullopt;
    if (basic->kind == LaidType::Kind::Void) return Partial{LaidType{LaidType::Kind::Void}};
    return Partial{scalarLaidType(basic->kind, basic->type, basic->isBool)};
  }

  // Pointers, then a declarator in parentheses or the suffixes: the
  // suffixes after `(...)` make the type that the declarator inside applies to.
  std::optional<Partial> declarator(Partial type, int depth) {
    if (depth > kMostDeclaratorNesting) return std::nullopt;
    while (peek().is('*')) {
      ++pos_;
      while (peek().kind == SpellingToken::Kind::Word && isQualifier(peek().text)) ++pos_;
      type = Partial{pointerType()};
    }
    if (peek().is('(') && (peek(1).is('*') || peek(1).is('('))) {
      const std::size_t inner = pos_ + 1;
      const std::size_t close = matching(pos_);
      if (close == 0) return std::nullopt;
      pos_ = close + 1;
      std::optional<Partial> outer = suffixes(type);
      if (!outer) return std::nullopt;
      const std::size_t end = pos_;
      pos_ = inner;
      std::optional<Partial> result = declarator(*outer, depth + 1);
      if (!result || pos_ != close) return std::nullopt;
      pos_ = end;
      return result;
    }
    return suffixes(type);
  }

  // The `)` that matches the `(` at `open`, or 0.
  [[nodiscard]] std::size_t matching(std::size_t open) const {
    std::size_t level = 0;
    for (std::size_t i = open; i < tokens_.size(); ++i) {
      if (tokens_[i].is('(')) ++level;
      if (tokens_[i].is(')') && --level == 0) return i;
    }
    return 0;
  }

  // `(parameters)`: a function, whose parameters matter not; `[N]...`:
  // arrays, the first bound outermost; `[]` first: a flexible array. GCC's
  // `[0]` (which MSVC takes too, in a structure) is an array of no size,
  // whose elements still have their places.
  std::optional<Partial> suffixes(Partial type) {
    if (peek().is('(')) {
      const std::size_t close = matching(pos_);
      if (close == 0) return std::nullopt;
      pos_ = close + 1;
      return Partial{functionType()};
    }
    std::vector<std::uint64_t> bounds;
    while (peek().is('[')) {
      ++pos_;
      std::uint64_t bound = 0;
      if (peek().kind == SpellingToken::Kind::Number) {
        for (const char c : peek().text) {
          if (c < '0' || c > '9') return std::nullopt;
          bound = bound * 10 + static_cast<unsigned>(c - '0');
          if (bound > 0xFFFFFFFFu) return std::nullopt;
        }
        ++pos_;
      } else if (!bounds.empty()) {
        return std::nullopt;  // only the first bound may be left out
      }
      if (!peek().is(']')) return std::nullopt;
      ++pos_;
      bounds.push_back(bound);
    }
    if (bounds.empty()) return type;
    std::optional<LaidType> element = resolved(type);
    if (!element || element->kind == LaidType::Kind::Function || element->kind == LaidType::Kind::Void) {
      return std::nullopt;
    }
    for (auto bound = bounds.rbegin(); bound != bounds.rend(); ++bound) element = arrayOf_(*element, *bound);
    return Partial{*element};
  }

  std::vector<SpellingToken> tokens_;
  std::size_t pos_ = 0;
  std::string name_;  // the specifiers' typedef name or tag
  const Named& named_;
  const ArrayOf& arrayOf_;
};

}  // namespace

LaidType laidTypeOf(const SdkType& type) {
  const auto bits = static_cast<std::uint8_t>(type.size * 8);
  switch (type.kind) {
    case SdkTypeKind::Integer:
      if (type.size == 1 || type.size == 2 || type.size == 4 || type.size == 8) {
        return scalarLaidType(LaidType::Kind::Integer, CType{bits, type.isSigned});
      }
      break;
    case SdkTypeKind::Pointer:
    case SdkTypeKind::FunctionPointer:
    case SdkTypeKind::VoidPointer:
      if (type.size == 4) return pointerType();
      break;
    case SdkTypeKind::Floating:
      if (type.size == 4 || type.size == 8) return scalarLaidType(LaidType::Kind::Floating, CType{bits, true});
      if (type.size == 12) return scalarLaidType(LaidType::Kind::Floating, CType{kLongDoubleBits, true});
      break;
    case SdkTypeKind::Other:
      break;
  }
  // A function, an array, a record that the table does not lay out: its
  // size is known, its alignment not.
  LaidType other;
  other.size = type.size;
  return other;
}

TypeLookup::PointsTo SdkRecordTypes::pointsTo(std::string_view name) const {
  const SdkType* type = sdk_.findType(name);
  if (type == nullptr) return PointsTo::Unknown;
  if (type->kind == SdkTypeKind::FunctionPointer) return PointsTo::Function;
  if (type->kind == SdkTypeKind::VoidPointer) return PointsTo::Void;
  return PointsTo::Unknown;
}

std::optional<LaidType> SdkRecordTypes::findType(std::string_view name) const {
  if (const SdkRecord* record = sdk_.findRecord(name)) {
    const std::lock_guard lock(mutex_);
    return recordType(static_cast<std::size_t>(record - sdk_.records().data()));
  }
  if (const SdkType* type = sdk_.findType(name)) return laidTypeOf(*type);
  return std::nullopt;
}

std::optional<LaidMember> SdkRecordTypes::findMember(const LaidType& record, std::string_view name) const {
  if (record.owner != this || record.kind != LaidType::Kind::Record || record.ref >= sdk_.records().size()) {
    return std::nullopt;
  }
  const std::lock_guard lock(mutex_);
  if (recordType(record.ref).size == 0) return std::nullopt;
  const SdkMember* member = csemantics::findMember(sdk_.records()[record.ref], name);
  if (member == nullptr) return std::nullopt;
  LaidMember found;
  found.offset = member->offset;
  found.isBitField = member->bitWidth != 0;
  found.bitOffset = member->bitOffset;
  found.bitWidth = member->bitWidth;
  // Without a type that reads, the offset still is the compiler's.
  found.type = memberType(*member).value_or(LaidType{});
  return found;
}

std::optional<LaidType> SdkRecordTypes::elementOf(const LaidType& array) const {
  if (array.owner != this || array.kind != LaidType::Kind::Array) return std::nullopt;
  const std::lock_guard lock(mutex_);
  if (array.ref >= elements_.size()) return std::nullopt;
  return elements_[array.ref];
}

std::optional<LaidType> SdkRecordTypes::typeNamed(std::string_view name) const {
  if (const SdkRecord* record = sdk_.findRecord(name)) {
    return recordType(static_cast<std::size_t>(record - sdk_.records().data()));
  }
  if (const SdkType* type = sdk_.findType(name)) return laidTypeOf(*type);
  return std::nullopt;
}

LaidType SdkRecordTypes::recordType(std::size_t index) const {
  const SdkRecord& record = sdk_.records()[index];
  LaidType type;
  type.kind = LaidType::Kind::Record;
  type.owner = this;
  type.ref = static_cast<std::uint32_t>(index);
  State& state = states_[index];  // stays where it is while the map grows
  if (state == State::Unknown && depth_ < kMostNesting) {
    state = State::Busy;
    ++depth_;
    bool differ = false;
    for (const SdkMember& member : record.members) {
      const std::optional<LaidType> of = memberType(member);
      differ = differ || (of && of->compilersDiffer);
    }
    --depth_;
    state = differ ? State::Differ : State::Same;
  }
  switch (state) {
    case State::Same:
      type.size = record.size;
      type.align = record.alignment;
      break;
    case State::Differ:
      type.compilersDiffer = true;
      break;
    case State::Unknown:  // too deep to tell
    case State::Busy:     // a record that holds itself
      break;
  }
  return type;
}

std::optional<LaidType> SdkRecordTypes::spelled(std::string_view spelling) const {
  if (const auto found = spellings_.find(spelling); found != spellings_.end()) return found->second;
  const auto named = [this](std::string_view name) { return typeNamed(name); };
  const auto arrayOf = [this](const LaidType& element, std::uint64_t count) { return this->arrayOf(element, count); };
  std::optional<LaidType> type = SpellingReader(spelling, named, arrayOf).read();
  spellings_.emplace(spelling, type);
  return type;
}

std::optional<LaidType> SdkRecordTypes::memberType(const SdkMember& member) const {
  std::optional<LaidType> type = spelled(member.type);
  // A spelling read as another size than the compiler's is read wrong.
  if (!type || (!type->compilersDiffer && type->size != member.size)) return std::nullopt;
  return type;
}

LaidType SdkRecordTypes::arrayOf(const LaidType& element, std::uint64_t count) const {
  LaidType array;
  array.kind = LaidType::Kind::Array;
  array.compilersDiffer = element.compilersDiffer;
  array.align = element.align;
  // Unknown for `[]`, or when it does not fit the 32-bit size_t.
  std::uint64_t size = 0;
  if (count != 0 && !__builtin_mul_overflow(element.size, count, &size) && size <= 0xFFFFFFFFu) array.size = size;
  array.owner = this;
  array.ref = static_cast<std::uint32_t>(elements_.size());
  elements_.push_back(element);
  return array;
}

}  // namespace tavrin::csemantics
