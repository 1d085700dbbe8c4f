// MacroExpander: C's macro replacement, by Prosser's hide-set algorithm.
//
//   #define f(a) a*g      #define g(a) f(a)
//   expand("f(2)(9)")  ->  2*9*g
//
// Object-like and function-like macros, `#` and `##` (with the placemarker
// rules for empty arguments), `__VA_ARGS__` and GNU's `, ## __VA_ARGS__`.
// Arguments are fully expanded before substitution, except beside `#` or
// `##`. Every token carries a hide set: the macros whose expansion made it.
// A macro is never expanded on a token whose hide set holds it, which ends
// self-reference and mutual recursion, as the C standard's examples show.
//
// The work is bounded: the expansion of one input may make at most `budget`
// tokens (an exponentially growing macro stops there with a reason), and
// arguments inside arguments are expanded at most kMaxArgumentDepth deep.
// Each level of that depth holds its own copy of its arguments, so a use
// nested deeper than the limit would fill memory before reaching it
// (100,000 nested F(F(...)) took 5.5 GB): an argument whose parentheses nest
// more than kMaxArgumentNesting deep is refused while it is collected, before
// anything is expanded. No expression that deep could be evaluated anyway.
// And beyond the outermost level, the copies of the arguments being expanded
// count against the budget while they are held, so that long arguments
// nested a few levels deep stop before they fill memory too.
// The main loop is iterative: the input is a stack of pending tokens to which
// each replacement is pushed back for rescanning.
//
// Hide sets are lists that share their tails. Each node knows its size, so
// that the union or intersection of a set with one that extends it (the
// usual case: a macro's replacement inside another's) costs the difference
// in size, not the product of the sizes.
//
// A caller that knows the values of some object-like macros' expansions may
// let the expander leave such a macro's name in place, as one token of kind
// KnownValue, where that cannot change what the expansion means
// (useKnownValues): a chain of definitions that each use the one before then
// expands in constant time per definition instead of in time that grows
// with the chain. A value whose expansion is not one primary expression
// (`ID_1 + 1`) stands only where its tokens would hold together as one
// operand (ExpressionPrecedence.h); once the expansion is done, every such
// name that is not in a place like that is expanded where it stands.
//
// The tokens that `#` and `##` make view texts that the expander stores; they
// stay valid until the next call of `expand` or `expandDefinition`. The others
// view the texts that they were lexed from (the caller's input, the
// definitions, the SDK table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "csemantics/ExpressionPrecedence.h"
#include "csemantics/MacroEnvironment.h"
#include "csemantics/PpToken.h"
#include "csemantics/Result.h"

namespace tavrin::csemantics {

// The texts of tokens made by `#` and `##`; a deque, so that a text never
// moves once its token views it.
using TokenTexts = std::deque<std::string>;

class MacroExpander {
 public:
  static constexpr std::size_t kDefaultBudget = 1u << 16;
  static constexpr int kMaxArgumentDepth = 200;
  static constexpr int kMaxArgumentNesting = 256;

  explicit MacroExpander(MacroEnvironment& macros, std::size_t budget = kDefaultBudget)
      : macros_(macros), budget_(budget) {}

  // The precedence of `macro`'s whole expansion, as expandDefinition(macro,
  // &macro) gives it, when the caller knows its value; None otherwise. The
  // name then stands as a KnownValue token where it is met on the outermost level
  // of the expansion (not in an argument, whose tokens `#` and `##` may see
  // again) and every macro whose replacement it came from is object-like: its
  // expansion there is the same as on its own, unless a macro it expands is
  // one of those, and then the expansion on its own had a name left
  // unexpanded (blocked()), so that the caller knows no value for it. An
  // expansion that is not one primary expression must also hold together
  // where the name ends up (holdsTogether), or the name is expanded there.
  using KnownValueCheck = std::function<Precedence(const MacroDefinition& macro)>;
  void useKnownValues(KnownValueCheck known) { known_ = std::move(known); }

  // Which of the macros that the environment finds are expanded: the others
  // are names like any other. Without a check, every one is.
  using MacroCheck = std::function<bool(const MacroDefinition& macro)>;
  void expandOnly(MacroCheck check) { expands_ = std::move(check); }

  // Whether the last expansion left a macro's name unexpanded because the
  // name's hide set held the macro (self-reference, a cycle of definitions).
  [[nodiscard]] bool blocked() const { return blocked_; }

  // The tokens with every macro expanded. `self`, when given, is the macro
  // whose body `tokens` is: it is hidden from the start, as it would be when
  // C expands a use of that macro. Each call has the whole budget.
  [[nodiscard]] Result<std::vector<PpToken>> expand(std::vector<PpToken> tokens,
                                                    const MacroDefinition* self = nullptr);
  // What a use of the object-like `macro` expands to: its body with `##`
  // applied, then rescanned with `self` hidden (the definition the name
  // stands for, which is `macro` itself unless the name was defined before).
  [[nodiscard]] Result<std::vector<PpToken>> expandDefinition(const MacroDefinition& macro,
                                                              const MacroDefinition* self);

 private:
  struct HideNode {
    const MacroDefinition* macro;
    std::uint32_t next;
    std::uint32_t size;       // of the set this node begins
    bool objectLikeOnly;      // every macro of the set is object-like
  };
  using Tokens = std::vector<PpToken>;

  // Each call begins with no hide sets, the whole budget and no made texts.
  void startExpansion();
  // The tokens with their macros expanded; on the outermost level (depth 0),
  // then with every known value that does not hold together where it stands
  // expanded there.
  Result<Tokens> expandList(Tokens tokens, int depth);
  Result<Tokens> scanList(Tokens tokens, int depth);
  Result<Tokens> settleKnownValues(Tokens tokens);
  // `spaceAfter` is set when the replacement ends with an empty argument
  // that had white space before it: that space goes to the next token.
  Result<Tokens> substitute(const MacroDefinition& macro, const std::vector<Tokens>& arguments,
                            std::uint32_t hideSet, bool spaceBefore, int depth, bool& spaceAfter);
  bool charge(std::size_t tokens);

  bool hides(std::uint32_t set, const MacroDefinition* macro) const;
  // Whether `part` is `set` or a tail of it, and so a subset of it.
  bool isTail(std::uint32_t part, std::uint32_t set) const;
  std::uint32_t withMacro(std::uint32_t set, const MacroDefinition* macro);
  std::uint32_t unite(std::uint32_t a, std::uint32_t b);
  std::uint32_t intersect(std::uint32_t a, std::uint32_t b);

  MacroEnvironment& macros_;
  std::size_t budget_;
  std::size_t spent_ = 0;
  std::size_t held_ = 0;  // tokens of nested arguments being expanded, beyond the outermost
  std::vector<HideNode> hideNodes_;
  TokenTexts madeTexts_;  // the texts of the tokens made by # and ##
  KnownValueCheck known_;
  MacroCheck expands_;
  bool blocked_ = false;
  bool unsettled_ = false;  // the last scan left a known value that is not primary
};

// `#`: the tokens as one string literal, each spelt as written (a digraph
// too), one space where white space came before a token, with `"` and `\`
// escaped inside string and character literals; its text is added to `texts`.
// White space before a macro use or an argument that expanded to nothing is
// kept on the token after it, as GCC keeps it: with F(x) x and EMPTY empty,
// the argument `x F(EMPTY)y` stringizes as "x y".
[[nodiscard]] PpToken stringize(const std::vector<PpToken>& tokens, TokenTexts& texts);

// `##`: the two tokens' spellings as one token, or nothing when they do not make
// exactly one; its text is added to `texts`.
[[nodiscard]] std::optional<PpToken> paste(const PpToken& left, const PpToken& right, TokenTexts& texts);

}  // namespace tavrin::csemantics
