#include "csemantics/ExpressionPrecedence.h"

#include <algorithm>

namespace tavrin::csemantics {
namespace {

bool isOperand(const PpToken& token) {
  return token.kind == PpKind::Number || token.kind == PpKind::CharConstant || token.kind == PpKind::KnownValue;
}

// `+ - * &` are prefix operators where no operand ends before them.
bool mayBePrefix(const PpToken& token) {
  return token.is(Punct::Plus) || token.is(Punct::Minus) || token.is(Punct::Star) || token.is(Punct::Amp);
}

bool isPrefixOnly(const PpToken& token) { return token.is(Punct::Tilde) || token.is(Punct::Bang); }

// Where an expression may begin, or end, whatever it is made of.
bool opensOperand(const PpToken& token) {
  return token.is(Punct::LeftParen) || token.is(Punct::LeftBracket) || token.is(Punct::Comma) ||
         token.is(Punct::Question) || token.is(Punct::Colon);
}

bool closesOperand(const PpToken& token) {
  return token.is(Punct::RightParen) || token.is(Punct::RightBracket) || token.is(Punct::Comma) ||
         token.is(Punct::Question) || token.is(Punct::Colon);
}

}  // namespace

Precedence binaryPrecedence(const PpToken& token) {
  if (token.kind != PpKind::Punctuator) return Precedence::None;
  switch (token.punctuator) {
    case Punct::Star: case Punct::Slash: case Punct::Percent: return Precedence::Multiplicative;
    case Punct::Plus: case Punct::Minus: return Precedence::Additive;
    case Punct::ShiftLeft: case Punct::ShiftRight: return Precedence::Shift;
    case Punct::Less: case Punct::Greater: case Punct::LessEqual: case Punct::GreaterEqual:
      return Precedence::Relational;
    case Punct::Equal: case Punct::NotEqual: return Precedence::Equality;
    case Punct::Amp: return Precedence::BitAnd;
    case Punct::Caret: return Precedence::BitXor;
    case Punct::Pipe: return Precedence::BitOr;
    case Punct::AmpAmp: return Precedence::LogicalAnd;
    case Punct::PipePipe: return Precedence::LogicalOr;
    default: return Precedence::None;
  }
}

Precedence precedenceOf(std::span<const PpToken> tokens, const KnownPrecedence& knownPrecedence) {
  Precedence loosest = Precedence::Primary;
  bool operandEnded = false;  // the last token ended an operand
  std::size_t operands = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (isOperand(token) || token.is(Punct::LeftParen)) {
      if (operandEnded) return Precedence::None;  // a call, or two operands side by side
      if (token.is(Punct::LeftParen)) {
        // A group with a name in it may be a cast, `(T)-1`: it is an
        // operand only where nothing follows it that a cast could apply to.
        bool named = false;
        std::size_t level = 0;
        std::size_t close = i;
        for (; close < tokens.size(); ++close) {
          if (tokens[close].kind == PpKind::Identifier) named = true;
          if (tokens[close].is(Punct::LeftParen)) ++level;
          if (tokens[close].is(Punct::RightParen) && --level == 0) break;
        }
        if (close == tokens.size()) return Precedence::None;
        i = close;
        if (named && i + 1 < tokens.size() && binaryPrecedence(tokens[i + 1]) == Precedence::None) {
          return Precedence::None;
        }
        if (named && i + 1 < tokens.size() && mayBePrefix(tokens[i + 1])) return Precedence::None;
      } else if (token.kind == PpKind::KnownValue) {
        const Precedence known = knownPrecedence ? knownPrecedence(token) : Precedence::None;
        if (known == Precedence::None) return Precedence::None;
        loosest = std::min(loosest, known);
      }
      operandEnded = true;
      ++operands;
      continue;
    }
    if (operandEnded) {
      const Precedence binary = binaryPrecedence(token);
      if (binary == Precedence::None) return Precedence::None;
      loosest = std::min(loosest, binary);
      operandEnded = false;
      continue;
    }
    if (!mayBePrefix(token) && !isPrefixOnly(token)) return Precedence::None;
    loosest = std::min(loosest, Precedence::Unary);
  }
  if (!operandEnded || operands == 0) return Precedence::None;
  return loosest;
}

bool holdsTogether(Precedence precedence, const PpToken* beforeThat, const PpToken* before, const PpToken* after) {
  if (precedence == Precedence::None) return false;
  if (precedence == Precedence::Primary) return true;
  if (before != nullptr && !opensOperand(*before)) {
    // A binary operator must bind more loosely than the expression's own;
    // a prefix operator binds more tightly than any binary one. An operator
    // after a name or a `)` may be either (`sizeof -x`, `(T)-x`): it is
    // taken as a prefix.
    const bool binary = beforeThat != nullptr && isOperand(*beforeThat) && !isPrefixOnly(*before);
    const Precedence left = binary ? binaryPrecedence(*before)
                            : (mayBePrefix(*before) || isPrefixOnly(*before)) ? Precedence::Unary
                                                                              : Precedence::None;
    if (left == Precedence::None) return false;
    if (binary ? left >= precedence : precedence < Precedence::Unary) return false;
  }
  if (after != nullptr && !closesOperand(*after)) {
    // Binary operators group from the left: one as loose as the
    // expression's own after it still takes the whole expression.
    const Precedence right = binaryPrecedence(*after);
    if (right == Precedence::None || right > precedence) return false;
  }
  return true;
}

}  // namespace tavrin::csemantics
