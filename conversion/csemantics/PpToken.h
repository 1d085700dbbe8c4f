// PpToken: one preprocessing token of C, as translation phase 3 cuts them.
//
//   "#define A (1+2)" gives  # define A ( 1 + 2 )
//
// `text` views the token's bytes as written (code page 936; a string literal
// with its prefix and quotes) in the text that was lexed, or, for a token that
// `#` or `##` made, in the store of the expander that made it; a digraph
// views its usual spelling. Tokens own nothing, so that making them costs no
// allocation: whoever lexes a text keeps it alive while its tokens are used.
// `spaceBefore` says whether white space or a comment came before it on its
// line, which `#` and the value text need.
// `offset` is where it begins in the text that was lexed (after line
// splicing: the whole source, or one definition's directive when that is read
// again); tokens made by expansion keep the offset of what they came from.
// `hideSet` names the macros that must not expand this token again; it is an
// index into the expander's own store, 0 for the empty set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrin::csemantics {

enum class PpKind : std::uint8_t {
  Identifier,
  Number,         // a pp-number: 12, 0x1fUL, 1.5e+3f, 1..2
  CharConstant,   // 'a', L'a', u'a', U'a', u8'a'
  StringLiteral,  // "a", L"a", u8"a", u"a", U"a"
  Punctuator,     // + += ## ... and the rest of C's punctuators
  Other,          // any other byte or character: a stray \ or @, an invalid byte
  Newline,        // the end of a logical line (directive reading only)
  End,            // the end of the text
};

struct PpToken {
  PpKind kind = PpKind::End;
  bool spaceBefore = false;
  bool unterminated = false;  // a string or character literal without its closing quote
  std::uint32_t hideSet = 0;
  std::size_t offset = 0;
  std::string_view text;

  [[nodiscard]] bool is(std::string_view punctuator) const {
    return kind == PpKind::Punctuator && text == punctuator;
  }
};

}  // namespace tavrin::csemantics
