/*
 * Reads enumerations from a token stream fed one token at a time. `feed` either collects a macro
 * use, which `expandUse` turns into tokens, or passes the token to `read`. `read` is a state
 * machine over `state_`, and `skipAttribute` swallows attribute tokens inside enumeration states.
 * The brace count and the pending typedef survive across enumerations, so a later `} NAME` can be
 * matched to the `typedef` that opened it.
 */
#include "csemantics/EnumerationReader.h"

#include <utility>

namespace tavrin::csemantics {
namespace {

bool isAttributeKeyword(const PpToken& token) {
  return token.kind == PpKind::Identifier &&
         (token.text == "__attribute__" || token.text == "__attribute" || token.text == "__declspec");
}

bool opens(const PpToken& token) { return token.is("(") || token.is("[") || token.is("{"); }
bool closes(const PpToken& token) { return token.is(")") || token.is("]") || token.is("}"); }

}  // namespace

// Has three phases: the keyword sets `attributeOpening_`, the next `(` starts the depth count, and
// every token up to the matching `)` is swallowed. For `__attribute__((packed))` the depth goes 1,
// 2, 1, 0, and the final `)` is still swallowed.
bool EnumerationReader::skipAttribute(const PpToken& token) {
  if (attributeOpening_) {
    attributeOpening_ = false;
    if (!token.is("(")) return false;  // a keyword without its operand: read the token as usual
    attributeDepth_ = 1;
    return true;
  }
  if (attributeDepth_ > 0) {
    if (token.is("(")) ++attributeDepth_;
    if (token.is(")")) --attributeDepth_;
    return true;
  }
  if (isAttributeKeyword(token)) {
    attributeOpening_ = true;
    return true;
  }
  return false;
}

std::optional<EnumerationReader::Handler::Place> EnumerationReader::macroPlace() const {
  // Names inside an attribute's operand are never offered for expansion.
  if (attributeOpening_ || attributeDepth_ > 0) return std::nullopt;
  switch (state_) {
    case State::Outside:
      return Handler::Place::Declarations;
    case State::AfterEnum:
    case State::UnderlyingType:
    case State::InBody:
    case State::AfterName:
      return Handler::Place::Enumeration;
    case State::Initializer:  // expanded where it is evaluated
    case State::AfterBody:    // a typedef name, as written
      return std::nullopt;
  }
  return std::nullopt;
}

void EnumerationReader::feed(const PpToken& token) {
  // A non-empty `use_` means a use is being collected. At depth 0 only `(` may follow the name;
  // any other token makes the name ordinary and is then fed again.
  if (!use_.empty()) {
    if (useDepth_ == 0) {
      if (!token.is("(")) {
        // A function-like macro's name without `(` after it is no use.
        const PpToken name = use_.front();
        use_.clear();
        read(name);
        feed(token);  // once: use_ is empty now
        return;
      }
    } else if (token.is(")")) {
      use_.push_back(token);
      // For `TM_ENUM(0, BT, IMAGEFILE)` the depth goes 1 at `(` and back to 0 at `)`, which
      // triggers the expansion; inner parentheses are only counted.
      if (--useDepth_ == 0) expandUse();
      return;
    }
    if (token.is("(")) ++useDepth_;
    use_.push_back(token);
    return;
  }
  if (token.kind == PpKind::Identifier) {
    if (const std::optional<Handler::Place> place = macroPlace()) {
      switch (handler_->macroUse(token.text, *place)) {
        case Handler::MacroUse::ObjectLike:
          use_.push_back(token);
          expandUse();
          return;
        case Handler::MacroUse::FunctionLike:
          use_.push_back(token);
          useDepth_ = 0;
          return;
        case Handler::MacroUse::None:
          break;
      }
    }
  }
  read(token);
}

void EnumerationReader::finish() {
  // Only the pending use is dropped; the grammar state is kept.
  use_.clear();
  useDepth_ = 0;
}

void EnumerationReader::expandUse() {
  // Taken before `use_` is moved away, so every expanded token reports the offset of the use's
  // name.
  const std::size_t place = use_.front().offset;
  Result<std::vector<PpToken>> expanded = handler_->expandUse(std::exchange(use_, {}));
  useDepth_ = 0;
  if (!expanded) {
    // The compiler would stop here: nothing more of this enumeration is read.
    state_ = State::Outside;
    return;
  }
  // Tells `keepName` to copy texts, which live only until the handler's next expansion.
  expanding_ = true;
  for (PpToken& token : expanded.value()) {
    token.offset = place;
    token.hideSet = 0;  // the expander's own; it means nothing here
    read(token);
  }
  expanding_ = false;
}

void EnumerationReader::keepName(const PpToken& token) {
  name_ = token;
  // The name is reported only at the following `,` or `}`, possibly after another expansion has
  // replaced the tokens it viewed.
  if (!expanding_) return;  // it views the text, which outlives the reader
  nameText_.assign(token.text);
  name_.text = nameText_;
}

void EnumerationReader::read(const PpToken& token) {
  // In an initializer, attribute tokens are kept as part of the initializer.
  if (state_ != State::Outside && state_ != State::Initializer && skipAttribute(token)) return;
  switch (state_) {
    case State::Outside:
      if (token.kind == PpKind::Identifier && token.text == "enum") {
        state_ = State::AfterEnum;
        tag_.clear();
      } else if (token.kind == PpKind::Identifier && token.text == "typedef") {
        typedefPending_ = true;
        // The depth at `typedef` lets a `;` inside a nested structure body, as in `typedef struct
        // { int a; } S;`, leave the typedef pending.
        typedefBraces_ = braces_;
      } else if (token.is("{")) {
        ++braces_;
      } else if (token.is("}")) {
        if (braces_ > 0) --braces_;
      } else if (token.is(";") && typedefPending_ && braces_ <= typedefBraces_) {
        typedefPending_ = false;
      }
      return;
    case State::AfterEnum:
      // Only the first identifier is the tag; a second one, as in `enum E x`, means no body
      // follows.
      if (token.kind == PpKind::Identifier && tag_.empty()) {
        tag_.assign(token.text);
        return;
      }
      if (token.is(":")) {
        state_ = State::UnderlyingType;
        return;
      }
      if (token.is("{")) {
        anonymous_ = tag_.empty();
        handler_->beginEnumeration(tag_);
        state_ = State::InBody;
        return;
      }
      // A use of an enumeration type, not its body.
      state_ = State::Outside;
      read(token);
      return;
    case State::UnderlyingType:
      if (token.is("{")) {
        anonymous_ = tag_.empty();
        handler_->beginEnumeration(tag_);
        state_ = State::InBody;
      } else if (token.is(";") || token.is("}")) {
        state_ = State::Outside;
        read(token);
      }
      return;
    case State::InBody:
      if (token.kind == PpKind::Identifier) {
        keepName(token);
        state_ = State::AfterName;
      } else if (token.is("}")) {
        state_ = State::AfterBody;
      } else if (!token.is(",")) {
        // Any other token abandons the body; the handler hears nothing more of it.
        state_ = State::Outside;  // not an enumeration body after all
      }
      return;
    case State::AfterName:
      if (token.is("=")) {
        initializer_.clear();
        nesting_ = 0;
        state_ = State::Initializer;
      } else if (token.is(",") || token.is("}")) {
        handler_->enumerator(name_, {});
        if (token.is("}")) {
          state_ = State::AfterBody;
        } else {
          state_ = State::InBody;
        }
      } else {
        state_ = State::Outside;
      }
      return;
    case State::Initializer:
      // Only a top-level `,` or `}` ends the initializer. In `X = M(1, 2), Y` the inner comma
      // comes at nesting 1 and is kept.
      if (nesting_ == 0 && (token.is(",") || token.is("}"))) {
        handler_->enumerator(name_, std::exchange(initializer_, {}));
        if (token.is("}")) {
          state_ = State::AfterBody;
        } else {
          state_ = State::InBody;
        }
        return;
      }
      if (opens(token)) ++nesting_;
      if (closes(token) && nesting_ > 0) --nesting_;
      if (token.is(";") && nesting_ == 0) {  // a body left open: what was read is dropped
        initializer_.clear();
        state_ = State::Outside;
        read(token);
        return;
      }
      initializer_.push_back(token);
      return;
    case State::AfterBody:
      state_ = State::Outside;
      // The brace check ties the name to a typedef opened at this level, not to one around an
      // enclosing structure.
      if (anonymous_ && typedefPending_ && braces_ == typedefBraces_) {
        // `} NAME`, `} *PNAME, NAME`: the first declarator's name names it.
        if (token.kind == PpKind::Identifier) {
          handler_->nameEnumeration(token.text);
          anonymous_ = false;
          return;
        }
        if (token.is("*")) {
          // A `*` keeps this state, so the next identifier still names the enumeration.
          state_ = State::AfterBody;
          return;
        }
      }
      // Any other token, such as `;`, is read as outside text.
      read(token);
      return;
  }
}

}  // namespace tavrin::csemantics
