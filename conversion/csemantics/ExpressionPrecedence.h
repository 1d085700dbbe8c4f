// How tightly an expression holds together when its tokens stand where a
// macro's name stood, and whether they may stand for it as one value there.
//
//   #define ID_1 1
//   #define ID_2 ID_1 + 1        ID_2 binds as `+` does
//   #define ID_3 ID_2 + 1        ID_2 here: (ID_1 + 1) + 1, the same value
//   #define TWICE ID_2 * 2       ID_2 here: 1 + 1 * 2, not its value times 2
//
// An expansion's value may stand for its macro's name (a KnownValue token,
// MacroExpander::useKnownValues) wherever putting the tokens there would parse
// them as one operand: nothing before them binds tighter than their loosest
// operator, and nothing after them binds tighter than it or as tightly from
// the right. A literal or a parenthesized expression holds together anywhere.
// The rules only ever say yes where C's grammar leaves no doubt: where a
// token may be a cast's closing parenthesis, a keyword or a name, they say no,
// and the caller expands the name as C would.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

// From the loosest binary operator to a primary expression. None: not an
// expression whose precedence these rules can tell.
enum class Precedence : std::uint8_t {
  None,
  LogicalOr, LogicalAnd, BitOr, BitXor, BitAnd, Equality, Relational, Shift, Additive, Multiplicative,
  Unary,
  Primary,
};

// The precedence of `token` as a binary operator, None if it is none.
[[nodiscard]] Precedence binaryPrecedence(const PpToken& token);

// The precedence of the whole expression `tokens`: that of its loosest
// operator outside parentheses, Unary for a prefix operator before one
// operand, Primary for a literal or one parenthesized group. A KnownValue
// token inside has the precedence `knownPrecedence` gives it.
using KnownPrecedence = std::function<Precedence(const PpToken& known)>;
[[nodiscard]] Precedence precedenceOf(std::span<const PpToken> tokens, const KnownPrecedence& knownPrecedence);

// Whether an expression of `precedence`, put between `before` (with
// `beforeThat` before it) and `after`, parses as one operand there. A null
// token is the edge of the expression.
[[nodiscard]] bool holdsTogether(Precedence precedence, const PpToken* beforeThat, const PpToken* before,
                                 const PpToken* after);

}  // namespace tavrin::csemantics
