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
// state beyond a few counters and the macro use being collected (below): any
// text is read in one pass.
//
// An enumeration may be written through macros, and is read as the compiler
// reads it, expanded:
//
//   #define TM_ENUM(val, prefix, name) prefix##_##name = val,
//   enum BGTYPE { TM_ENUM(0, BT, IMAGEFILE) TM_ENUM(1, BT, BORDERFILL) };
//     -> BT_IMAGEFILE with initializer `0`, BT_BORDERFILL with `1`
//
// The Handler says which names to read through (Handler::macroUse): between
// declarations, those that may make an enumeration (`#define RASCONNSTATE
// enum tagRASCONNSTATE`); after `enum` and in a body, those that make its
// tag, braces, enumerators or `=`. A use is collected (a function-like one
// up to the `)` that closes its arguments, over any number of lines) and
// its expansion read in its place; each token of it stands where the use
// does (its `offset`). Initializers are not expanded here: the caller
// expands them as it evaluates them. A use whose expansion fails ends the
// enumeration's reading, as a syntax error would; one left open at the end
// of a text (`finish`) is dropped, as C allows no use to cross it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csemantics/PpToken.h"
#include "csemantics/Result.h"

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

    // Where a macro's name stands: between declarations, or after `enum`
    // up to the end of a body (initializers aside).
    enum class Place : unsigned char { Declarations, Enumeration };
    // What `name` is to be read as where it stands: a use to expand (a
    // function-like one only when `(` follows), or none (a name like any
    // other).
    enum class MacroUse : unsigned char { None, ObjectLike, FunctionLike };
    virtual MacroUse macroUse(std::string_view name, Place place) = 0;
    // The expansion of one use: the name, and for a function-like macro its
    // parenthesized arguments; or why it has none. The tokens it gives need
    // to stay valid only until the next call.
    virtual Result<std::vector<PpToken>> expandUse(std::vector<PpToken> use) = 0;
  };

  explicit EnumerationReader(Handler& handler) : handler_(&handler) {}

  void feed(const PpToken& token);
  // The end of a text: a macro use still collecting its arguments is dropped.
  void finish();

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
  // The grammar, on tokens that need no expanding.
  void read(const PpToken& token);
  // Where a macro's name would stand now, if it is to be looked at.
  [[nodiscard]] std::optional<Handler::Place> macroPlace() const;
  // Reads the expansion of the use collected in `use_`.
  void expandUse();
  // Keeps the text of `token` while it is the enumerator's name: it may come
  // from an expansion, whose texts last until the next one.
  void keepName(const PpToken& token);

  Handler* handler_;
  State state_ = State::Outside;
  std::size_t braces_ = 0;            // braces open outside enumeration bodies
  std::size_t typedefBraces_ = 0;     // where the pending typedef began
  bool typedefPending_ = false;
  bool anonymous_ = false;            // the enumeration being read has no tag
  std::string tag_;
  PpToken name_;
  std::string nameText_;  // what name_ views
  std::vector<PpToken> initializer_;
  std::size_t nesting_ = 0;           // parentheses, brackets and braces open in an initializer
  // An attribute being read past: waiting for its `(` or inside it.
  bool attributeOpening_ = false;
  std::size_t attributeDepth_ = 0;
  // A function-like macro's use being collected: its name, then `(` and the
  // arguments; `useDepth_` counts the parentheses open in it (0 before its `(`).
  std::vector<PpToken> use_;
  std::size_t useDepth_ = 0;
  bool expanding_ = false;  // the tokens being read come from an expansion
};

}  // namespace tavrin::csemantics
