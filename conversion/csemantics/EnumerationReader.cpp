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

void EnumerationReader::feed(const PpToken& token) {
  if (state_ != State::Outside && state_ != State::Initializer && skipAttribute(token)) return;
  switch (state_) {
    case State::Outside:
      if (token.kind == PpKind::Identifier && token.text == "enum") {
        state_ = State::AfterEnum;
        tag_ = {};
      } else if (token.kind == PpKind::Identifier && token.text == "typedef") {
        typedefPending_ = true;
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
      if (token.kind == PpKind::Identifier && tag_.empty()) {
        tag_ = token.text;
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
      feed(token);
      return;
    case State::UnderlyingType:
      if (token.is("{")) {
        anonymous_ = tag_.empty();
        handler_->beginEnumeration(tag_);
        state_ = State::InBody;
      } else if (token.is(";") || token.is("}")) {
        state_ = State::Outside;
        feed(token);
      }
      return;
    case State::InBody:
      if (token.kind == PpKind::Identifier) {
        name_ = token;
        state_ = State::AfterName;
      } else if (token.is("}")) {
        state_ = State::AfterBody;
      } else if (!token.is(",")) {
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
        feed(token);
        return;
      }
      initializer_.push_back(token);
      return;
    case State::AfterBody:
      state_ = State::Outside;
      if (anonymous_ && typedefPending_ && braces_ == typedefBraces_) {
        // `} NAME`, `} *PNAME, NAME`: the first declarator's name names it.
        if (token.kind == PpKind::Identifier) {
          handler_->nameEnumeration(token.text);
          anonymous_ = false;
          return;
        }
        if (token.is("*")) {
          state_ = State::AfterBody;
          return;
        }
      }
      feed(token);
      return;
  }
}

}  // namespace tavrin::csemantics
