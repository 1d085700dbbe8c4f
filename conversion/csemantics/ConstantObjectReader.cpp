#include "csemantics/ConstantObjectReader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace tavrin::csemantics {
namespace {

bool isIdentifier(const PpToken& token, std::string_view text) {
  return token.kind == PpKind::Identifier && token.text == text;
}

bool opens(const PpToken& token) { return token.is("(") || token.is("[") || token.is("{"); }
bool closes(const PpToken& token) { return token.is(")") || token.is("]") || token.is("}"); }

// Words that say how an object is stored or qualified, not what type it has.
bool isStorageOrQualifier(std::string_view word) {
  return word == "static" || word == "extern" || word == "const" || word == "volatile" || word == "__const" ||
         word == "register" || word == "__declspec" || word == "__attribute__" || word == "__attribute" ||
         word == "__extension__";
}

bool isAttribute(std::string_view word) {
  return word == "__declspec" || word == "__attribute__" || word == "__attribute";
}

// The bits of a character type's code units: 8 for the char types, 16 for
// wchar_t and WCHAR; 0 for another type.
unsigned characterBits(const std::vector<PpToken>& type) {
  std::vector<std::string_view> words;
  for (const PpToken& token : type) words.push_back(token.text);
  std::sort(words.begin(), words.end());
  if (words == std::vector<std::string_view>{"char"} || words == std::vector<std::string_view>{"CHAR"} ||
      words == std::vector<std::string_view>{"char", "signed"} ||
      words == std::vector<std::string_view>{"char", "unsigned"}) {
    return 8;
  }
  if (words == std::vector<std::string_view>{"wchar_t"} || words == std::vector<std::string_view>{"WCHAR"}) return 16;
  return 0;
}

// What a declaration without braces defines, when it is a const object with
// an initializer: the object, or nullopt with `constant` telling whether it
// was a const object at all.
std::optional<ConstantObject> objectOf(const std::vector<PpToken>& tokens, bool& constant) {
  constant = false;
  // The first `=` at the declaration's own level splits declarator and initializer.
  std::size_t depth = 0;
  std::size_t equals = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (opens(tokens[i])) ++depth;
    if (closes(tokens[i]) && depth > 0) --depth;
    if (depth == 0 && tokens[i].is("=")) {
      equals = i;
      break;
    }
  }
  if (equals == tokens.size() || equals == 0) return std::nullopt;
  if (std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(equals),
                  [](const PpToken& t) { return isIdentifier(t, "typedef"); })) {
    return std::nullopt;
  }

  // The declarator, read backwards: an array's brackets, the name, then
  // pointers and their qualifiers.
  std::size_t end = equals;
  bool array = false;
  if (tokens[end - 1].is("]")) {
    std::size_t open = end - 1;
    while (open > 0 && !tokens[open].is("[")) --open;
    if (!tokens[open].is("[") || open == 0) return std::nullopt;
    array = true;
    end = open;
  }
  if (end == 0 || tokens[end - 1].kind != PpKind::Identifier) return std::nullopt;
  const PpToken name = tokens[end - 1];
  std::size_t specifiersEnd = end - 1;
  int pointers = 0;
  bool constPointer = false;
  for (std::size_t i = specifiersEnd; i > 0 && (tokens[i - 1].is("*") || isIdentifier(tokens[i - 1], "const"));
       --i) {
    if (tokens[i - 1].is("*")) {
      ++pointers;
    } else if (pointers == 0) {
      constPointer = true;  // `* const NAME`: the pointer itself is const
    }
    specifiersEnd = i - 1;
  }
  // Specifiers: the object's type without its storage, qualifiers and attributes.
  bool constType = false;
  std::vector<PpToken> type;
  for (std::size_t i = 0; i < specifiersEnd; ++i) {
    const PpToken& token = tokens[i];
    if (token.kind != PpKind::Identifier) return std::nullopt;  // `(*p)`, `a[2][3]` and the like
    if (isIdentifier(token, "const") || isIdentifier(token, "__const")) constType = true;
    if (isAttribute(token.text)) {
      // Its parenthesised operand is read past whole.
      std::size_t inner = 0;
      for (++i; i < specifiersEnd; ++i) {
        if (tokens[i].is("(")) ++inner;
        if (tokens[i].is(")") && --inner == 0) break;
      }
      continue;
    }
    if (!isStorageOrQualifier(token.text)) type.push_back(token);
  }
  // Only the tokens before the pointer stars qualify the pointee; a
  // pointer is a constant object when it is `* const` itself.
  if (pointers == 0 ? !constType : !constPointer) return std::nullopt;
  constant = true;
  if (type.empty() || pointers > 1 || (array && pointers > 0)) return std::nullopt;

  ConstantObject object;
  object.name = name;
  object.initializer.assign(tokens.begin() + static_cast<std::ptrdiff_t>(equals) + 1, tokens.end());
  if (object.initializer.empty()) return std::nullopt;
  // Several declarators (`A = 1, B = 2`) give no line.
  depth = 0;
  for (const PpToken& token : object.initializer) {
    if (opens(token)) ++depth;
    if (closes(token) && depth > 0) --depth;
    if (depth == 0 && token.is(",")) return std::nullopt;
  }
  if (array || pointers == 1) {
    object.kind = ConstantObject::Kind::Text;
    object.textUnitBits = characterBits(type);
    if (object.textUnitBits == 0) return std::nullopt;
    if (!std::all_of(object.initializer.begin(), object.initializer.end(),
                     [](const PpToken& t) { return t.kind == PpKind::StringLiteral; })) {
      return std::nullopt;
    }
    return object;
  }
  object.type = std::move(type);
  return object;
}

}  // namespace

void ConstantObjectReader::feed(const PpToken& token) {
  if (depth_ == 0 && token.is(";")) {
    endDeclaration();
    return;
  }
  if (depth_ == 0 && token.is("{")) {
    braces_ = true;
    // A brace right after `=` begins an initializer: a const object that
    // has no line, if it is one.
    if (!tooLong_ && !tokens_.empty() && tokens_.back().is("=")) {
      bool constant = false;
      tokens_.push_back(token);  // something for the initializer to be
      (void)objectOf(tokens_, constant);
      if (constant) handler_->skippedConstantObject();
      tooLong_ = true;  // counted once; nothing more to keep
    }
  }
  if (opens(token)) {
    if (token.is("(") && depth_ == 0 && !braces_) parenthesesBeforeBrace_ = true;
    ++depth_;
  } else if (closes(token) && depth_ > 0) {
    --depth_;
    // The body of a function definition ends its declaration.
    if (depth_ == 0 && token.is("}") && parenthesesBeforeBrace_) {
      tokens_.clear();
      braces_ = tooLong_ = parenthesesBeforeBrace_ = false;
      return;
    }
  }
  if (braces_ || tooLong_) return;
  if (tokens_.size() == kMostTokens) {
    tooLong_ = true;
    tokens_.clear();
    return;
  }
  tokens_.push_back(token);
}

void ConstantObjectReader::endDeclaration() {
  if (!braces_ && !tooLong_) {
    bool constant = false;
    if (std::optional<ConstantObject> object = objectOf(tokens_, constant)) {
      handler_->constantObject(std::move(*object));
    } else if (constant) {
      handler_->skippedConstantObject();
    }
  }
  tokens_.clear();
  braces_ = tooLong_ = parenthesesBeforeBrace_ = false;
}

}  // namespace tavrin::csemantics
