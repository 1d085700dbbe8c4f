// EnumerationReader: the enumerators that the declarations of a text
// declare, from its tokens.
//
//   typedef enum { RED = 1, GREEN, BLUE } Color;
//     -> enumeration (no tag); RED with initializer `1`, GREEN, BLUE;
//        then the enumeration is named Color
//
// It is fed the tokens of the text outside directives, one at a time, and
// reports what it finds through its Handler. Every kind of enumeration
// counts: with a tag, anonymous, inside a typedef, nested in a structure's
// declaration. An initializer is handed on as its tokens, unexpanded: what it
// is worth depends on the definitions made before it, which the caller
// knows. Attributes (`__attribute__((...))`, `__declspec(...)`) and a fixed
// underlying type (`enum E : int`) are read past. Anything else that does
// not fit the grammar ends the enumeration's reading quietly: the tokens are
// declarations of C that nothing here has to understand. No recursion and no
// state beyond a few counters: any text is read in one pass.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

class EnumerationReader {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // An enumeration's body begins; `tag` is empty for an anonymous one.
    virtual void beginEnumeration(std::string_view tag) = 0;
    // One enumerator; `initializer` is empty when it has none.
    virtual void enumerator(const PpToken& name, std::vector<PpToken> initializer) = 0;
    // The typedef name of the anonymous enumeration just read.
    virtual void nameEnumeration(std::string_view name) = 0;
  };

  explicit EnumerationReader(Handler& handler) : handler_(&handler) {}

  void feed(const PpToken& token);

 private:
  enum class State : unsigned char {
    Outside,     // declarations that hold no enumeration body
    AfterEnum,   // `enum`, maybe its tag: a body or a use follows
    UnderlyingType,  // `enum E :` up to the body's brace
    InBody,      // expecting an enumerator's name, or the end
    AfterName,   // an enumerator's name: `=`, `,` or `}` follows
    Initializer, // collecting an initializer's tokens
    AfterBody,   // the body closed: maybe a typedef name follows
  };

  // Reads past `__attribute__((...))` and `__declspec(...)`; true while the
  // token belongs to one.
  bool skipAttribute(const PpToken& token);

  Handler* handler_;
  State state_ = State::Outside;
  std::size_t braces_ = 0;            // braces open outside enumeration bodies
  std::size_t typedefBraces_ = 0;     // where the pending typedef began
  bool typedefPending_ = false;
  bool anonymous_ = false;            // the enumeration being read has no tag
  std::string_view tag_;
  PpToken name_;
  std::vector<PpToken> initializer_;
  std::size_t nesting_ = 0;           // parentheses, brackets and braces open in an initializer
  // An attribute being read past: waiting for its `(` or inside it.
  bool attributeOpening_ = false;
  std::size_t attributeDepth_ = 0;
};

}  // namespace tavrin::csemantics
