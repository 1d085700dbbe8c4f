// PpToken: one preprocessing token of C, as translation phase 3 cuts them.
//
//   "#define A (1+2)" gives  # define A ( 1 + 2 )
//
// `text` views the token's bytes as written (code page 936; a string literal
// with its prefix and quotes) in the text that was lexed, or, for a token that
// `#` or `##` made, in the store of the expander that made it; a digraph
// views its usual spelling, and `spelling()` gives it as written (`#` needs
// that). Tokens own nothing, so that making them costs no allocation:
// whoever lexes a text keeps it alive while its tokens are used.
// `punctuator` is a punctuator's meaning, given once by the lexer: a digraph
// has the meaning of the punctuator it stands for (`<:` is LeftBracket), so
// that `is("[")` holds for it and the evaluator dispatches on the meaning.
// `spaceBefore` says whether white space or a comment came before it on its
// line, which `#` and the value text need.
// `offset` is where it begins in the text that was lexed (after line
// splicing: the whole source, or one definition's directive when that is read
// again); tokens made by expansion keep the offset of what they came from.
// `hideSet` names the macros that must not expand this token again; it is an
// index into the expander's own store, 0 for the empty set.
#pragma once

#include <array>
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
  KnownValue,     // an object-like macro's name standing for the value of its
                  // expansion, which the expander's caller knows
                  // (MacroExpander::useKnownValues); never lexed
  Newline,        // the end of a logical line (directive reading only)
  End,            // the end of the text
};

// C's punctuators, by meaning; None for every token that is no punctuator.
enum class Punct : std::uint8_t {
  None,
  LeftBracket, RightBracket, LeftParen, RightParen, LeftBrace, RightBrace,
  Dot, Arrow, PlusPlus, MinusMinus, Amp, Star, Plus, Minus, Tilde, Bang,
  Slash, Percent, ShiftLeft, ShiftRight, Less, Greater, LessEqual, GreaterEqual,
  Equal, NotEqual, Caret, Pipe, AmpAmp, PipePipe, Question, Colon, Semicolon,
  Ellipsis, Assign, StarAssign, SlashAssign, PercentAssign, PlusAssign, MinusAssign,
  ShiftLeftAssign, ShiftRightAssign, AmpAssign, CaretAssign, PipeAssign,
  Comma, Hash, HashHash,
  kCount
};

// Each punctuator's usual spelling, in the order of Punct.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(Punct::kCount)> kPunctSpellings = {
    "",
    "[", "]", "(", ")", "{", "}",
    ".", "->", "++", "--", "&", "*", "+", "-", "~", "!",
    "/", "%", "<<", ">>", "<", ">", "<=", ">=",
    "==", "!=", "^", "|", "&&", "||", "?", ":", ";",
    "...", "=", "*=", "/=", "%=", "+=", "-=",
    "<<=", ">>=", "&=", "^=", "|=",
    ",", "#", "##",
};

struct PpToken {
  PpKind kind = PpKind::End;
  bool spaceBefore = false;
  bool unterminated : 1 = false;  // a string or character literal without its closing quote
  bool digraph : 1 = false;       // written as <: :> <% %> %: or %:%:
  Punct punctuator = Punct::None;
  std::uint32_t hideSet = 0;
  std::size_t offset = 0;
  std::string_view text;

  // Whether this is the punctuator usually spelt `spelling`, as written or
  // as a digraph.
  [[nodiscard]] bool is(std::string_view spelling) const {
    if (kind != PpKind::Punctuator) return false;
    // A punctuator made by hand without its meaning is read by its text.
    if (punctuator == Punct::None) return text == spelling;
    return kPunctSpellings[static_cast<std::size_t>(punctuator)] == spelling;
  }
  [[nodiscard]] bool is(Punct which) const { return punctuator == which; }

  // The token as it was written: `text`, or a digraph's own spelling.
  [[nodiscard]] std::string_view spelling() const;
};

// The digraph that stands for `which`, or "" when there is none.
[[nodiscard]] constexpr std::string_view digraphSpelling(Punct which) {
  switch (which) {
    case Punct::LeftBracket: return "<:";
    case Punct::RightBracket: return ":>";
    case Punct::LeftBrace: return "<%";
    case Punct::RightBrace: return "%>";
    case Punct::Hash: return "%:";
    case Punct::HashHash: return "%:%:";
    default: return "";
  }
}

inline std::string_view PpToken::spelling() const { return digraph ? digraphSpelling(punctuator) : text; }

// Tokens are many: the kinds share the four bytes before the hide set, in
// 32-bit builds as in 64-bit ones.
static_assert(sizeof(PpToken) <= 2 * sizeof(std::uint32_t) + sizeof(std::size_t) + sizeof(std::string_view));

}  // namespace tavrin::csemantics
