#include "csemantics/ConstantEvaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csemantics/LiteralDecoder.h"
#include "csemantics/Phrases.h"
#include "csemantics/RecordLayout.h"
#include "csemantics/SdkRecordTypes.h"
#include "csemantics/TypeKeywords.h"

namespace tavrin::csemantics {
namespace {

// A type name of a cast, of sizeof or of _Alignof.
struct TypeName {
  enum class Kind : std::uint8_t { Integer, Pointer, Floating, Void, Other, Array, Function } kind = Kind::Integer;
  CType integer = kInt;
  bool isBool = false;
  bool compilersDiffer = false;  // long double, or made of it: GCC and MSVC lay it out differently
  std::uint64_t size = 0;        // bytes; 0 when unknown
  unsigned align = 0;            // bytes; 0 when unknown
  std::string spelling;
  // A type that a TypeLookup gave (a record, an array of the text's): what
  // its members and elements are is asked of it.
  std::optional<LaidType> laid;
};

// A type that a lookup gave, as a type name.
TypeName typeNameOf(const LaidType& laid) {
  TypeName type;
  switch (laid.kind) {
    case LaidType::Kind::Integer: type.kind = TypeName::Kind::Integer; break;
    case LaidType::Kind::Pointer: type.kind = TypeName::Kind::Pointer; break;
    case LaidType::Kind::Floating: type.kind = TypeName::Kind::Floating; break;
    case LaidType::Kind::Void: type.kind = TypeName::Kind::Void; break;
    case LaidType::Kind::Array: type.kind = TypeName::Kind::Array; break;
    case LaidType::Kind::Function: type.kind = TypeName::Kind::Function; break;
    case LaidType::Kind::Record:
    case LaidType::Kind::Other: type.kind = TypeName::Kind::Other; break;
  }
  type.integer = laid.kind == LaidType::Kind::Pointer ? kPointer : laid.scalar;
  type.isBool = laid.isBool;
  type.compilersDiffer = laid.compilersDiffer;
  type.size = laid.size;
  type.align = laid.align;
  type.laid = laid;
  return type;
}

bool isTypeKeyword(std::string_view word) {
  return isQualifier(word) || specifierOf(word) != 0 || word == "struct" || word == "union" || word == "enum";
}

// A basic type whose size is its alignment, as on i686-w64-mingw32.
TypeName basicType(TypeName::Kind kind, CType integer) {
  TypeName type;
  type.kind = kind;
  type.integer = integer;
  type.size = integer.bits / 8u;
  type.align = integer.bits / 8u;
  return type;
}

TypeName pointerType() { return basicType(TypeName::Kind::Pointer, kPointer); }

// The binding of each binary operator, loosest first; 0 for every other
// punctuator, and for every token that is none.
constexpr std::array<std::uint8_t, static_cast<std::size_t>(Punct::kCount)> kPrecedence = [] {
  std::array<std::uint8_t, static_cast<std::size_t>(Punct::kCount)> levels{};
  const auto set = [&](Punct op, std::uint8_t level) { levels[static_cast<std::size_t>(op)] = level; };
  set(Punct::PipePipe, 1);
  set(Punct::AmpAmp, 2);
  set(Punct::Pipe, 3);
  set(Punct::Caret, 4);
  set(Punct::Amp, 5);
  for (const Punct op : {Punct::Equal, Punct::NotEqual}) set(op, 6);
  for (const Punct op : {Punct::Less, Punct::Greater, Punct::LessEqual, Punct::GreaterEqual}) set(op, 7);
  for (const Punct op : {Punct::ShiftLeft, Punct::ShiftRight}) set(op, 8);
  for (const Punct op : {Punct::Plus, Punct::Minus}) set(op, 9);
  for (const Punct op : {Punct::Star, Punct::Slash, Punct::Percent}) set(op, 10);
  return levels;
}();

int precedence(const PpToken& token) { return kPrecedence[static_cast<std::size_t>(token.punctuator)]; }

bool isComparison(Punct op) {
  switch (op) {
    case Punct::Equal: case Punct::NotEqual: case Punct::Less:
    case Punct::Greater: case Punct::LessEqual: case Punct::GreaterEqual:
      return true;
    default:
      return false;
  }
}

CType promote(CType type) {
  if (type.isPointer) return type;
  return type.bits < 32 ? kInt : type;
}

// The usual arithmetic conversions, for integer types as wide as they are on
// 32-bit Windows (int and long alike).
CType common(CType a, CType b) {
  a = promote(a);
  b = promote(b);
  if (a == b) return a;
  if (a.isSigned == b.isSigned) return a.bits >= b.bits ? a : b;
  const CType unsignedType = a.isSigned ? b : a;
  const CType signedType = a.isSigned ? a : b;
  if (unsignedType.bits >= signedType.bits) return unsignedType;
  return signedType;
}

// The type of arithmetic on floating values: float with float, or float with
// an integer, stays float; a double makes double, a long double long double.
std::uint8_t floatingBits(const CValue& a, const CValue& b) {
  const auto bitsOf = [](const CValue& value) -> std::uint8_t {
    return value.kind == CValue::Kind::Floating ? value.type.bits : 32;
  };
  return std::max(bitsOf(a), bitsOf(b));
}

double toDouble(const CValue& value) {
  if (value.kind == CValue::Kind::Floating) return value.floating;
  return value.type.isSigned ? static_cast<double>(value.signedValue())
                             : static_cast<double>(value.bits);
}

bool truth(const CValue& value) {
  return value.kind == CValue::Kind::Floating ? value.floating != 0 : value.bits != 0;
}

bool startsOperand(const PpToken& token) {
  return token.kind == PpKind::Number || token.kind == PpKind::CharConstant ||
         token.kind == PpKind::StringLiteral || token.kind == PpKind::Identifier ||
         token.kind == PpKind::KnownValue || token.is(Punct::LeftParen) || token.is(Punct::Tilde) || token.is(Punct::Bang);
}

// The same type as a lookup would give it.
LaidType laidOf(const TypeName& type) {
  if (type.laid) return *type.laid;
  LaidType laid;
  switch (type.kind) {
    case TypeName::Kind::Integer: laid.kind = LaidType::Kind::Integer; break;
    case TypeName::Kind::Pointer: laid.kind = LaidType::Kind::Pointer; break;
    case TypeName::Kind::Floating: laid.kind = LaidType::Kind::Floating; break;
    case TypeName::Kind::Void: laid.kind = LaidType::Kind::Void; break;
    case TypeName::Kind::Array: laid.kind = LaidType::Kind::Array; break;
    case TypeName::Kind::Function: laid.kind = LaidType::Kind::Function; break;
    case TypeName::Kind::Other: laid.kind = LaidType::Kind::Other; break;
  }
  laid.scalar = type.integer;
  laid.isBool = type.isBool;
  laid.compilersDiffer = type.compilersDiffer;
  laid.size = type.size;
  laid.align = static_cast<std::uint32_t>(type.align);
  return laid;
}

// The records whose bodies stand in a type name of the expression itself,
// as the SDK's TYPE_ALIGNMENT writes one: `FIELD_OFFSET(struct { char x; t
// test; }, test)`. They live as long as the evaluation.
class LocalRecords final : public TypeLookup {
 public:
  struct Record {
    std::vector<std::pair<std::string, LaidMember>> members;
  };

  std::uint32_t add(Record record) {
    records_.push_back(std::move(record));
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  [[nodiscard]] std::optional<LaidType> findType(std::string_view) const override { return std::nullopt; }
  [[nodiscard]] std::optional<LaidMember> findMember(const LaidType& record, std::string_view name) const override {
    if (record.owner != this || record.ref >= records_.size()) return std::nullopt;
    for (const auto& [own, member] : records_[record.ref].members) {
      if (own == name) return member;
    }
    return std::nullopt;
  }
  [[nodiscard]] std::optional<LaidType> elementOf(const LaidType&) const override { return std::nullopt; }

 private:
  std::vector<Record> records_;
};

// What the walk evaluates: a definition's value, as the compiler computes
// it, or the condition of `#if`, as the preprocessor computes it (every
// integer intmax_t or uintmax_t, every identifier 0, no types, no floating
// values and no texts).
enum class Mode : std::uint8_t { Constant, Condition };

// The table that a condition sees: the preprocessor knows no types and no
// enumeration constants.
constexpr SdkTable kNoSdk({}, {}, {});

class Evaluator {
 public:
  Evaluator(const std::vector<PpToken>& tokens, const SdkTable& sdk, Mode mode,
            const EnumeratorLookup& enumerators = {}, const TypeLookup* types = nullptr,
            const KnownValueLookup& knownValues = {})
      : tokens_(tokens),
        sdk_(sdk),
        enumerators_(enumerators),
        types_(types),
        knownValues_(knownValues),
        condition_(mode == Mode::Condition) {
    // Without the text's types, the table's answer alone.
    if (types_ == nullptr && !condition_) types_ = &sdkTypes_.emplace(sdk);
  }

  Result<Evaluation> run() {
    if (tokens_.empty()) return NotEvaluated{phrase(Phrase::EmptyAfterExpansion)};
    Result<CValue> value = expression();
    if (!value) return value.failure();
    if (pos_ < tokens_.size()) return unexpected(tokens_[pos_]);
    return Evaluation{std::move(value.value()), overflow_};
  }

 private:
  class Nesting {
   public:
    explicit Nesting(int& depth) : depth_(++depth) {}
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    [[nodiscard]] bool tooDeep() const { return depth_ > 2 * kMaxNesting; }

   private:
    int& depth_;
  };

  const PpToken& peek(std::size_t ahead = 0) const {
    static const PpToken end;
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end;
  }

  static NotEvaluated unexpected(const PpToken& token) {
    if (token.kind == PpKind::End) return NotEvaluated{phrase(Phrase::ExpressionIncomplete)};
    if (token.kind == PpKind::Other) return NotEvaluated{phraseWith(Phrase::UnknownCharacter, token.text)};
    return NotEvaluated{phraseWith(Phrase::UnexpectedToken, token.text)};
  }

  // An arithmetic error: no value, unless C does not evaluate this operand.
  Result<CValue> arithmetic(Phrase reason, CValue placeholder) const {
    if (skip_ > 0) return placeholder;
    return NotEvaluated{phrase(reason)};
  }

  void noteOverflow() {
    if (skip_ == 0) overflow_ = true;
  }

  // The result of a comparison or of !, && and ||: int, or intmax_t in a
  // condition.
  CValue boolean(bool value) const { return CValue::integer(value ? 1 : 0, condition_ ? kLongLong : kInt); }

  // A comma is C's operator only where it is not evaluated (within sizeof,
  // or the unused side of &&, || and ?:): elsewhere the compiler takes no
  // constant expression, and a list such as `OBJ_iso,2L` has no one value.
  // The preprocessor takes commas anywhere.
  Result<CValue> expression() {
    Result<CValue> value = conditional();
    while (value && peek().is(Punct::Comma)) {
      if (skip_ == 0 && !condition_) return NotEvaluated{phraseWith(Phrase::NotInConstant, ",")};
      ++pos_;
      value = conditional();
    }
    return value;
  }

  Result<CValue> conditional() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
    Result<CValue> condition = binary(1);
    if (!condition || !peek().is(Punct::Question)) return condition;
    ++pos_;
    if (condition.value().kind == CValue::Kind::Text) return NotEvaluated{phrase(Phrase::TextOperand)};
    const bool chosen = truth(condition.value());
    if (!chosen) ++skip_;
    Result<CValue> first = expression();
    if (!chosen) --skip_;
    if (!first) return first;
    if (!peek().is(Punct::Colon)) return unexpected(peek());
    ++pos_;
    if (chosen) ++skip_;
    Result<CValue> second = conditional();
    if (chosen) --skip_;
    if (!second) return second;
    CValue& a = first.value();
    CValue& b = second.value();
    CValue& picked = chosen ? a : b;
    if (a.kind == CValue::Kind::Text || b.kind == CValue::Kind::Text) {
      if (a.kind != b.kind) return NotEvaluated{phrase(Phrase::TextOperand)};
      return std::move(picked);
    }
    if (a.kind == CValue::Kind::Floating || b.kind == CValue::Kind::Floating) {
      return CValue::real(toDouble(picked), floatingBits(a, b));
    }
    if (a.type.isPointer || b.type.isPointer) return CValue::integer(picked.bits, kPointer);
    return CValue::integer(picked.bits, common(a.type, b.type));
  }

  Result<CValue> binary(int minimum) {
    Result<CValue> left = unary();
    while (left) {
      const PpToken& op = peek();
      const int level = precedence(op);
      if (level == 0 || level < minimum) break;
      const Punct name = op.punctuator;
      ++pos_;
      if (name == Punct::AmpAmp || name == Punct::PipePipe) {
        if (left.value().kind == CValue::Kind::Text) return NotEvaluated{phrase(Phrase::TextOperand)};
        const bool leftTruth = truth(left.value());
        const bool decided = name == Punct::AmpAmp ? !leftTruth : leftTruth;
        if (decided) ++skip_;
        Result<CValue> right = binary(level + 1);
        if (decided) --skip_;
        if (!right) return right;
        if (right.value().kind == CValue::Kind::Text) return NotEvaluated{phrase(Phrase::TextOperand)};
        left = boolean(decided ? leftTruth : truth(right.value()));
        continue;
      }
      Result<CValue> right = binary(level + 1);
      if (!right) return right;
      left = apply(name, left.value(), right.value());
    }
    return left;
  }

  Result<CValue> apply(Punct op, const CValue& a, const CValue& b) {
    if (a.kind == CValue::Kind::Text || b.kind == CValue::Kind::Text) {
      return NotEvaluated{phrase(Phrase::TextOperand)};
    }
    if (a.type.isPointer || b.type.isPointer) {
      if (a.kind == CValue::Kind::Floating || b.kind == CValue::Kind::Floating || !isComparison(op)) {
        return NotEvaluated{phrase(Phrase::PointerOperand)};
      }
      return compare(op, a.bits & 0xFFFFFFFFu, b.bits & 0xFFFFFFFFu, false);
    }
    if (a.kind == CValue::Kind::Floating || b.kind == CValue::Kind::Floating) return applyFloating(op, a, b);
    if (op == Punct::ShiftLeft || op == Punct::ShiftRight) return shift(op, a, b);

    const CType type = common(a.type, b.type);
    const std::uint64_t x = normalizeBits(a.bits, type);
    const std::uint64_t y = normalizeBits(b.bits, type);
    const auto sx = static_cast<std::int64_t>(x);
    const auto sy = static_cast<std::int64_t>(y);
    if (isComparison(op)) return compare(op, x, y, type.isSigned);
    switch (op) {
      case Punct::Amp: return CValue::integer(x & y, type);
      case Punct::Pipe: return CValue::integer(x | y, type);
      case Punct::Caret: return CValue::integer(x ^ y, type);
      case Punct::Slash:
      case Punct::Percent: {
        const bool divide = op == Punct::Slash;
        if (y == 0) return arithmetic(Phrase::DivisionByZero, CValue::integer(0, type));
        if (!type.isSigned) return CValue::integer(divide ? x / y : x % y, type);
        if (sy == -1) {  // -x, without the undefined overflow of INT64_MIN / -1
          if (x == normalizeBits(std::uint64_t{1} << (type.bits - 1), type)) noteOverflow();
          return CValue::integer(divide ? 0 - x : 0, type);
        }
        return CValue::integer(static_cast<std::uint64_t>(divide ? sx / sy : sx % sy), type);
      }
      case Punct::Plus:
      case Punct::Minus:
      case Punct::Star: {
        const std::uint64_t result = op == Punct::Plus ? x + y : op == Punct::Minus ? x - y : x * y;
        const CValue value = CValue::integer(result, type);
        if (type.isSigned) {
          // The exact result in 64 bits, or overflow there; a 32-bit result must
          // also read back from its 32 bits.
          std::int64_t exact = 0;
          const bool overflow = op == Punct::Plus    ? __builtin_add_overflow(sx, sy, &exact)
                                : op == Punct::Minus ? __builtin_sub_overflow(sx, sy, &exact)
                                                     : __builtin_mul_overflow(sx, sy, &exact);
          if (overflow || exact != value.signedValue()) noteOverflow();
        }
        return value;
      }
      default:
        return NotEvaluated{phraseWith(Phrase::UnexpectedToken, kPunctSpellings[static_cast<std::size_t>(op)])};
    }
  }

  CValue compare(Punct op, std::uint64_t x, std::uint64_t y, bool isSigned) const {
    const auto sx = static_cast<std::int64_t>(x);
    const auto sy = static_cast<std::int64_t>(y);
    const bool less = isSigned ? sx < sy : x < y;
    const bool greater = isSigned ? sx > sy : x > y;
    switch (op) {
      case Punct::Equal: return boolean(x == y);
      case Punct::NotEqual: return boolean(x != y);
      case Punct::Less: return boolean(less);
      case Punct::Greater: return boolean(greater);
      case Punct::LessEqual: return boolean(!greater);
      default: return boolean(!less);  // >=
    }
  }

  Result<CValue> applyFloating(Punct op, const CValue& a, const CValue& b) const {
    const double x = toDouble(a);
    const double y = toDouble(b);
    const std::uint8_t bits = floatingBits(a, b);
    double result = 0;
    switch (op) {
      case Punct::Equal: return boolean(x == y);
      case Punct::NotEqual: return boolean(x != y);
      case Punct::Less: return boolean(x < y);
      case Punct::Greater: return boolean(x > y);
      case Punct::LessEqual: return boolean(x <= y);
      case Punct::GreaterEqual: return boolean(x >= y);
      case Punct::Plus: result = x + y; break;
      case Punct::Minus: result = x - y; break;
      case Punct::Star: result = x * y; break;
      case Punct::Slash:
        if (y == 0) return arithmetic(Phrase::DivisionByZero, CValue::real(0, bits));
        result = x / y;
        break;
      default:
        return NotEvaluated{phrase(Phrase::FloatingOperand)};
    }
    if (bits == 32) result = static_cast<double>(static_cast<float>(result));
    if (!std::isfinite(result)) return arithmetic(Phrase::NotFinite, CValue::real(0, bits));
    return CValue::real(result, bits);
  }

  Result<CValue> shift(Punct op, const CValue& a, const CValue& b) const {
    const CType type = promote(a.type);
    const std::uint64_t x = normalizeBits(a.bits, type);
    const CType countType = promote(b.type);
    const std::uint64_t count = normalizeBits(b.bits, countType);
    if ((countType.isSigned && static_cast<std::int64_t>(count) < 0) || count >= type.bits) {
      return arithmetic(Phrase::ShiftOutOfRange, CValue::integer(0, type));
    }
    if (op == Punct::ShiftLeft) return CValue::integer(x << count, type);
    if (type.isSigned) {
      return CValue::integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(x) >> count), type);
    }
    return CValue::integer(x >> count, type);
  }

  // ---- unary expressions, casts and sizeof ----

  bool isTypeStart(const PpToken& token) const {
    return token.kind == PpKind::Identifier &&
           (isTypeKeyword(token.text) || (types_ != nullptr && types_->findType(token.text)));
  }

  Result<CValue> unary() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
    const PpToken& token = peek();
    if (token.is(Punct::Minus) || token.is(Punct::Plus) || token.is(Punct::Tilde) || token.is(Punct::Bang)) {
      const Punct op = token.punctuator;
      ++pos_;
      Result<CValue> operand = unary();
      if (!operand) return operand;
      return applyUnary(op, operand.value());
    }
    // The preprocessor knows no types: `sizeof` and `int` are identifiers,
    // which are 0, and `(int)1` is 0 followed by 1.
    if (condition_) return primary();
    // An address is no number that a constant can hold, but for the
    // address of a member of a null pointer, which is the member's offset:
    // `&((T *)0)->member`, as FIELD_OFFSET has been written.
    if (token.is(Punct::Amp)) {
      ++pos_;
      if (std::optional<Result<MemberAt>> member = memberOfNull()) {
        if (!*member) return member->failure();
        if (member->value().isBitField) return NotEvaluated{phraseWith(Phrase::NotInConstant, "&")};
        return CValue::integer(member->value().offset, kPointer);
      }
      --pos_;
      return NotEvaluated{phraseWith(Phrase::NotInConstant, "&")};
    }
    if (token.kind == PpKind::Identifier && (token.text == "__builtin_offsetof" || token.text == "offsetof") &&
        peek(1).is(Punct::LeftParen)) {
      ++pos_;
      return offsetOf();
    }
    if (token.kind == PpKind::Identifier && token.text == "__extension__") {
      ++pos_;
      return unary();
    }
    if (token.kind == PpKind::Identifier && token.text == "sizeof") {
      ++pos_;
      return sizeOf();
    }
    if (token.kind == PpKind::Identifier &&
        (token.text == "_Alignof" || token.text == "__alignof__" || token.text == "__alignof")) {
      ++pos_;
      return alignOf();
    }
    if (token.is(Punct::LeftParen) && isTypeStart(peek(1))) {
      ++pos_;
      Result<TypeName> type = typeName();
      if (!type) return type.failure();
      Result<CValue> operand = unary();
      if (!operand) return operand;
      return cast(type.value(), operand.value());
    }
    if (token.is(Punct::LeftParen) && peek(1).kind == PpKind::Identifier) {
      // `(NAME)` before an operand, or `(NAME *)`: a cast to a type no one knows.
      std::size_t after = 2;
      while (peek(after).is(Punct::Star)) ++after;
      if (peek(after).is(Punct::RightParen) && (after > 2 || startsOperand(peek(after + 1)))) {
        return NotEvaluated{phraseWith(Phrase::UnknownType, peek(1).text)};
      }
    }
    return primary();
  }

  Result<CValue> applyUnary(Punct op, const CValue& value) {
    if (value.kind == CValue::Kind::Text) return NotEvaluated{phrase(Phrase::TextOperand)};
    if (op == Punct::Bang) return boolean(!truth(value));
    if (value.type.isPointer) return NotEvaluated{phrase(Phrase::PointerOperand)};
    if (value.kind == CValue::Kind::Floating) {
      if (op == Punct::Tilde) return NotEvaluated{phrase(Phrase::FloatingOperand)};
      return CValue::real(op == Punct::Minus ? -value.floating : value.floating, value.type.bits);
    }
    const CType type = promote(value.type);
    const std::uint64_t x = normalizeBits(value.bits, type);
    if (op == Punct::Plus) return CValue::integer(x, type);
    if (op == Punct::Tilde) return CValue::integer(~x, type);
    if (type.isSigned && x == normalizeBits(std::uint64_t{1} << (type.bits - 1), type)) noteOverflow();
    return CValue::integer(0 - x, type);
  }

  // A type name after its `(`, through the `)` that closes it: specifiers,
  // then an abstract declarator (pointers, arrays, functions).
  Result<TypeName> typeName() {
    const std::size_t start = pos_;
    Result<TypeName> type = specifiers();
    if (type) type = abstractDeclarator(std::move(type.value()));
    std::string spelling;
    for (std::size_t i = start; i < pos_ && i < tokens_.size(); ++i) {
      if (!spelling.empty()) spelling += ' ';
      spelling += tokens_[i].spelling();
    }
    if (!type) return type;
    if (!peek().is(Punct::RightParen)) {
      if (peek().kind == PpKind::End) return NotEvaluated{phrase(Phrase::ExpressionIncomplete)};
      return NotEvaluated{phraseWith(Phrase::UnknownType, spelling + " " + std::string(peek().spelling()))};
    }
    ++pos_;
    type.value().spelling = std::move(spelling);
    return type;
  }

  Result<TypeName> specifiers() {
    unsigned sum = 0;
    std::optional<LaidType> named;  // a typedef's name or a tag: the text's type, else the SDK's
    std::optional<TypeName> local;  // a record with its body, here
    bool enumTag = false;
    bool repeated = false;  // a keyword more often than C allows
    while (peek().kind == PpKind::Identifier) {
      const std::string_view word = peek().text;
      if (isQualifier(word)) {
        ++pos_;
        continue;
      }
      if ((word == "struct" || word == "union") && sum == 0 && peek(1).is(Punct::LeftBrace)) {
        ++pos_;
        Result<TypeName> record = recordBody(word == "union");
        if (!record) return record;
        local = std::move(record.value());
        sum += typeword::Other;
        continue;
      }
      if (word == "struct" || word == "union" || word == "enum") {
        if (sum != 0 || peek(1).kind != PpKind::Identifier) break;
        const std::string tag = std::string(word) + " " + std::string(peek(1).text);
        if (types_ != nullptr) named = types_->findType(tag);
        enumTag = word == "enum";
        sum += typeword::Other;
        pos_ += 2;
        continue;
      }
      if (const unsigned specifier = specifierOf(word); specifier != 0) {
        repeated = repeated || !mayAdd(sum, specifier);
        sum += specifier;
        ++pos_;
        continue;
      }
      // A typedef's name is a type only where no specifier came before it:
      // in `unsigned DWORD`, DWORD would be a declarator's name.
      if (sum != 0) break;
      if (types_ != nullptr) named = types_->findType(word);
      if (!named) break;
      sum += typeword::Other;
      ++pos_;
    }
    if (repeated) return NotEvaluated{phraseWith(Phrase::UnknownType, spellingBefore())};
    if (sum == typeword::Other) {
      if (local) return std::move(*local);
      if (named) return typeNameOf(*named);
      // An enumeration that no one declares is still an int; a structure or
      // union, a type of no known size.
      if (enumTag) return basicType(TypeName::Kind::Integer, kInt);
      TypeName type;
      type.kind = TypeName::Kind::Other;
      return type;
    }
    if (const std::optional<BasicType> basic = basicTypeOf(sum)) {
      using Kind = TypeName::Kind;
      if (basic->kind == LaidType::Kind::Void) {
        TypeName type;
        type.kind = Kind::Void;
        return type;
      }
      TypeName type = basicType(basic->kind == LaidType::Kind::Floating ? Kind::Floating : Kind::Integer, basic->type);
      type.isBool = basic->isBool;
      type.compilersDiffer = basic->type.bits == kLongDoubleBits;
      return type;
    }
    return NotEvaluated{phraseWith(Phrase::UnknownType, spellingBefore())};
  }

  // A structure's or union's body in a type name, after its `{`: members
  // of C's types, the SDK's and the text's, with pointers and arrays, laid
  // out as the compiler does with no `#pragma pack` in effect.
  Result<TypeName> recordBody(bool isUnion) {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
    const std::size_t start = pos_ - 1;
    ++pos_;  // {
    LocalRecords::Record record;
    RecordLayout layout(RecordShape{isUnion});
    while (!peek().is(Punct::RightBrace)) {
      if (peek().kind == PpKind::End) return NotEvaluated{phrase(Phrase::ExpressionIncomplete)};
      Result<TypeName> base = specifiers();
      if (!base) return base;
      while (true) {
        TypeName type = base.value();
        while (peek().is(Punct::Star)) {
          ++pos_;
          while (peek().kind == PpKind::Identifier && isQualifier(peek().text)) ++pos_;
          type = pointerType();
        }
        if (peek().kind != PpKind::Identifier) return unexpected(peek());
        std::string name(peek().text);
        ++pos_;
        Result<TypeName> full = typeSuffix(std::move(type));
        if (!full) return full;
        const TypeName& member = full.value();
        if (member.compilersDiffer) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, name)};
        if (member.size == 0 || member.align == 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, name)};
        const Placement placement = layout.place(FieldShape{member.size, member.align});
        LaidMember laid;
        laid.offset = placement.offset;
        laid.type = laidOf(member);
        record.members.emplace_back(std::move(name), laid);
        if (!peek().is(Punct::Comma)) break;
        ++pos_;
      }
      if (!peek().is(Punct::Semicolon)) return unexpected(peek());
      ++pos_;
    }
    ++pos_;  // }
    // An empty record is 0 bytes in GCC and refused by MSVC.
    if (record.members.empty()) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, spellingOf(start, pos_))};
    const RecordSize size = layout.finish();
    LaidType laid;
    laid.kind = LaidType::Kind::Record;
    laid.size = size.size;
    laid.align = size.align;
    laid.owner = &local_;
    laid.ref = local_.add(std::move(record));
    return typeNameOf(laid);
  }

  // The tokens from the `(` before the type name to here, for a reason.
  std::string spellingBefore() const {
    std::size_t start = pos_;
    while (start > 0 && !tokens_[start - 1].is(Punct::LeftParen)) --start;
    std::string spelling;
    for (std::size_t i = start; i < pos_; ++i) {
      if (!spelling.empty()) spelling += ' ';
      spelling += tokens_[i].spelling();
    }
    return spelling;
  }

  // Pointers, then a declarator in parentheses or suffixes: `*`, `(*)[4]`,
  // `*[4]`, `[2][3]`, `(*)(void)`. As chibicc reads it, the suffixes after a
  // parenthesized declarator make the type that the declarator inside then
  // applies to; the `)` that ends it is found by counting, so that nothing is
  // read twice. Each level of parentheses is one level of nesting.
  Result<TypeName> abstractDeclarator(TypeName type) {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
    while (peek().is(Punct::Star)) {
      ++pos_;
      while (peek().kind == PpKind::Identifier && isQualifier(peek().text)) ++pos_;
      type = pointerType();
    }
    const PpToken& after = peek(1);
    if (peek().is(Punct::LeftParen) &&
        (after.is(Punct::Star) || after.is(Punct::LeftParen) || after.is(Punct::LeftBracket))) {
      const std::size_t inner = pos_ + 1;
      const std::size_t close = matchingParenthesis(pos_);
      if (close == 0) return NotEvaluated{phrase(Phrase::ExpressionIncomplete)};
      pos_ = close + 1;
      Result<TypeName> outer = typeSuffix(std::move(type));
      if (!outer) return outer;
      const std::size_t end = pos_;
      pos_ = inner;
      Result<TypeName> result = abstractDeclarator(std::move(outer.value()));
      if (!result) return result;
      if (pos_ != close) return unexpected(peek());
      pos_ = end;
      return result;
    }
    return typeSuffix(std::move(type));
  }

  // The `)` that matches the `(` at `open`, or 0 when the tokens end first.
  std::size_t matchingParenthesis(std::size_t open) const {
    int level = 0;
    for (std::size_t i = open; i < tokens_.size(); ++i) {
      if (tokens_[i].is(Punct::LeftParen)) ++level;
      if (tokens_[i].is(Punct::RightParen) && --level == 0) return i;
    }
    return 0;
  }

  // `(parameters)`: a function, whose size C does not give; `[N]...`: arrays,
  // the first bound outermost.
  Result<TypeName> typeSuffix(TypeName type) {
    if (peek().is(Punct::LeftParen)) {
      const std::size_t close = matchingParenthesis(pos_);
      if (close == 0) return NotEvaluated{phrase(Phrase::ExpressionIncomplete)};
      pos_ = close + 1;
      TypeName function;
      function.kind = TypeName::Kind::Function;
      return function;
    }
    std::vector<std::uint64_t> bounds;  // 0: none given
    while (peek().is(Punct::LeftBracket)) {
      ++pos_;
      std::uint64_t bound = 0;
      if (!peek().is(Punct::RightBracket)) {
        Result<CValue> value = conditional();
        if (!value) return value.failure();
        const CValue& count = value.value();
        // No zero or negative bound: GCC takes [0] as an extension, MSVC does not.
        if (!count.isInteger() || count.type.isPointer || count.bits == 0 ||
            (count.type.isSigned && count.signedValue() < 0)) {
          return NotEvaluated{phraseWith(Phrase::UnknownSize, "[]")};
        }
        bound = count.bits;
      }
      if (!peek().is(Punct::RightBracket)) return unexpected(peek());
      ++pos_;
      bounds.push_back(bound);
    }
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
      TypeName array;
      array.kind = TypeName::Kind::Array;
      array.compilersDiffer = type.compilersDiffer;
      array.align = type.align;
      // Unknown when the element's size or the bound is, or when it does not
      // fit the 32-bit size_t.
      std::uint64_t size = 0;
      if (*it != 0 && !__builtin_mul_overflow(type.size, *it, &size) && size <= 0xFFFFFFFFu) array.size = size;
      if (type.kind == TypeName::Kind::Function) return NotEvaluated{phraseWith(Phrase::UnknownType, "[]")};
      type = std::move(array);
    }
    return type;
  }

  Result<CValue> cast(const TypeName& type, const CValue& value) const {
    if (value.kind == CValue::Kind::Text) return NotEvaluated{phrase(Phrase::TextOperand)};
    switch (type.kind) {
      case TypeName::Kind::Void:
      case TypeName::Kind::Other:
      case TypeName::Kind::Array:
      case TypeName::Kind::Function:
        return NotEvaluated{phraseWith(Phrase::CannotCastTo, type.spelling)};
      case TypeName::Kind::Floating: {
        double number = toDouble(value);
        if (type.integer.bits == 32) number = static_cast<double>(static_cast<float>(number));
        if (!std::isfinite(number)) return arithmetic(Phrase::NotFinite, CValue::real(0));
        return CValue::real(number, type.integer.bits);
      }
      case TypeName::Kind::Pointer:
        if (value.kind == CValue::Kind::Floating) {
          return NotEvaluated{phraseWith(Phrase::CannotCastTo, type.spelling)};
        }
        return CValue::integer(value.bits, kPointer);
      case TypeName::Kind::Integer:
        break;
    }
    if (type.isBool) return CValue::integer(truth(value) ? 1 : 0, type.integer);
    if (value.kind != CValue::Kind::Floating && value.type.isPointer && type.integer.bits > 32) {
      // GCC and MSVC sign-extend a 32-bit pointer made wider: (ULONG64)(HANDLE)-1 is all ones.
      const auto address = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.bits));
      return CValue::integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(address)),
                             type.integer);
    }
    if (value.kind != CValue::Kind::Floating) return CValue::integer(value.bits, type.integer);
    const double truncated = std::trunc(value.floating);
    const CType target = type.integer;
    const double low = target.isSigned ? -std::ldexp(1.0, target.bits - 1) : 0.0;
    const double high = std::ldexp(1.0, target.isSigned ? target.bits - 1 : target.bits);
    if (!(truncated >= low && truncated < high)) {
      return arithmetic(Phrase::FloatingOutOfRange, CValue::integer(0, target));
    }
    if (target.isSigned) {
      return CValue::integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated)), target);
    }
    return CValue::integer(static_cast<std::uint64_t>(truncated), target);
  }

  Result<CValue> sizeOf() {
    if (peek().is(Punct::LeftParen) && isTypeStart(peek(1))) {
      ++pos_;
      Result<TypeName> type = typeName();
      if (!type) return type.failure();
      if (type.value().compilersDiffer) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, type.value().spelling)};
      if (type.value().size == 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, type.value().spelling)};
      return CValue::integer(type.value().size, kUnsignedInt);
    }
    if (peek().is(Punct::LeftParen)) {
      if (std::optional<Result<MemberAt>> member = memberOfNull()) {
        if (!*member) return member->failure();
        const MemberAt& at = member->value();
        if (at.isBitField) return NotEvaluated{phraseWith(Phrase::UnknownSize, at.type.spelling)};
        if (at.type.compilersDiffer) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, at.type.spelling)};
        if (at.type.size == 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, at.type.spelling)};
        return CValue::integer(at.type.size, kUnsignedInt);
      }
    }
    ++skip_;  // the operand of sizeof is not evaluated
    Result<CValue> operand = unary();
    --skip_;
    if (!operand) return operand;
    const CValue& value = operand.value();
    if (value.kind == CValue::Kind::Text) {
      // An array of code units and the terminating zero. Beyond ASCII the
      // count of units depends on the compiler's character sets.
      for (const char c : value.text) {
        if (static_cast<unsigned char>(c) >= 0x80) return NotEvaluated{phrase(Phrase::TextOperand)};
      }
      return CValue::integer((value.text.size() + 1) * (value.type.bits / 8u), kUnsignedInt);
    }
    if (value.kind == CValue::Kind::Floating && value.type.bits == kLongDoubleBits) {
      return NotEvaluated{phraseWith(Phrase::CompilersDiffer, "sizeof(long double)")};
    }
    return CValue::integer(value.type.bits / 8u, kUnsignedInt);
  }

  // _Alignof(type) and GCC's __alignof__ and __alignof: the type's alignment
  // on i686-w64-mingw32, where each basic type is aligned to its size.
  Result<CValue> alignOf() {
    if (!peek().is(Punct::LeftParen) || !isTypeStart(peek(1))) return unexpected(peek());
    ++pos_;
    Result<TypeName> type = typeName();
    if (!type) return type.failure();
    if (type.value().compilersDiffer) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, type.value().spelling)};
    if (type.value().align == 0) return NotEvaluated{phraseWith(Phrase::UnknownAlignment, type.value().spelling)};
    return CValue::integer(type.value().align, kUnsignedInt);
  }

  // ---- members: offsetof and the members of a null pointer ----

  // A member reached through a path, and where it stands from the start of
  // the record the path began in.
  struct MemberAt {
    TypeName type;
    std::uint64_t offset = 0;
    bool isBitField = false;
  };

  std::string spellingOf(std::size_t begin, std::size_t end) const {
    std::string spelling;
    for (std::size_t i = begin; i < end && i < tokens_.size(); ++i) {
      if (!spelling.empty()) spelling += ' ';
      spelling += tokens_[i].spelling();
    }
    return spelling;
  }

  // The member `name` of what `at` reached, which must be a record that a
  // lookup laid out.
  Result<MemberAt> memberOf(const MemberAt& at, std::string_view name) const {
    const std::optional<LaidType>& record = at.type.laid;
    if (at.isBitField || !record || record->kind != LaidType::Kind::Record || record->owner == nullptr) {
      return NotEvaluated{phraseWith(Phrase::UnknownType, at.type.spelling)};
    }
    if (record->compilersDiffer) return NotEvaluated{phraseWith(Phrase::CompilersDiffer, at.type.spelling)};
    if (record->size == 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, at.type.spelling)};
    const std::optional<LaidMember> member = record->owner->findMember(*record, name);
    if (!member) return NotEvaluated{phraseWith(Phrase::UndefinedName, name)};
    MemberAt next;
    next.type = typeNameOf(member->type);
    next.type.spelling = std::string(name);
    next.offset = at.offset + member->offset;
    next.isBitField = member->isBitField;
    return next;
  }

  // A member designator from its first name: `name`, then `.sub` and
  // `[index]` steps, each one from the type the step before reached.
  Result<MemberAt> memberPath(const TypeName& record) {
    MemberAt at;
    at.type = record;
    bool named = false;
    while (true) {
      if (!named || peek().is(Punct::Dot)) {
        if (named) ++pos_;
        named = true;
        if (peek().kind != PpKind::Identifier) return unexpected(peek());
        Result<MemberAt> next = memberOf(at, peek().text);
        if (!next) return next;
        ++pos_;
        at = std::move(next.value());
        continue;
      }
      if (!peek().is(Punct::LeftBracket)) return at;
      ++pos_;
      Result<CValue> index = conditional();
      if (!index) return index.failure();
      if (!peek().is(Punct::RightBracket)) return unexpected(peek());
      ++pos_;
      const CValue& count = index.value();
      if (!count.isInteger() || count.type.isPointer) return NotEvaluated{phrase(Phrase::NotIntegerConstant)};
      const std::optional<LaidType>& array = at.type.laid;
      if (!array || array->kind != LaidType::Kind::Array || array->owner == nullptr) {
        return NotEvaluated{phraseWith(Phrase::UnexpectedToken, "[")};
      }
      const std::optional<LaidType> element = array->owner->elementOf(*array);
      if (!element || element->size == 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, at.type.spelling)};
      // An index past the bound is taken as written, as GCC takes it; one
      // before the start is no offset.
      if (count.type.isSigned && count.signedValue() < 0) return NotEvaluated{phraseWith(Phrase::UnknownSize, "[]")};
      std::uint64_t step = 0;
      if (__builtin_mul_overflow(element->size, count.bits, &step) || step > 0xFFFFFFFFu) {
        return NotEvaluated{phrase(Phrase::NumberTooLarge)};
      }
      const std::string spelling = at.type.spelling + "[]";
      at.offset += step;
      at.type = typeNameOf(*element);
      at.type.spelling = spelling;
    }
  }

  // `__builtin_offsetof(type, member-designator)`, after its name.
  Result<CValue> offsetOf() {
    ++pos_;  // (
    if (!isTypeStart(peek())) return unexpected(peek());
    const std::size_t start = pos_;
    Result<TypeName> type = specifiers();
    if (type) type = abstractDeclarator(std::move(type.value()));
    if (!type) return type.failure();
    type.value().spelling = spellingOf(start, pos_);
    if (!peek().is(Punct::Comma)) return unexpected(peek());
    ++pos_;
    Result<MemberAt> at = memberPath(type.value());
    if (!at) return at.failure();
    if (!peek().is(Punct::RightParen)) return unexpected(peek());
    ++pos_;
    // A bit-field has no address, so no offset in bytes either.
    if (at.value().isBitField) return NotEvaluated{phraseWith(Phrase::NotInConstant, at.value().type.spelling)};
    if (at.value().offset > 0xFFFFFFFFu) return NotEvaluated{phrase(Phrase::NumberTooLarge)};
    return CValue::integer(at.value().offset, kUnsignedInt);
  }

  // `((T *)0)->path`, with parentheses around the null pointer and around
  // the whole as the SDK's macros write them: the member, and where it
  // stands in a T at address 0. Null, with nothing read, for any other shape.
  std::optional<Result<MemberAt>> memberOfNull() {
    const std::size_t start = pos_;
    const auto otherShape = [&]() -> std::optional<Result<MemberAt>> {
      pos_ = start;
      return std::nullopt;
    };
    std::size_t open = 0;
    while (peek().is(Punct::LeftParen) && !isTypeStart(peek(1))) {
      ++open;
      ++pos_;
    }
    if (!peek().is(Punct::LeftParen) || !isTypeStart(peek(1))) return otherShape();
    ++pos_;
    const std::size_t typeStart = pos_;
    Result<TypeName> type = specifiers();
    if (!type || !peek().is(Punct::Star) || !peek(1).is(Punct::RightParen)) return otherShape();
    type.value().spelling = spellingOf(typeStart, pos_);
    pos_ += 2;
    if (peek().kind != PpKind::Number || peek().text != "0") return otherShape();
    ++pos_;
    while (open > 0 && peek().is(Punct::RightParen)) {
      --open;
      ++pos_;
    }
    if (!peek().is(Punct::Arrow)) return otherShape();
    ++pos_;
    Result<MemberAt> at = memberPath(type.value());
    if (!at) return at;
    for (; open > 0; --open) {
      if (!peek().is(Punct::RightParen)) return Result<MemberAt>(unexpected(peek()));
      ++pos_;
    }
    return at;
  }

  // ---- primary expressions ----

  Result<CValue> primary() {
    const PpToken& token = peek();
    switch (token.kind) {
      case PpKind::Number: {
        ++pos_;
        if (condition_) return conditionNumber(token);
        return constantNumber(token);
      }
      case PpKind::CharConstant: {
        if (token.unterminated) return NotEvaluated{phrase(Phrase::UnterminatedChar)};
        // u8'a' is C23's; before it, GCC reads the identifier u8 and then 'a'.
        if (condition_ && token.text.starts_with("u8")) return unexpected(token);
        ++pos_;
        Result<CValue> character = decodeCharacter(token.text);
        // In a condition the character's value, as its own type gives it, becomes an intmax_t.
        if (character && condition_) character.value().type = kLongLong;
        return character;
      }
      case PpKind::StringLiteral: {
        if (condition_) return unexpected(token);
        Text text;
        // A piece without a prefix takes the others'; two different
        // prefixes (u8 and U, L and u) are refused by GCC and MSVC alike.
        std::string_view prefix;
        std::uint8_t unitBits = 8;
        while (peek().kind == PpKind::StringLiteral) {
          if (peek().unterminated) return NotEvaluated{phrase(Phrase::UnterminatedString)};
          const std::string_view own = literalPrefix(peek().text);
          if (!own.empty() && !prefix.empty() && own != prefix) return unexpected(peek());
          if (!own.empty()) prefix = own;
          unitBits = std::max(unitBits, literalUnitBits(peek().text));
          Result<Text> piece = decodeString(peek().text);
          if (!piece) return piece.failure();
          text += piece.value();
          ++pos_;
        }
        CValue value = CValue::textValue(std::move(text));
        value.type.bits = unitBits;
        return value;
      }
      case PpKind::Identifier: {
        if (condition_) {  // every identifier left after expansion, keywords included
          ++pos_;
          return CValue::integer(0, kLongLong);
        }
        if (enumerators_) {
          if (std::optional<CValue> value = enumerators_(token.text)) {
            ++pos_;
            return std::move(*value);
          }
        }
        if (const SdkEnumerator* enumerator = sdk_.findEnumerator(token.text)) {
          ++pos_;
          const auto value = static_cast<std::uint64_t>(enumerator->value);
          if (enumerator->value >= std::numeric_limits<std::int32_t>::min() &&
              enumerator->value <= std::numeric_limits<std::int32_t>::max()) {
            return CValue::integer(value, kInt);
          }
          if (enumerator->value >= 0 && enumerator->value <= 0xFFFFFFFFll) {
            return CValue::integer(value, kUnsignedInt);
          }
          return CValue::integer(value, kLongLong);
        }
        if (isTypeStart(token)) return unexpected(token);
        return NotEvaluated{phraseWith(Phrase::UndefinedName, token.text)};
      }
      case PpKind::KnownValue: {
        std::optional<Evaluation> known = knownValues_ ? knownValues_(token.text) : std::nullopt;
        if (!known) return NotEvaluated{phraseWith(Phrase::UndefinedName, token.text)};
        ++pos_;
        if (known->signedOverflow) noteOverflow();
        return std::move(known->value);
      }
      case PpKind::Punctuator:
        if (token.is(Punct::LeftParen)) {
          ++pos_;
          Result<CValue> inner = expression();
          if (!inner) return inner;
          if (!peek().is(Punct::RightParen)) return unexpected(peek());
          ++pos_;
          return inner;
        }
        return unexpected(token);
      default:
        return unexpected(token);
    }
  }

  // A number in a definition. A decimal without u too large for long long
  // has no type in C, and the compilers differ: GCC makes it long long
  // (9223372036854775808 > 0 is 0), MSVC unsigned long long.
  Result<CValue> constantNumber(const PpToken& token) const {
    Result<CValue> decoded = decodeNumber(token.text);
    if (!decoded || !decoded.value().isInteger() || decoded.value().type != kUnsignedLongLong) return decoded;
    const std::string_view text = token.text;
    const bool decimal = text[0] != '0';
    if (decimal && text.find_first_of("uU") == std::string_view::npos &&
        decoded.value().bits > 0x7FFFFFFFFFFFFFFFu) {
      if (skip_ > 0) return decoded;  // only its type matters, and both make it 8 bytes
      return NotEvaluated{phraseWith(Phrase::CompilersDiffer, text)};
    }
    return decoded;
  }

  // An integer literal in a condition: intmax_t, or uintmax_t with a u suffix
  // or a value beyond intmax_t. No floating literal, and none of Microsoft's
  // sized suffixes, which GCC's preprocessor refuses.
  Result<CValue> conditionNumber(const PpToken& token) const {
    Result<CValue> decoded = decodeNumber(token.text);
    if (!decoded) return decoded;
    if (!decoded.value().isInteger()) return unexpected(token);
    // No digit of any base is an i or a u, and every suffix is after the digits.
    const std::string_view text = token.text;
    if (text.find_first_of("iI") != std::string_view::npos) {
      return NotEvaluated{phraseWith(Phrase::InvalidSuffix, text)};
    }
    const std::uint64_t bits = decoded.value().bits;  // zero-extended when unsigned
    const bool isUnsigned = text.find_first_of("uU") != std::string_view::npos ||
                            (!decoded.value().type.isSigned && bits > 0x7FFFFFFFFFFFFFFFu);
    return CValue::integer(bits, isUnsigned ? kUnsignedLongLong : kLongLong);
  }

  const std::vector<PpToken>& tokens_;
  const SdkTable& sdk_;
  const EnumeratorLookup& enumerators_;
  std::optional<SdkRecordTypes> sdkTypes_;
  const TypeLookup* types_;
  LocalRecords local_;
  const KnownValueLookup& knownValues_;
  const bool condition_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int skip_ = 0;
  bool overflow_ = false;
};

}  // namespace

Result<Evaluation> evaluateConstant(const std::vector<PpToken>& tokens, const SdkTable& sdk,
                                    const EnumeratorLookup& enumerators, const TypeLookup* types,
                                    const KnownValueLookup& knownValues) {
  return Evaluator(tokens, sdk, Mode::Constant, enumerators, types, knownValues).run();
}

Result<bool> evaluateCondition(const std::vector<PpToken>& tokens) {
  Result<Evaluation> result = Evaluator(tokens, kNoSdk, Mode::Condition).run();
  if (!result) return result.failure();
  return result.value().value.bits != 0;
}

}  // namespace tavrin::csemantics
