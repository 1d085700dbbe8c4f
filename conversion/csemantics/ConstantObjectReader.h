// ConstantObjectReader: the file-scope constant objects that the
// declarations of a text define, from its tokens.
//
//   static const int K = 5;            -> K, arithmetic: (int)(5)
//   const char *const S = "x";         -> S, a text
//   static const WCHAR NAME[] = L"x";  -> NAME, a wide text
//   const GUID IID_X = { ... };        -> counted: a constant of no line
//
// It is fed the tokens of the text outside directives, cuts them into
// declarations at `;` (and after a function's body), and hands each object
// that is declared const with an initializer to its Handler: those of an
// arithmetic type, arrays of characters and const pointers to characters as
// objects whose value can be written; every other const object (braces,
// several declarators, another type) as skipped. A declaration's tokens are
// kept only up to a small bound and not at all inside braces, so that no
// text costs more than its tokens.
#pragma once

#include <cstddef>
#include <vector>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

struct ConstantObject {
  enum class Kind : unsigned char { Arithmetic, Text };
  Kind kind = Kind::Arithmetic;
  PpToken name;
  std::vector<PpToken> type;         // Arithmetic: the type's specifiers, qualifiers left out
  unsigned textUnitBits = 8;         // Text: 8 for char, 16 for wchar_t and WCHAR
  std::vector<PpToken> initializer;  // unexpanded
};

class ConstantObjectReader {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void constantObject(ConstantObject object) = 0;
    // A const object with an initializer that gives no line.
    virtual void skippedConstantObject() = 0;
  };

  explicit ConstantObjectReader(Handler& handler) : handler_(&handler) {}

  void feed(const PpToken& token);

 private:
  static constexpr std::size_t kMostTokens = 256;

  void endDeclaration();

  Handler* handler_;
  std::vector<PpToken> tokens_;
  std::size_t depth_ = 0;       // parentheses, brackets and braces open
  bool braces_ = false;         // the declaration has a brace at its own level
  bool tooLong_ = false;
  bool parenthesesBeforeBrace_ = false;  // `f(...) {`: a function's body
};

}  // namespace tavrin::csemantics
