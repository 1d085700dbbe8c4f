#include "csemantics/DeclarationReader.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "csemantics/ConstantEvaluator.h"
#include "csemantics/SdkTable.h"
#include "csemantics/TypeKeywords.h"

namespace tavrin::csemantics {
namespace {

bool isWord(const PpToken& token, std::string_view word) {
  return token.kind == PpKind::Identifier && token.text == word;
}

bool isAttributeWord(std::string_view word) {
  return word == "__attribute__" || word == "__attribute" || word == "__declspec" || word == "_Alignas" ||
         word == "__asm__" || word == "__asm" || word == "asm";
}

// Words of a declaration that say nothing about a layout: storage classes,
// function specifiers, calling conventions and the compilers' markers.
bool isIgnoredWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "extern", "static", "auto", "register", "inline", "__inline", "__inline__", "__forceinline",
      "_Noreturn", "__extension__", "_Thread_local", "__thread", "__cdecl", "_cdecl", "__stdcall",
      "_stdcall", "__fastcall", "_fastcall", "__thiscall", "__vectorcall", "__pascal", "__restrict",
  };
  return isQualifier(word) || std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

bool isKeyword(std::string_view word) {
  return word == "typedef" || word == "struct" || word == "union" || word == "enum" || specifierOf(word) != 0 ||
         isIgnoredWord(word) || isAttributeWord(word);
}

// The calling convention that a keyword or an attribute's name asks for.
std::optional<CallingConvention> conventionOf(std::string_view word) {
  static constexpr std::pair<std::string_view, CallingConvention> kWords[] = {
      {"__stdcall", CallingConvention::Stdcall},    {"_stdcall", CallingConvention::Stdcall},
      {"stdcall", CallingConvention::Stdcall},      {"__stdcall__", CallingConvention::Stdcall},
      {"__cdecl", CallingConvention::Cdecl},        {"_cdecl", CallingConvention::Cdecl},
      {"cdecl", CallingConvention::Cdecl},          {"__cdecl__", CallingConvention::Cdecl},
      {"__fastcall", CallingConvention::Other},     {"_fastcall", CallingConvention::Other},
      {"fastcall", CallingConvention::Other},       {"__fastcall__", CallingConvention::Other},
      {"__thiscall", CallingConvention::Other},     {"thiscall", CallingConvention::Other},
      {"__thiscall__", CallingConvention::Other},   {"__vectorcall", CallingConvention::Other},
      {"vectorcall", CallingConvention::Other},     {"__vectorcall__", CallingConvention::Other},
      {"__pascal", CallingConvention::Other},
  };
  for (const auto& [name, convention] : kWords) {
    if (name == word) return convention;
  }
  return std::nullopt;
}

// What attributes ask of a layout, and of a function's call.
struct Attributes {
  bool packed = false;
  std::uint32_t aligned = 0;  // the largest `aligned(n)` asked
  bool declspecAlign = false;  // `__declspec(align(n))`: MSVC honours it, GCC does not
  std::optional<CallingConvention> convention;  // the last one asked

  void merge(const Attributes& other) {
    packed = packed || other.packed;
    aligned = std::max(aligned, other.aligned);
    declspecAlign = declspecAlign || other.declspecAlign;
    if (other.convention) convention = other.convention;
  }
};

// Whether a pointer to the type named `name` points to wide characters.
bool isWideCharacterName(std::string_view name) {
  return name == "WCHAR" || name == "wchar_t" || name == "OLECHAR" || name == "__wchar_t";
}

bool isOpening(const PpToken& token) {
  return token.is(Punct::LeftParen) || token.is(Punct::LeftBracket) || token.is(Punct::LeftBrace);
}

// Tokens as a C type is written: one space between words, none inside
// brackets or before a comma.
std::string spellTokens(const PpToken* begin, const PpToken* end) {
  std::string out;
  const PpToken* before = nullptr;
  for (const PpToken* token = begin; token != end; ++token) {
    const bool tight = token->is(Punct::RightParen) || token->is(Punct::RightBracket) || token->is(Punct::Comma) ||
                       token->is(Punct::LeftBracket) ||
                       (before != nullptr && (before->is(Punct::LeftParen) || before->is(Punct::LeftBracket) ||
                                              (before->is(Punct::Star) && token->is(Punct::Star))));
    if (!out.empty() && !tight) out += ' ';
    out += token->spelling();
    before = token;
  }
  return out;
}

// The largest alignment GCC gives `aligned` without a value on this target.
constexpr std::uint32_t kBiggestAlignment = 16;

}  // namespace

// Reads the expanded tokens of one or more declarations into the table. It
// recurses for nested records and declarators in parentheses, at most
// kMaxNesting levels; a `)`, `]` or `}` is found by a table of matches made
// once, so that nothing is scanned twice.
class DeclarationParser {
 public:
  DeclarationParser(DeclarationReader& reader, const std::vector<PpToken>& tokens)
      : reader_(reader), types_(*reader.types_), tokens_(tokens), match_(tokens.size(), 0) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const PpToken& token = tokens[i];
      if (token.is(Punct::LeftParen) || token.is(Punct::LeftBracket) || token.is(Punct::LeftBrace)) {
        open.push_back(i);
      } else if (token.is(Punct::RightParen) || token.is(Punct::RightBracket) || token.is(Punct::RightBrace)) {
        if (open.empty()) {
          balanced_ = false;
          continue;
        }
        match_[open.back()] = i;
        open.pop_back();
      }
    }
    balanced_ = balanced_ && open.empty();
  }

  // Every declaration of the tokens; false at the first one the grammar does
  // not take.
  bool read() {
    if (!balanced_) return false;
    while (pos_ < tokens_.size()) {
      if (!declaration()) return false;
    }
    return true;
  }

 private:
  using Id = DeclaredTypes::Id;
  static constexpr Id kNone = DeclaredTypes::kNone;

  struct Specifiers {
    bool isTypedef = false;
    Id type = kNone;
    bool recordBody = false;  // a structure or union with its body
    Attributes attributes;
    // While functions are kept: the typedef name or tag that named the
    // type, and where a typedef name names a pointer, what it points to.
    std::string_view name;
    Id pointee = kNone;
    std::string_view pointeeName;
  };
  // A parameter while its function is read: its texts are copied to the
  // functions' arena once the function is kept.
  struct ParameterDraft {
    FunctionParameter kept;  // all but its texts
    std::string_view name;   // in the tokens read
  };
  struct Declarator {
    std::string_view name;
    Id type = kNone;
    Attributes attributes;
    // While functions are kept: how the type is derived last (which
    // decides what is declared: a function, a pointer...), what a pointer
    // points to or an array holds, and the name that gave that type.
    enum class Outer : std::uint8_t { None, Pointer, Array, Function };
    Outer outer = Outer::None;
    bool derived = false;  // the specifiers' type is derived: baseName no longer names it
    std::string_view baseName;
    Id pointee = kNone;
    std::string_view pointeeName;
    std::size_t nameToken = 0;  // the name's index in the tokens
    // Function: what it returns and its parameters, with the tokens each
    // stands in (first and last).
    Id returns = kNone;
    std::vector<ParameterDraft> parameters;
    std::vector<std::pair<std::size_t, std::size_t>> parameterTokens;
    bool variadic = false;
    bool parametersUnread = false;

    void startFrom(const Specifiers& specifiers) {
      baseName = specifiers.name;
      pointee = specifiers.pointee;
      pointeeName = specifiers.pointeeName;
    }
  };

  [[nodiscard]] bool tracking() const { return reader_.functions_ != nullptr; }

  const PpToken& peek(std::size_t ahead = 0) const {
    static const PpToken end;
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end;
  }
  bool at(Punct which) const { return peek().is(which); }

  bool declaration() {
    while (isWord(peek(), "_Pragma") || isWord(peek(), "__pragma")) {
      if (!operatorPragma()) return false;
    }
    if (pos_ == tokens_.size()) return true;
    if (isWord(peek(), "_Static_assert") || isWord(peek(), "static_assert")) {
      if (!peek(1).is(Punct::LeftParen)) return false;
      pos_ = match_[pos_ + 1] + 1;
      return expectEnd();
    }
    Specifiers specifiers;
    if (!declarationSpecifiers(specifiers, 0)) return false;
    if (at(Punct::Semicolon)) {
      ++pos_;
      return true;
    }
    while (true) {
      Declarator declarator;
      declarator.startFrom(specifiers);
      if (!readDeclarator(specifiers.type, declarator, 0)) return false;
      if (specifiers.isTypedef) {
        if (declarator.name.empty()) return false;
        Attributes attributes = specifiers.attributes;
        attributes.merge(declarator.attributes);
        Id type = declarator.type;
        if (attributes.declspecAlign) type = types_.compilersDiffer(type);
        // On a typedef, `aligned` sets the alignment: it may lower it too.
        if (attributes.aligned != 0) type = types_.withAlignment(type, attributes.aligned);
        types_.name(declarator.name, type);
        if (specifiers.recordBody && type == specifiers.type) keepTypedefName(type, declarator.name);
        if (tracking()) rememberTypedef(declarator);
      } else if (declarator.outer == Declarator::Outer::Function && !declarator.name.empty() &&
                 reader_.keepingFunctions()) {
        keepFunction(specifiers, declarator);
      }
      if (at(Punct::Assign)) {
        // An initializer, to the `,` or `;` after it.
        ++pos_;
        while (pos_ < tokens_.size() && !at(Punct::Comma) && !at(Punct::Semicolon)) skipOne();
      }
      if (at(Punct::Comma)) {
        ++pos_;
        continue;
      }
      return expectEnd();
    }
  }

  // `_Pragma("...")` or `__pragma(...)`: a packing that is not followed
  // here makes every layout after it doubtful.
  bool operatorPragma() {
    if (!peek(1).is(Punct::LeftParen)) return false;
    const std::size_t close = match_[pos_ + 1];
    for (std::size_t i = pos_ + 2; i < close; ++i) {
      if (tokens_[i].text.find("pack") != std::string_view::npos) {
        reader_.packDoubtful_ = true;
        types_.setDoubtful(true);
      }
    }
    pos_ = close + 1;
    return true;
  }

  // The records kept for what is made of them besides their layouts
  // (DeclarationReader::keepRecords), or null.
  std::vector<RecordOfText>* kept() const { return reader_.records_; }

  // Where `token` stands in the text whose records are kept.
  std::size_t placeOf(const PpToken& token) const {
    const std::string_view text = reader_.recordsText_;
    const char* at = token.text.data();
    if (at == nullptr || at < text.data() || at >= text.data() + text.size()) return RecordOfText::kNoPlace;
    return static_cast<std::size_t>(at - text.data());
  }

  // The tokens [begin, end) as C writes them, but `skip` ("struct _X *", "[32]").
  std::string spell(std::size_t begin, std::size_t end, std::size_t skip = SIZE_MAX) const {
    std::vector<PpToken> kept;
    for (std::size_t i = begin; i < end && i < tokens_.size(); ++i) {
      if (i != skip) kept.push_back(tokens_[i]);
    }
    return spellTokens(kept.data(), kept.data() + kept.size());
  }

  void keepTypedefName(Id type, std::string_view name) {
    std::vector<RecordOfText>* records = kept();
    if (records == nullptr || records->empty() || records->back().type != type) return;
    records->back().typedefNames.emplace_back(name);
  }

  bool expectEnd() {
    if (!at(Punct::Semicolon)) return false;
    ++pos_;
    return true;
  }

  // One token, or a whole group in parentheses, brackets or braces.
  void skipOne() {
    if (at(Punct::LeftParen) || at(Punct::LeftBracket) || at(Punct::LeftBrace)) {
      pos_ = match_[pos_] + 1;
    } else {
      ++pos_;
    }
  }

  // `__attribute__((...))`, `__declspec(...)`, `_Alignas(...)` and asm
  // labels at `pos_`, as many as stand there; false if one is malformed.
  bool attributes(Attributes& into) {
    while (peek().kind == PpKind::Identifier && isAttributeWord(peek().text)) {
      const std::string_view word = peek().text;
      if (!peek(1).is(Punct::LeftParen)) return false;
      const std::size_t open = pos_ + 1;
      const std::size_t close = match_[open];
      if (word == "__attribute__" || word == "__attribute") {
        if (!gccAttributes(open, close, into)) return false;
      } else if (word == "__declspec") {
        for (std::size_t i = open + 1; i < close; ++i) {
          if (isWord(tokens_[i], "align") || isWord(tokens_[i], "__align__")) into.declspecAlign = true;
        }
      } else if (word == "_Alignas") {
        const std::optional<std::uint32_t> value = alignment(open + 1, close);
        if (!value) return false;
        into.aligned = std::max(into.aligned, *value);
      }
      pos_ = close + 1;
    }
    return true;
  }

  // The list of `__attribute__((a, b(x), ...))` between `open` and `close`.
  bool gccAttributes(std::size_t open, std::size_t close, Attributes& into) {
    if (!tokens_[open + 1].is(Punct::LeftParen) || match_[open + 1] + 1 != close) return false;
    const std::size_t end = match_[open + 1];
    for (std::size_t i = open + 2; i < end;) {
      if (tokens_[i].is(Punct::Comma)) {
        ++i;
        continue;
      }
      if (tokens_[i].kind != PpKind::Identifier) return false;
      const std::string_view name = tokens_[i].text;
      const bool hasArguments = i + 1 < end && tokens_[i + 1].is(Punct::LeftParen);
      const std::size_t after = hasArguments ? match_[i + 1] + 1 : i + 1;
      if (name == "packed" || name == "__packed__") into.packed = true;
      if (tracking()) {
        if (const std::optional<CallingConvention> convention = conventionOf(name)) into.convention = convention;
      }
      if (name == "aligned" || name == "__aligned__") {
        std::uint32_t value = kBiggestAlignment;
        if (hasArguments) {
          const std::optional<std::uint32_t> given = alignment(i + 2, after - 1);
          if (!given) return false;
          value = *given;
        }
        into.aligned = std::max(into.aligned, value);
      }
      i = after;
    }
    return true;
  }

  // An alignment's value: a power of two.
  std::optional<std::uint32_t> alignment(std::size_t begin, std::size_t end) {
    const std::optional<std::uint64_t> value = constant(begin, end);
    if (!value || *value == 0 || *value > (1u << 28) || (*value & (*value - 1)) != 0) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }

  // The value of the tokens [begin, end) as a non-negative integer.
  std::optional<std::uint64_t> constant(std::size_t begin, std::size_t end) {
    if (begin >= end) return std::nullopt;
    const std::vector<PpToken> expression(tokens_.begin() + static_cast<std::ptrdiff_t>(begin),
                                          tokens_.begin() + static_cast<std::ptrdiff_t>(end));
    const Result<CValue> value = reader_.handler_->evaluate(expression);
    if (!value || !value.value().isInteger() || value.value().type.isPointer) return std::nullopt;
    if (value.value().type.isSigned && value.value().signedValue() < 0) return std::nullopt;
    return value.value().bits;
  }

  bool declarationSpecifiers(Specifiers& specifiers, int depth) {
    unsigned sum = 0;
    bool repeated = false;
    Id named = kNone;
    while (peek().kind == PpKind::Identifier) {
      const std::string_view word = peek().text;
      if (word == "typedef") {
        specifiers.isTypedef = true;
        ++pos_;
      } else if (word == "_Pragma" || word == "__pragma") {
        if (!operatorPragma()) return false;
      } else if (isAttributeWord(word)) {
        if (!attributes(specifiers.attributes)) return false;
      } else if (isIgnoredWord(word)) {
        if (const std::optional<CallingConvention> convention = tracking() ? conventionOf(word) : std::nullopt) {
          specifiers.attributes.convention = convention;
        }
        ++pos_;
      } else if (word == "struct" || word == "union") {
        if (sum != 0) return false;
        named = record(word == "union", specifiers, depth);
        if (named == kNone) return false;
        sum += typeword::Other;
      } else if (word == "enum") {
        if (sum != 0) return false;
        named = enumeration();
        if (named == kNone) return false;
        sum += typeword::Other;
      } else if (const unsigned specifier = specifierOf(word); specifier != 0) {
        repeated = repeated || !mayAdd(sum, specifier);
        sum += specifier;
        ++pos_;
      } else {
        // A typedef's name is a type only where no specifier came before it.
        if (sum != 0) break;
        named = typedefNamed(word);
        if (named == kNone) {
          // A name that nothing read declares, where a declaration's type
          // stands (`T *p;`, `T (*f)(void);`, `T x;`): no macro, so a type
          // of a header not read. A pointer to it has a pointer's layout;
          // it has none of its own.
          const PpToken& after = peek(1);
          if (!(after.kind == PpKind::Identifier || after.is("*") || after.is("("))) break;
          named = types_.foreign(LaidType{});
        } else if (tracking()) {
          specifiers.name = word;
          pointeeOfName(word, named, specifiers);
        }
        sum += typeword::Other;
        ++pos_;
      }
    }
    if (repeated || sum == 0) return false;
    if (sum == typeword::Other) {
      specifiers.type = named;
      return true;
    }
    const std::optional<BasicType> basic = basicTypeOf(sum);
    if (!basic) return false;
    specifiers.type = basic->kind == LaidType::Kind::Void ? types_.voidType()
                                                          : types_.scalar(basic->kind, basic->type, basic->isBool);
    return true;
  }

  // A typedef's name: the text's own, then the SDK's; kNone for a name that
  // is none.
  Id typedefNamed(std::string_view word) {
    const Id own = types_.named(word);
    if (own != kNone) return own;
    return sdkType(word);
  }

  // The SDK's type `name` ("DWORD", "struct _RECT") as a node, made once:
  // what the lookup behind the text's types (SdkRecordTypes.h) makes of it.
  Id sdkType(std::string_view name) {
    auto& made = reader_.sdkTypes_;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    const TypeLookup* sdk = types_.fallback();
    const std::optional<LaidType> laid = sdk != nullptr ? sdk->findType(name) : std::nullopt;
    const Id id = laid ? types_.foreign(*laid) : kNone;
    made.emplace(std::string(name), id);
    return id;
  }

  // Past `struct`, `union` or `enum`: the attributes before and after the
  // tag, and the tag, if any; false when an attribute is malformed.
  bool attributesAndTag(Attributes& attributes, std::string_view& tag) {
    ++pos_;
    if (!this->attributes(attributes)) return false;
    if (peek().kind == PpKind::Identifier && !isKeyword(peek().text)) {
      tag = peek().text;
      ++pos_;
    }
    return this->attributes(attributes);
  }

  // `struct` or `union`, its attributes, tag and body.
  Id record(bool isUnion, Specifiers& specifiers, int depth) {
    const std::size_t keyword = pos_;
    Attributes attributes;
    std::string_view tag;
    if (!attributesAndTag(attributes, tag)) return kNone;
    // A calling convention among them is the function's that the
    // declaration declares, as GCC takes it (`struct S WINAPI F(void);`).
    if (attributes.convention) specifiers.attributes.convention = attributes.convention;
    if (tracking()) specifiers.name = tag;
    if (!at(Punct::LeftBrace)) {
      if (tag.empty()) return kNone;
      // The text's record of that tag, which the SDK's type of that name
      // stands for until the text gives it a body: a `typedef struct T X;`
      // before T's body names the text's T, and its layout once the body is read.
      const std::string key = std::string(isUnion ? "union " : "struct ") + std::string(tag);
      const Id elsewhere = types_.named(key) == kNone ? sdkType(key) : kNone;
      return types_.record(isUnion, tag, elsewhere);
    }
    if (depth >= kMaxNesting) return kNone;
    const Id id = types_.recordForBody(isUnion, tag);
    if (tracking() && !tag.empty()) reader_.recordTags_[id] = std::string(tag);
    const std::size_t close = match_[pos_];
    ++pos_;
    std::vector<RecordOfText::Member> spelled;
    while (pos_ < close) {
      if (at(Punct::Semicolon)) {
        ++pos_;
        continue;
      }
      if (!member(id, depth, close, kept() != nullptr ? &spelled : nullptr)) return kNone;
    }
    pos_ = close + 1;
    if (!this->attributes(attributes)) return kNone;
    if (attributes.declspecAlign) (void)types_.compilersDiffer(id);
    types_.complete(id, RecordShape{isUnion, attributes.packed, reader_.pack_, attributes.aligned});
    specifiers.recordBody = true;
    if (std::vector<RecordOfText>* records = kept()) {
      RecordOfText record;
      record.type = id;
      record.tag = std::string(tag);
      record.place = placeOf(tokens_[keyword]);
      record.nested = depth > 0;
      record.members = std::move(spelled);
      records->push_back(std::move(record));
    }
    return id;
  }

  // One member declaration, through its `;`.
  // `spelled`, if not null, gets each member's type as the text writes it.
  bool member(Id record, int depth, std::size_t close, std::vector<RecordOfText::Member>* spelled) {
    Specifiers specifiers;
    const std::size_t begin = pos_;
    if (!declarationSpecifiers(specifiers, depth + 1) || specifiers.isTypedef) return false;
    std::string specifierText;
    if (spelled != nullptr) {
      // A record's body is spelt by its keyword and tag.
      const std::vector<RecordOfText>& records = *kept();
      if (specifiers.recordBody && !records.empty() && records.back().type == specifiers.type) {
        const std::optional<DeclaredTypes::RecordFacts> facts = types_.recordFacts(specifiers.type);
        specifierText = facts && facts->isUnion ? "union" : "struct";
        if (!records.back().tag.empty()) specifierText += " " + records.back().tag;
      } else {
        specifierText = spell(begin, pos_);
      }
    }
    if (at(Punct::Semicolon)) {
      // An anonymous structure or union: its members are found through this
      // one. So is a structure or union named without a declarator, with its
      // tag (`struct N { int x; };`) or by its typedef name (`BASE;`): Microsoft's
      // compiler, and GCC for mingw, whose -fms-extensions is on by default,
      // take it as an anonymous member too. One whose members are not known
      // here (the SDK's, or one not completed) leaves the record without a
      // layout rather than with the wrong one.
      const LaidType::Kind kind = types_.laid(specifiers.type).kind;
      if (kind == LaidType::Kind::Record && !types_.isIncompleteRecord(specifiers.type)) {
        types_.addMember(record, {}, specifiers.type, shapeOf(specifiers.attributes));
        if (spelled != nullptr) spelled->push_back({specifierText, placeOf(tokens_[begin])});
      } else if (kind == LaidType::Kind::Record || kind == LaidType::Kind::Other) {
        return false;
      }
      ++pos_;
      return true;
    }
    while (true) {
      Declarator declarator;
      declarator.type = specifiers.type;
      const std::size_t declaratorBegin = pos_;
      declarator.startFrom(specifiers);
      if (!at(Punct::Colon) && !readDeclarator(specifiers.type, declarator, depth + 1)) return false;
      const std::size_t declaratorEnd = pos_;
      FieldShape shape = shapeOf(specifiers.attributes);
      if (at(Punct::Colon)) {
        ++pos_;
        const std::size_t begin = pos_;
        while (pos_ < close && !at(Punct::Comma) && !at(Punct::Semicolon) &&
               !(peek().kind == PpKind::Identifier && isAttributeWord(peek().text))) {
          skipOne();
        }
        const std::optional<std::uint64_t> width = constant(begin, pos_);
        if (!width || *width > 64) return false;
        shape.isBitField = true;
        shape.width = static_cast<std::uint32_t>(*width);
        if (!attributes(declarator.attributes)) return false;
      } else if (declarator.name.empty()) {
        return false;
      }
      const Attributes& own = declarator.attributes;
      shape.packed = shape.packed || own.packed;
      shape.aligned = std::max(shape.aligned, own.aligned);
      Id type = declarator.type;
      if (specifiers.attributes.declspecAlign || own.declspecAlign) type = types_.compilersDiffer(type);
      types_.addMember(record, declarator.name, type, shape);
      if (spelled != nullptr) {
        // The declarator without its name.
        std::size_t name = SIZE_MAX;
        for (std::size_t i = declaratorBegin; i < declaratorEnd && !declarator.name.empty(); ++i) {
          if (tokens_[i].kind == PpKind::Identifier && tokens_[i].text.data() == declarator.name.data()) name = i;
        }
        const std::string rest = spell(declaratorBegin, declaratorEnd, name);
        const PpToken& placed = name != SIZE_MAX ? tokens_[name] : tokens_[begin];
        spelled->push_back({rest.empty() ? specifierText : specifierText + " " + rest, placeOf(placed)});
      }
      if (at(Punct::Comma)) {
        ++pos_;
        continue;
      }
      return expectEnd();
    }
  }

  static FieldShape shapeOf(const Attributes& attributes) {
    FieldShape shape;
    shape.packed = attributes.packed;
    shape.aligned = attributes.aligned;
    return shape;
  }

  // `enum`, its tag, a fixed type and a body, whose enumerators the
  // enumeration reader has read: here only its size matters.
  Id enumeration() {
    Attributes attributes;
    std::string_view tag;
    if (!attributesAndTag(attributes, tag)) return kNone;
    Id fixed = kNone;
    if (at(Punct::Colon)) {
      ++pos_;
      Specifiers underlying;
      if (!declarationSpecifiers(underlying, kMaxNesting)) return kNone;
      fixed = underlying.type;
    }
    const std::string key = "enum " + std::string(tag);
    if (!at(Punct::LeftBrace)) {
      if (fixed != kNone) return fixed;
      if (!tag.empty()) {
        if (const Id own = types_.named(key); own != kNone) return own;
        if (const Id sdk = sdkType(key); sdk != kNone) return sdk;
      }
      return types_.scalar(LaidType::Kind::Integer, kInt);
    }
    const std::size_t close = match_[pos_];
    const PpToken& first = peek(1);
    pos_ = close + 1;
    if (!this->attributes(attributes)) return kNone;
    Id type = fixed;
    if (type == kNone) {
      std::optional<std::uint32_t> size;
      if (first.kind == PpKind::Identifier) size = reader_.handler_->enumerationSize(first.text);
      if (size == 8) {
        type = types_.scalar(LaidType::Kind::Integer, kLongLong);
      } else if (size == 4) {
        type = types_.scalar(LaidType::Kind::Integer, kInt);
      } else {
        type = types_.foreign(LaidType{LaidType::Kind::Integer});
      }
    }
    // GCC makes a packed enumeration as small as its values; MSVC ignores that.
    if (attributes.packed) type = types_.compilersDiffer(type);
    if (!tag.empty()) types_.name(key, type);
    return type;
  }

  // A declarator, as chibicc reads one: pointers, then a name or a
  // declarator in parentheses, then the suffixes; the suffixes after a
  // parenthesized declarator make the type that the declarator inside
  // applies to. The name is empty in an abstract declarator.
  bool readDeclarator(Id type, Declarator& declarator, int depth) {
    if (depth >= kMaxNesting) return false;
    if (!attributes(declarator.attributes)) return false;
    while (true) {
      if (peek().kind == PpKind::Identifier && isIgnoredWord(peek().text)) {
        if (const std::optional<CallingConvention> convention = tracking() ? conventionOf(peek().text) : std::nullopt) {
          declarator.attributes.convention = convention;
        }
        ++pos_;
      } else if (peek().kind == PpKind::Identifier && isAttributeWord(peek().text)) {
        if (!attributes(declarator.attributes)) return false;
      } else if (at(Punct::Star)) {
        ++pos_;
        if (tracking()) derive(declarator, Declarator::Outer::Pointer, type);
        type = types_.pointer();
      } else {
        break;
      }
    }
    if (at(Punct::LeftParen) && nestedDeclaratorFollows()) {
      const std::size_t open = pos_;
      const std::size_t close = match_[open];
      pos_ = close + 1;
      if (!suffixes(type, declarator, depth)) return false;
      const std::size_t after = pos_;
      pos_ = open + 1;
      if (!readDeclarator(type, declarator, depth + 1)) return false;
      if (pos_ != close) return false;
      pos_ = after;
    } else {
      if (peek().kind == PpKind::Identifier && !isKeyword(peek().text)) {
        declarator.name = peek().text;
        declarator.nameToken = pos_;
        ++pos_;
      }
      if (!suffixes(type, declarator, depth)) return false;
      declarator.type = type;
    }
    return attributes(declarator.attributes);
  }

  // Whether the `(` at pos_ opens a declarator (`(*p)`, `(__stdcall *f)`,
  // `(name)`) rather than a function's parameters (`(void)`, `(DWORD x)`, `()`).
  bool nestedDeclaratorFollows() const {
    const PpToken& next = peek(1);
    if (next.is(Punct::Star) || next.is(Punct::LeftParen) || next.is(Punct::Caret)) return true;
    if (next.kind != PpKind::Identifier) return false;
    if (isIgnoredWord(next.text) || isAttributeWord(next.text)) return true;
    if (isKeyword(next.text)) return false;
    return types_.named(next.text) == kNone && reader_.sdk_->findType(next.text) == nullptr;
  }

  // `(parameters)`: a function; `[N]...`: arrays, the first bound outermost;
  // `[]` first: a flexible array member's.
  bool suffixes(Id& type, Declarator& declarator, int depth) {
    if (at(Punct::LeftParen)) {
      if (tracking()) {
        derive(declarator, Declarator::Outer::Function, kNone);
        declarator.returns = type;
        readParameters(declarator, depth);
      } else {
        pos_ = match_[pos_] + 1;
      }
      type = types_.function();
      return true;
    }
    struct Bound {
      std::uint64_t count = 0;  // 0: none, or not known
      bool flexible = false;
    };
    std::vector<Bound> bounds;
    while (at(Punct::LeftBracket)) {
      const std::size_t close = match_[pos_];
      Bound bound;
      if (close == pos_ + 1) {
        if (!bounds.empty()) return false;  // only the first bound may be left out
        bound.flexible = true;
      } else {
        // No value: an array of no known size, which leaves the record
        // without a layout. GCC's `[0]` first, which MSVC takes as the last
        // member of a structure too, is a flexible array member's bound
        // there; anywhere else it leaves the record without one as well.
        const std::optional<std::uint64_t> count = constant(pos_ + 1, close);
        bound.flexible = count == 0u && bounds.empty();
        bound.count = count.value_or(0);
      }
      bounds.push_back(bound);
      pos_ = close + 1;
    }
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
      // As a parameter, an array is a pointer to its element.
      if (tracking() && it + 1 == bounds.rend()) derive(declarator, Declarator::Outer::Array, type);
      type = types_.array(type, it->count, it->flexible);
    }
    return true;
  }

  // The type `from` is derived `how` (`from` points to or is held by what
  // it makes).
  static void derive(Declarator& declarator, Declarator::Outer how, Id from) {
    declarator.pointee = from;
    declarator.pointeeName = declarator.derived ? std::string_view() : declarator.baseName;
    declarator.derived = true;
    declarator.outer = how;
  }

  // What the typedef name `word`, of the type `named`, points to, if it
  // names a pointer: as the typedef that the texts read said; for the
  // SDK's names, which the table gives as pointers to a function (WNDPROC),
  // to void (PSID) or to something it does not say, by the names of the
  // SDK: LPSTR and LPCSTR are texts, and LPRECT, PDWORD or LPCPOINT point
  // to the type named after their prefix (LP, LPC, P, PC, NP) where that
  // is a structure, a union or an integer.
  void pointeeOfName(std::string_view word, Id named, Specifiers& specifiers) {
    const auto& known = reader_.pointees_;
    if (const auto found = known.find(word); found != known.end()) {
      specifiers.pointee = found->second.type;
      specifiers.pointeeName = found->second.name;
      return;
    }
    if (types_.laid(named).kind != LaidType::Kind::Pointer || types_.named(word) != kNone) return;
    const TypeLookup* sdk = types_.fallback();
    switch (sdk != nullptr ? sdk->pointsTo(word) : TypeLookup::PointsTo::Unknown) {
      case TypeLookup::PointsTo::Function:
        specifiers.pointee = types_.function();
        specifiers.pointeeName = {};
        return;
      case TypeLookup::PointsTo::Void: return;  // PSID is no SID to pass
      case TypeLookup::PointsTo::Unknown: break;
    }
    if (word == "LPSTR" || word == "LPCSTR" || word == "PSTR" || word == "PCSTR") {
      specifiers.pointee = types_.scalar(LaidType::Kind::Integer, kChar);
      specifiers.pointeeName = "CHAR";
      return;
    }
    static constexpr std::string_view kPrefixes[] = {"LPC", "LP", "PC", "NP", "P"};
    for (const std::string_view prefix : kPrefixes) {
      if (word.size() <= prefix.size() || word.substr(0, prefix.size()) != prefix) continue;
      const std::string_view rest = word.substr(prefix.size());
      const Id type = typedefNamed(rest);
      if (type == kNone) continue;
      const LaidType::Kind kind = types_.laid(type).kind;
      if (kind == LaidType::Kind::Record || kind == LaidType::Kind::Integer) {
        specifiers.pointee = type;
        specifiers.pointeeName = rest;
        return;
      }
    }
  }

  // A typedef just named: what a pointer it names points to.
  void rememberTypedef(const Declarator& declarator) {
    if (types_.laid(declarator.type).kind == LaidType::Kind::Pointer) {
      reader_.pointees_[std::string(declarator.name)] = {declarator.pointee, std::string(declarator.pointeeName)};
    }
  }

  // The parameter list at pos_, of the function `declarator` declares; the
  // list is read past to its `)` whatever it holds. A list that does not
  // read as C's (K&R names alone, broken text) leaves the parameters unknown.
  void readParameters(Declarator& declarator, int depth) {
    const std::size_t open = pos_;
    const std::size_t close = match_[open];
    declarator.parameters.clear();
    declarator.parameterTokens.clear();
    declarator.variadic = false;
    declarator.parametersUnread = false;
    const bool none = close == open + 1 || (close == open + 2 && isWord(tokens_[open + 1], "void"));
    for (std::size_t begin = open + 1; !none && begin <= close;) {
      std::size_t end = begin;
      while (end < close && !tokens_[end].is(Punct::Comma)) end = isOpening(tokens_[end]) ? match_[end] + 1 : end + 1;
      if (end == begin + 1 && tokens_[begin].is(Punct::Ellipsis) && end == close) {
        declarator.variadic = true;
      } else if (!parameter(begin, end, declarator, depth)) {
        declarator.parametersUnread = true;
        break;
      }
      begin = end + 1;
    }
    pos_ = close + 1;
  }

  // One parameter, the tokens [begin, end).
  bool parameter(std::size_t begin, std::size_t end, Declarator& function, int depth) {
    if (begin == end) return false;
    pos_ = begin;
    Specifiers specifiers;
    if (!declarationSpecifiers(specifiers, depth + 1) || specifiers.isTypedef) return false;
    Declarator declarator;
    declarator.startFrom(specifiers);
    if (!readDeclarator(specifiers.type, declarator, depth + 1) || pos_ != end) return false;
    ParameterDraft parameter;
    parameter.name = declarator.name;
    parameter.kept.type = declarator.type;
    const LaidType laid = types_.laid(declarator.type);
    Id pointee = declarator.pointee;
    std::string_view pointeeName = declarator.pointeeName;
    if (laid.kind == LaidType::Kind::Function) {
      // As a parameter, a function is a pointer to it.
      pointee = declarator.type;
      pointeeName = {};
    } else if (laid.kind == LaidType::Kind::Array) {
      if (declarator.outer != Declarator::Outer::Array) pointee = kNone;  // a typedef's array: its element not known here
    } else if (laid.kind != LaidType::Kind::Pointer) {
      pointee = kNone;
      parameter.kept.target = PointerTarget::None;
    }
    if (laid.kind == LaidType::Kind::Function || laid.kind == LaidType::Kind::Array ||
        laid.kind == LaidType::Kind::Pointer) {
      parameter.kept.type = types_.pointer();
      classifyPointee(pointee, pointeeName, parameter);
    }
    function.parameters.push_back(std::move(parameter));
    function.parameterTokens.emplace_back(begin, end - 1);
    return true;
  }

  void classifyPointee(Id pointee, std::string_view name, ParameterDraft& draft) const {
    FunctionParameter& parameter = draft.kept;
    parameter.target = PointerTarget::Other;
    if (pointee == kNone) return;
    const LaidType type = types_.laid(pointee);
    switch (type.kind) {
      case LaidType::Kind::Function: parameter.target = PointerTarget::Function; return;
      case LaidType::Kind::Record: {
        // A handle (DECLARE_HANDLE's `struct NAME__ { int unused; }`) is
        // no structure to pass.
        const auto tags = reader_.recordTags_.find(pointee);
        const std::string_view tag = tags != reader_.recordTags_.end() ? std::string_view(tags->second) : name;
        const bool handle = tag.size() > 2 && tag.substr(tag.size() - 2) == "__";
        if (handle) return;
        parameter.target = PointerTarget::Record;
        parameter.pointee = pointee;
        return;
      }
      case LaidType::Kind::Integer:
        if (isWideCharacterName(name)) {
          parameter.target = PointerTarget::WideText;
        } else if (!type.isBool && type.scalar == kChar && type.size == 1) {
          parameter.target = PointerTarget::Text;
        } else if (type.size == 1 || type.size == 2 || type.size == 4 || type.size == 8) {
          parameter.target = PointerTarget::Integer;
          parameter.targetSize = type.size;
        }
        return;
      default: return;
    }
  }

  // Whether the expanded token at `i`, with what follows it, says nothing
  // of a type: a storage class, a calling convention, an attribute; the
  // index after it is returned in `after`.
  bool saysNothing(std::size_t i, std::size_t& after) const {
    const PpToken& token = tokens_[i];
    after = i + 1;
    if (token.kind == PpKind::StringLiteral) return true;  // extern "C"
    if (token.kind != PpKind::Identifier) return false;
    if (isAttributeWord(token.text)) {
      if (i + 1 < tokens_.size() && tokens_[i + 1].is(Punct::LeftParen)) after = match_[i + 1] + 1;
      return true;
    }
    return isIgnoredWord(token.text) && !isQualifier(token.text);
  }

  // The unexpanded tokens of the parameter list of `name`, split at its
  // commas, or none where the list is not written with the name.
  std::vector<std::pair<std::size_t, std::size_t>> writtenParameters(std::string_view name, std::size_t& nameAt) const {
    const std::vector<PpToken>& written = reader_.unexpanded_;
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    for (std::size_t i = 0; i + 1 < written.size(); ++i) {
      if (!isWord(written[i], name) || !written[i + 1].is(Punct::LeftParen)) continue;
      nameAt = i;
      std::size_t depth = 0;
      std::size_t begin = i + 2;
      for (std::size_t j = i + 1; j < written.size(); ++j) {
        const PpToken& token = written[j];
        if (isOpening(token)) {
          ++depth;
        } else if (token.is(Punct::RightParen) || token.is(Punct::RightBracket) || token.is(Punct::RightBrace)) {
          if (--depth == 0) {
            if (j > begin) parts.emplace_back(begin, j);
            return parts;
          }
        } else if (token.is(Punct::Comma) && depth == 1) {
          parts.emplace_back(begin, j);
          begin = j + 1;
        }
      }
      return {};
    }
    return {};
  }

  // A parameter's tokens as written, [begin, end) of `tokens`, without its
  // name and without the words that expand to nothing.
  std::string cTypeOf(const std::vector<PpToken>& tokens, std::size_t begin, std::size_t end, std::string_view name,
                      bool written) const {
    std::vector<PpToken> kept;
    std::size_t nameAt = end;
    for (std::size_t i = end; i > begin; --i) {
      if (!name.empty() && isWord(tokens[i - 1], name)) {
        nameAt = i - 1;
        break;
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (i == nameAt) continue;
      const PpToken& token = tokens[i];
      if (written && token.kind == PpKind::Identifier && !isKeyword(token.text)) {
        const Result<std::vector<PpToken>> expanded = reader_.handler_->expandAside({token});
        if (expanded && expanded.value().empty()) continue;  // IN, OUT, _In_
      }
      kept.push_back(token);
    }
    return spellTokens(kept.data(), kept.data() + kept.size());
  }

  // The type a function returns, as written before its name (from the
  // unexpanded tokens before `nameAt`), without what says nothing of it.
  std::string returnCTypeOf(std::size_t nameAt) const {
    const std::vector<PpToken>& written = reader_.unexpanded_;
    std::vector<PpToken> kept;
    for (std::size_t i = 0; i < nameAt; ++i) {
      const PpToken& token = written[i];
      if (token.kind == PpKind::StringLiteral) continue;
      if (token.kind == PpKind::Identifier && !isKeyword(token.text)) {
        Result<std::vector<PpToken>> expanded = reader_.handler_->expandAside({token});
        if (expanded) {
          DeclarationParser inner(reader_, expanded.value());
          if (inner.saysNothingAll()) continue;
        }
      } else if (token.kind == PpKind::Identifier && (isIgnoredWord(token.text) && !isQualifier(token.text))) {
        continue;
      }
      kept.push_back(token);
    }
    return spellTokens(kept.data(), kept.data() + kept.size());
  }

 public:
  // Whether the tokens say nothing of a type (the expansion of WINAPI or
  // WINUSERAPI).
  bool saysNothingAll() const {
    if (!balanced_) return false;
    for (std::size_t i = 0; i < tokens_.size();) {
      std::size_t after = i + 1;
      if (!saysNothing(i, after)) return false;
      i = after;
    }
    return true;
  }

 private:
  // Keeps the function that `declarator` declares, unless its name was kept before.
  void keepFunction(const Specifiers& specifiers, Declarator& declarator) {
    auto& names = reader_.functionNames_;
    if (names.find(declarator.name) != names.end()) return;
    Arena& texts = *reader_.functionTexts_;
    DeclarationReader::Handler& handler = *reader_.handler_;
    FunctionDeclaration function;
    function.name = texts.keep(declarator.name);
    names.insert(function.name);
    function.offset = static_cast<std::uint32_t>(tokens_[declarator.nameToken].offset);
    function.line = handler.lineAt(function.offset);
    Attributes attributes = specifiers.attributes;
    attributes.merge(declarator.attributes);
    function.convention = attributes.convention.value_or(CallingConvention::Cdecl);
    function.variadic = declarator.variadic;
    function.parametersUnread = declarator.parametersUnread;
    function.returns = declarator.returns;
    // The `;` (or `,`) after the declarator: the comment after it is the function's.
    std::size_t end = pos_;
    while (end < tokens_.size() && !tokens_[end].is(Punct::Semicolon)) {
      end = isOpening(tokens_[end]) ? match_[end] + 1 : end + 1;
    }
    std::string comment;
    if (end < tokens_.size()) comment = handler.commentAfter(tokens_[end].offset, false);
    function.comment = texts.keep(comment);
    // The types as written, where the written tokens show the list.
    std::size_t nameAt = 0;
    const auto written = writtenParameters(declarator.name, nameAt);
    const bool asWritten =
        !declarator.parametersUnread && written.size() == declarator.parameters.size() + (declarator.variadic ? 1 : 0);
    if (asWritten) {
      function.returnCType = texts.keep(returnCTypeOf(nameAt));
    } else {
      std::vector<PpToken> before;
      for (std::size_t i = 0; i < declarator.nameToken;) {
        std::size_t after = i + 1;
        if (!saysNothing(i, after)) before.push_back(tokens_[i]);
        i = after;
      }
      function.returnCType = texts.keep(spellTokens(before.data(), before.data() + before.size()));
    }
    std::vector<FunctionParameter> parameters;
    parameters.reserve(declarator.parameters.size());
    for (std::size_t i = 0; i < declarator.parameters.size(); ++i) {
      const ParameterDraft& draft = declarator.parameters[i];
      FunctionParameter& parameter = parameters.emplace_back(draft.kept);
      parameter.name = texts.keep(draft.name);
      const auto [first, last] = declarator.parameterTokens[i];
      parameter.cType = texts.keep(asWritten ? cTypeOf(reader_.unexpanded_, written[i].first, written[i].second,
                                                       draft.name, true)
                                             : cTypeOf(tokens_, first, last + 1, draft.name, false));
      const std::string parameterComment = handler.commentAfter(tokens_[last].offset, true);
      if (parameterComment != comment) parameter.comment = texts.keep(parameterComment);
    }
    function.parameters = texts.keep(std::span<const FunctionParameter>(parameters));
    reader_.functions_->push_back(function);
  }

  DeclarationReader& reader_;
  DeclaredTypes& types_;
  const std::vector<PpToken>& tokens_;
  std::vector<std::size_t> match_;  // the index of each opening bracket's closing one
  bool balanced_ = true;
  std::size_t pos_ = 0;
};

void DeclarationReader::reset() {
  kept_.clear();
  count_ = 0;
  keeping_ = false;
  mayDeclare_ = false;
  firstIsExtern_ = false;
  firstIsNamespace_ = false;
  callOfMacro_ = false;
  assigned_ = false;
  bodyEnds_ = false;
  braces_ = 0;
  parens_ = 0;
  previous_ = {};
  beforeOpen_ = {};
  twoBeforeOpen_ = {};
}

void DeclarationReader::end(bool readPast) {
  if (!readPast && keeping_ && !mayDeclare_ && keepingFunctions()) {
    readForFunctions();
  } else if (!readPast && keeping_ && mayDeclare_) {
    if (keepingFunctions()) unexpanded_ = kept_;
    const bool typedefFirst = !kept_.empty() && isWord(kept_.front(), "typedef");
    std::vector<PpToken> unexpanded;
    if (typedefFirst) unexpanded = kept_;
    const std::size_t recordsBefore = records_ != nullptr ? records_->size() : 0;
    const auto parse = [&](std::vector<PpToken> tokens) {
      Result<std::vector<PpToken>> expanded = handler_->expand(std::move(tokens));
      types_->setDoubtful(handler_->uncertain() || packDoubtful_ || doubtfulPushes_ > 0);
      const bool read = expanded && DeclarationParser(*this, expanded.value()).read();
      types_->setDoubtful(false);
      // The records of a declaration that is read past are not kept: it may
      // be read again, and the compiler would not take it as it is.
      if (!read && records_ != nullptr) records_->resize(recordsBefore);
      return read;
    };
    readPast = !parse(std::move(kept_));
    // `typedef struct {...} HTTP_VERSION;` where the SDK table has a macro
    // HTTP_VERSION from another header (wininet.h's "HTTP/1.0"): the text
    // could not have been written with that macro in effect.
    if (readPast && typedefFirst && hideTypedefNames(unexpanded)) readPast = !parse(std::move(unexpanded));
  }
  if (readPast) ++readPast_;
  unexpanded_.clear();
  reset();
}

void DeclarationReader::readForFunctions() {
  unexpanded_ = kept_;
  Result<std::vector<PpToken>> expanded = handler_->expand(std::move(kept_));
  if (expanded) (void)DeclarationParser(*this, expanded.value()).read();
}

bool DeclarationReader::hideTypedefNames(const std::vector<PpToken>& tokens) {
  bool hidden = false;
  std::size_t depth = 0;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (token.is("(") || token.is("[") || token.is("{")) ++depth;
    if ((token.is(")") || token.is("]") || token.is("}")) && depth > 0) --depth;
    if (depth == 0 && token.kind == PpKind::Identifier && (tokens[i + 1].is(",") || tokens[i + 1].is(";")) &&
        handler_->hideTableMacro(token.text)) {
      hidden = true;
    }
  }
  return hidden;
}

void DeclarationReader::feed(const PpToken& token) {
  if (count_ == 0) {
    if (token.is(Punct::Semicolon)) return;  // an empty declaration
    if (token.is(Punct::RightBrace)) {
      // The end of an `extern "C" {` block, or a stray brace.
      if (linkageBlocks_ > 0) {
        --linkageBlocks_;
      } else {
        ++readPast_;
      }
      return;
    }
    keeping_ = true;
    firstIsExtern_ = isWord(token, "extern");
    firstIsNamespace_ = isWord(token, "namespace");
    // A function-like macro first may expand to anything, DECLARE_HANDLE's
    // structure and typedef among them, and so may an object-like one that
    // names it. Any other object-like one (WINUSERAPI before a prototype) is
    // taken for a word of the declaration: the prototypes that follow it are
    // not kept.
    mayDeclare_ = token.kind == PpKind::Identifier && handler_->mayDeclareType(token.text);
  }
  ++count_;
  if (braces_ == 0 && parens_ == 0 && token.kind == PpKind::Identifier &&
      (token.text == "typedef" || token.text == "struct" || token.text == "union" || token.text == "enum" ||
       token.text == "_Pragma" || token.text == "__pragma")) {
    mayDeclare_ = true;
  }
  if (keeping_) kept_.push_back(token);
  const PpToken before = previous_;
  previous_ = token;
  // What cannot declare a type is not kept past its first `(`, `=` or `{`:
  // prototypes and objects cost nothing but their tokens.
  const auto decideKeeping = [&] {
    if (!mayDeclare_ && keeping_ && !keepingFunctions()) {
      keeping_ = false;
      kept_.clear();
    }
  };
  switch (token.punctuator) {
    case Punct::LeftParen:
    case Punct::LeftBracket:
      if (braces_ == 0) {
        if (parens_ == 0) {
          twoBeforeOpen_ = beforeOpen_;
          beforeOpen_ = before;
          // Asked only of the declarations that are kept, which are few.
          callOfMacro_ = keeping_ && mayDeclare_ && before.kind == PpKind::Identifier &&
                         handler_->mayDeclareType(before.text);
          if (token.is(Punct::LeftParen)) decideKeeping();
        }
        ++parens_;
      }
      return;
    case Punct::RightParen:
    case Punct::RightBracket:
      if (braces_ == 0 && parens_ > 0) --parens_;
      return;
    case Punct::Assign:
      if (braces_ == 0 && parens_ == 0) {
        assigned_ = true;
        decideKeeping();
      }
      return;
    case Punct::LeftBrace:
      if (braces_ == 0) {
        if (firstIsExtern_ && count_ == 3 && before.kind == PpKind::StringLiteral) {
          ++linkageBlocks_;  // `extern "C" {`: the declarations inside are at file scope
          reset();
          return;
        }
        parens_ = 0;
        decideKeeping();
        if (!assigned_) {
          // After `)`, a body, unless the parentheses were an attribute's
          // (`struct __attribute__((packed)) {`), a macro's right after the
          // keyword (`struct DECLSPEC_ALIGN(16) {`), or the call of a macro
          // that may declare a type, whose expansion the braces continue
          // (`DECLARE_INTERFACE_(IFoo, IUnknown) { ... };`).
          const bool afterAttribute =
              callOfMacro_ ||
              (beforeOpen_.kind == PpKind::Identifier &&
               (isAttributeWord(beforeOpen_.text) || isWord(twoBeforeOpen_, "struct") ||
                isWord(twoBeforeOpen_, "union") || isWord(twoBeforeOpen_, "enum")));
          bodyEnds_ = !mayDeclare_ || firstIsNamespace_ || (before.is(Punct::RightParen) && !afterAttribute);
        }
      }
      ++braces_;
      return;
    case Punct::RightBrace:
      if (braces_ > 0) --braces_;
      if (braces_ == 0 && bodyEnds_) end(true);
      return;
    case Punct::Semicolon:
      if (braces_ == 0) end(false);
      return;
    default:
      return;
  }
}

void DeclarationReader::finish() {
  if (count_ != 0) end(true);
  linkageBlocks_ = 0;
}

namespace {

bool validPack(std::uint64_t value) { return value == 1 || value == 2 || value == 4 || value == 8 || value == 16; }

}  // namespace

void DeclarationReader::pragma(const std::vector<PpToken>& tokens) {
  if (tokens.size() < 3 || !isWord(tokens[0], "pack") || !tokens[1].is(Punct::LeftParen) ||
      !tokens.back().is(Punct::RightParen)) {
    return;
  }
  // The arguments, split at commas: pack(), pack(n), pack(push[, id][, n]),
  // pack(pop[, id][, n]).
  std::vector<std::string_view> arguments;
  for (std::size_t i = 2; i + 1 < tokens.size(); ++i) {
    if (tokens[i].is(Punct::Comma)) continue;
    arguments.push_back(tokens[i].text);
  }
  const auto number = [](std::string_view text) -> std::optional<std::uint32_t> {
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      return std::nullopt;
    }
    const auto value = static_cast<std::uint32_t>(std::stoul(std::string(text)));
    if (!validPack(value)) return std::nullopt;
    return value;
  };
  if (arguments.empty()) {
    changePack(false, false, 0, {});
    return;
  }
  const bool push = arguments[0] == "push";
  const bool pop = arguments[0] == "pop";
  if (!push && !pop) {
    if (const std::optional<std::uint32_t> value = number(arguments[0]); value && arguments.size() == 1) {
      changePack(false, false, value, {});
    }
    return;
  }
  std::string name;
  std::optional<std::uint32_t> value;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (const std::optional<std::uint32_t> given = number(arguments[i])) {
      value = given;
    } else {
      name = std::string(arguments[i]);
    }
  }
  changePack(push, pop, value, std::move(name));
}

void DeclarationReader::changePack(bool push, bool pop, std::optional<std::uint32_t> value, std::string name) {
  if (handler_->uncertain()) {
    if (push) {
      ++doubtfulPushes_;
    } else if (pop && doubtfulPushes_ > 0) {
      --doubtfulPushes_;
    } else {
      packDoubtful_ = true;
    }
  }
  if (push) {
    packStack_.push_back({pack_, std::move(name)});
  } else if (pop) {
    if (!name.empty()) {
      // Pops down to the push of that name, if there is one.
      const auto named = std::find_if(packStack_.rbegin(), packStack_.rend(),
                                      [&](const Pushed& pushed) { return pushed.name == name; });
      if (named != packStack_.rend()) {
        pack_ = named->pack;
        packStack_.erase(std::prev(named.base()), packStack_.end());
      }
    } else if (!packStack_.empty()) {
      pack_ = packStack_.back().pack;
      packStack_.pop_back();
    }
  }
  if (value) pack_ = *value;
}

bool DeclarationReader::include(std::string_view header) {
  std::string name(header);
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  static constexpr std::pair<std::string_view, std::uint32_t> kPushes[] = {
      {"pshpack1.h", 1}, {"pshpack2.h", 2}, {"pshpack4.h", 4}, {"pshpack8.h", 8}};
  for (const auto& [pushed, value] : kPushes) {
    if (name == pushed) {
      changePack(true, false, value, {});
      return true;
    }
  }
  if (name != "poppack.h") return false;
  changePack(false, true, std::nullopt, {});
  return true;
}

}  // namespace tavrin::csemantics
