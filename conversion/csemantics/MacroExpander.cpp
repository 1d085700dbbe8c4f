/*
 * Expands macro uses by scanning a stack of pending tokens: scanList pops each token, looks its
 * name up, collects the arguments of a function-like use and pushes substitute's replacement back
 * for rescanning. substitute applies `#` and `##` and pre-expands arguments by calling scanList
 * one level deeper. Hide sets are linked lists in hideNodes_, addressed by index with 0 as the
 * empty set; they, the budget and the made texts are reset by startExpansion at each public call,
 * so indices from one call mean nothing in the next. On the outermost level, settleKnownValues
 * then revisits the KnownValue tokens.
 */
#include "csemantics/MacroExpander.h"

#include <optional>
#include <utility>

#include "csemantics/Phrases.h"
#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {
namespace {

// Gives -1 for an object-like macro or a token that is no identifier.
int parameterIndex(const MacroDefinition& macro, const PpToken& token) {
  if (!macro.functionLike || token.kind != PpKind::Identifier) return -1;
  for (std::size_t i = 0; i < macro.parameters.size(); ++i) {
    if (macro.parameters[i] == token.text) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

PpToken stringize(const std::vector<PpToken>& tokens, TokenTexts& texts) {
  // The text is stored before it is filled: emplace_back on a deque keeps references to existing
  // elements valid, so earlier tokens' views survive.
  std::string& text = texts.emplace_back();
  text.push_back('"');
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (i > 0 && token.spaceBefore) text += ' ';
    const bool literal = token.kind == PpKind::StringLiteral || token.kind == PpKind::CharConstant;
    const std::string_view spelling = token.spelling();
    for (std::size_t j = 0; j < spelling.size(); ++j) {
      const char c = spelling[j];
      // A double-byte character in a literal is copied whole, so a trail byte that equals `\` or
      // `"` is not escaped.
      if (literal && startsDoubleByte(spelling, j)) {
        text.append(spelling.substr(j, 2));
        ++j;
        continue;
      }
      if (literal && (c == '"' || c == '\\')) text += '\\';
      text += c;
    }
  }
  text += '"';
  PpToken result;
  result.kind = PpKind::StringLiteral;
  result.text = text;
  // An empty argument stringizes as "" with a default offset.
  if (!tokens.empty()) result.offset = tokens.front().offset;
  return result;
}

std::optional<PpToken> paste(const PpToken& left, const PpToken& right, TokenTexts& texts) {
  std::string& joined = texts.emplace_back(left.spelling());
  joined.append(right.spelling());
  PpLexer lexer(joined, false);
  // The pasted spelling is lexed again; it fails when it gives no token, a token after white
  // space, an unterminated literal or a second token, as `+` and `/` give "+/", two tokens.
  PpToken token = lexer.next();
  if (token.kind == PpKind::End || token.spaceBefore || token.unterminated ||
      lexer.next().kind != PpKind::End) {
    return std::nullopt;
  }
  // Space, hide set and offset come from the left operand; substitute unites the hide set with the
  // use's afterwards.
  token.spaceBefore = left.spaceBefore;
  token.hideSet = left.hideSet;
  token.offset = left.offset;
  return token;
}

bool MacroExpander::hides(std::uint32_t set, const MacroDefinition* macro) const {
  // Linear in the set's size.
  for (; set != 0; set = hideNodes_[set].next) {
    if (hideNodes_[set].macro == macro) return true;
  }
  return false;
}

bool MacroExpander::isTail(std::uint32_t part, std::uint32_t set) const {
  const std::uint32_t size = hideNodes_[part].size;
  while (hideNodes_[set].size > size) set = hideNodes_[set].next;
  return set == part;
}

std::uint32_t MacroExpander::withMacro(std::uint32_t set, const MacroDefinition* macro) {
  // A macro already in the set returns it unchanged, so sets hold no duplicates and size counts
  // distinct macros.
  if (hides(set, macro)) return set;
  const HideNode node{macro, set, hideNodes_[set].size + 1, hideNodes_[set].objectLikeOnly && !macro->functionLike};
  hideNodes_.push_back(node);
  return static_cast<std::uint32_t>(hideNodes_.size() - 1);
}

std::uint32_t MacroExpander::unite(std::uint32_t a, std::uint32_t b) {
  // When one set is a tail of the other the larger is returned with no new nodes; otherwise each
  // macro of `a` is pushed onto `b`.
  if (a == 0 || isTail(a, b)) return b;
  if (isTail(b, a)) return a;
  for (; a != 0; a = hideNodes_[a].next) b = withMacro(b, hideNodes_[a].macro);
  return b;
}

std::uint32_t MacroExpander::intersect(std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) return 0;
  if (isTail(a, b)) return a;
  if (isTail(b, a)) return b;
  std::uint32_t result = 0;
  for (; a != 0; a = hideNodes_[a].next) {
    // Keeps the macros of `a` that `b` also holds, in new nodes.
    if (hides(b, hideNodes_[a].macro)) result = withMacro(result, hideNodes_[a].macro);
  }
  return result;
}

// spent_ accumulates over the whole call, nested scans included; the replacement that crosses the
// budget is the one refused.
bool MacroExpander::charge(std::size_t tokens) {
  spent_ += tokens;
  return spent_ <= budget_;
}

Result<std::vector<PpToken>> MacroExpander::expand(std::vector<PpToken> tokens,
                                                   const MacroDefinition* self) {
  startExpansion();
  if (self != nullptr) {
    // Every input token gets {self}, so a use of self in its own body stays unexpanded and sets
    // blocked_.
    const std::uint32_t hidden = withMacro(0, self);
    for (PpToken& token : tokens) token.hideSet = hidden;
  }
  return expandList(std::move(tokens), 0);
}

Result<std::vector<PpToken>> MacroExpander::expandDefinition(const MacroDefinition& macro,
                                                             const MacroDefinition* self) {
  startExpansion();
  const std::uint32_t hidden = self != nullptr ? withMacro(0, self) : 0;
  // The body is the input, as written: only what expanding it makes is
  // charged to the budget.
  bool spaceAfter = false;  // nothing follows the body
  // No arguments are passed, so only an object-like body fits; `##` is applied and the result is
  // then scanned.
  Result<Tokens> replacement = substitute(macro, {}, hidden, false, 0, spaceAfter);
  if (!replacement) return replacement.failure();
  return expandList(std::move(replacement.value()), 0);
}

void MacroExpander::startExpansion() {
  // Node 0 is the empty set, size 0 and object-like only, the hide set every fresh token carries.
  hideNodes_.assign(1, HideNode{nullptr, 0, 0, true});  // index 0: the empty set
  blocked_ = false;
  spent_ = 0;
  held_ = 0;
  madeTexts_.clear();
}

Result<MacroExpander::Tokens> MacroExpander::expandList(Tokens tokens, int depth) {
  unsettled_ = false;
  Result<Tokens> out = scanList(std::move(tokens), depth);
  // Settling runs only at depth 0 and only when the scan left a known value that is not primary.
  if (!out || depth != 0 || !unsettled_) return out;
  return settleKnownValues(std::move(out.value()));
}

Result<MacroExpander::Tokens> MacroExpander::settleKnownValues(Tokens tokens) {
  // The front of the input is the back of `pending`, as in scanList. A
  // known value is checked against the tokens that stand before it, which
  // are settled, and the one after it: a known value after it does not
  // hold together there (two operands side by side), so whatever it
  // expands to, this one is expanded too.
  Tokens pending(std::make_move_iterator(tokens.rbegin()), std::make_move_iterator(tokens.rend()));
  Tokens out;
  while (!pending.empty()) {
    PpToken token = std::move(pending.back());
    pending.pop_back();
    if (token.kind == PpKind::KnownValue) {
      const MacroDefinition* macro = macros_.find(token.text);
      const PpToken* before = out.empty() ? nullptr : &out.back();
      const PpToken* beforeThat = out.size() < 2 ? nullptr : &out[out.size() - 2];
      const PpToken* after = pending.empty() ? nullptr : &pending.back();
      // A name the environment no longer finds stays as it is.
      if (macro != nullptr && !holdsTogether(known_(*macro), beforeThat, before, after)) {
        // Expanded where it stands, as the scan would have: its expansion
        // ends in no name that what follows could make a call of, since
        // its value was known.
        bool spaceAfter = false;
        Result<Tokens> replacement =
            substitute(*macro, {}, withMacro(token.hideSet, macro), token.spaceBefore, 0, spaceAfter);
        if (!replacement) return replacement.failure();
        Result<Tokens> expanded = scanList(std::move(replacement.value()), 0);
        if (!expanded) return expanded.failure();
        for (auto it = expanded.value().rbegin(); it != expanded.value().rend(); ++it) pending.push_back(std::move(*it));
        continue;
      }
    }
    out.push_back(std::move(token));
  }
  return out;
}

Result<MacroExpander::Tokens> MacroExpander::scanList(Tokens tokens, int depth) {
  // Depth counts arguments being expanded inside arguments.
  if (depth > kMaxArgumentDepth) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
  // The front of the input is the back of `pending`.
  Tokens pending(std::make_move_iterator(tokens.rbegin()), std::make_move_iterator(tokens.rend()));
  Tokens out;
  while (!pending.empty()) {
    PpToken token = std::move(pending.back());
    pending.pop_back();
    const MacroDefinition* macro =
        token.kind == PpKind::Identifier ? macros_.find(token.text) : nullptr;
    // A macro the check rejects is an ordinary identifier.
    if (macro != nullptr && expands_ && !expands_(*macro)) macro = nullptr;
    if (macro == nullptr) {
      out.push_back(std::move(token));
      continue;
    }
    if (hides(token.hideSet, macro)) {
      blocked_ = true;
      out.push_back(std::move(token));
      continue;
    }
    // A known value is made only at depth 0, only for an object-like macro and only on a token
    // every macro of whose hide set is object-like; it is not charged to the budget.
    if (depth == 0 && known_ && !macro->functionLike && hideNodes_[token.hideSet].objectLikeOnly) {
      if (const Precedence precedence = known_(*macro); precedence != Precedence::None) {
        if (precedence != Precedence::Primary) unsettled_ = true;
        token.kind = PpKind::KnownValue;
        out.push_back(std::move(token));
        continue;
      }
    }

    std::vector<Tokens> arguments;
    std::uint32_t hideSet = 0;
    if (!macro->functionLike) {
      hideSet = withMacro(token.hideSet, macro);
    } else {
      // A function-like macro's name without `(` after it is no invocation.
      if (pending.empty() || !pending.back().is("(")) {
        out.push_back(std::move(token));
        continue;
      }
      pending.pop_back();
      const std::size_t count = macro->parameters.size();
      arguments.emplace_back();
      int level = 0;
      std::optional<PpToken> closing;
      while (!pending.empty()) {
        PpToken next = std::move(pending.back());
        pending.pop_back();
        if (level == 0 && next.is(")")) {
          closing = std::move(next);
          break;
        }
        // Once a variadic macro has all its arguments begun, commas go into the last: with
        // `fmt,...`, F(a,b,c) gives {a} and {b,c}.
        const bool lastOfVariadic = macro->variadic && arguments.size() == count;
        if (level == 0 && next.is(",") && !lastOfVariadic) {
          arguments.emplace_back();
          continue;
        }
        // level counts parentheses inside the arguments; the limit is checked before anything is
        // expanded.
        if (next.is("(") && ++level > kMaxArgumentNesting) return NotEvaluated{phrase(Phrase::NestingTooDeep)};
        if (next.is(")")) --level;
        arguments.back().push_back(std::move(next));
      }
      if (!closing) return NotEvaluated{phraseWith(Phrase::UnterminatedArguments, macro->name)};
      // `F()` gives one empty argument, which is right for one parameter and
      // for none; a variadic macro may also leave its `...` out entirely.
      if (count == 0 && arguments.size() == 1 && arguments[0].empty()) arguments.clear();
      // With `fmt,...`, F(a) gets an empty variadic argument.
      if (macro->variadic && arguments.size() + 1 == count) arguments.emplace_back();
      if (arguments.size() != count) {
        return NotEvaluated{phraseWith(Phrase::WrongArgumentCount, macro->name)};
      }
      // The hide set is the intersection of the name's and the closing parenthesis's sets, plus
      // the macro, so a `)` that came from another body limits what is hidden.
      hideSet = withMacro(intersect(token.hideSet, closing->hideSet), macro);
    }

    bool spaceAfter = false;
    Result<Tokens> replacement = substitute(*macro, arguments, hideSet, token.spaceBefore, depth, spaceAfter);
    if (!replacement) return replacement.failure();
    if (!charge(replacement.value().size())) return NotEvaluated{phrase(Phrase::ExpansionLimit)};
    Tokens& body = replacement.value();
    // A use that expands to nothing leaves its white space to what follows.
    if (((body.empty() && token.spaceBefore) || spaceAfter) && !pending.empty()) pending.back().spaceBefore = true;
    for (auto it = body.rbegin(); it != body.rend(); ++it) pending.push_back(std::move(*it));
  }
  return out;
}

// Builds the replacement in `out` from the body; tokens are not rescanned here, only arguments
// outside `#` and `##` are expanded.
Result<MacroExpander::Tokens> MacroExpander::substitute(const MacroDefinition& macro,
                                                        const std::vector<Tokens>& arguments,
                                                        std::uint32_t hideSet, bool spaceBefore,
                                                        int depth, bool& spaceAfter) {
  const Tokens& body = macro.body;
  // Each argument is expanded at most once, on its first use outside `#` and `##`.
  std::vector<std::optional<Tokens>> expanded(arguments.size());
  Tokens out;
  // Whether the last thing substituted was an empty argument beside `##`.
  bool placemarker = false;
  // Whether an argument that expanded to nothing had white space before it,
  // which the next token then takes.
  bool carriedSpace = false;
  // Only the first appended token gets the given or carried space; carried space is spent once
  // something is appended.
  const auto append = [&](const Tokens& tokens, bool firstSpace) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      out.push_back(tokens[k]);
      if (k == 0) out.back().spaceBefore = firstSpace || carriedSpace;
    }
    if (!tokens.empty()) carriedSpace = false;
  };

  for (std::size_t i = 0; i < body.size(); ++i) {
    const PpToken& token = body[i];
    if (macro.functionLike && token.is("#")) {
      // `#` not followed by a parameter is refused; in an object-like macro `#` is an ordinary
      // token.
      const int parameter = i + 1 < body.size() ? parameterIndex(macro, body[i + 1]) : -1;
      if (parameter < 0) return NotEvaluated{phraseWith(Phrase::BadStringize, macro.name)};
      // The argument is stringized unexpanded.
      out.push_back(stringize(arguments[static_cast<std::size_t>(parameter)], madeTexts_));
      out.back().spaceBefore = token.spaceBefore || carriedSpace;
      carriedSpace = false;
      placemarker = false;
      ++i;
      continue;
    }
    // GNU: `, ## __VA_ARGS__` drops the comma when there are no variadic arguments.
    if (macro.variadic && token.is(",") && i + 2 < body.size() && body[i + 1].is("##") &&
        parameterIndex(macro, body[i + 2]) == static_cast<int>(macro.parameters.size()) - 1) {
      // With no variadic arguments the comma, `##` and parameter all vanish.
      const Tokens& rest = arguments.back();
      if (!rest.empty()) {
        out.push_back(token);
        if (carriedSpace) out.back().spaceBefore = true;
        carriedSpace = false;
        append(rest, body[i + 2].spaceBefore);
      }
      placemarker = false;
      i += 2;
      continue;
    }
    if (token.is("##")) {
      // `##` ending the body is refused; `##` starting it finds `out` empty and appends the right
      // side.
      if (i + 1 >= body.size()) return NotEvaluated{phraseWith(Phrase::BadPaste, macro.name)};
      const PpToken& right = body[++i];
      const int parameter = parameterIndex(macro, right);
      const Tokens single{right};
      const Tokens& rightTokens =
          parameter >= 0 ? arguments[static_cast<std::size_t>(parameter)] : single;
      // placemarker is left as it was, so an empty left side stays empty through a chain of empty
      // right sides.
      if (rightTokens.empty()) continue;  // a placemarker on the right changes nothing
      // After an empty left argument the right side is appended unpasted: with a##b, C(,x) gives
      // x.
      if (placemarker || out.empty()) {
        append(rightTokens, right.spaceBefore);
      } else {
        // Only the last left token and first right token are pasted: with a##b, C(x, y z) gives xy
        // z.
        std::optional<PpToken> pasted = paste(out.back(), rightTokens.front(), madeTexts_);
        if (!pasted) {
          return NotEvaluated{
              phraseWith(Phrase::BadPaste, std::string(out.back().text) + std::string(rightTokens.front().text))};
        }
        out.back() = std::move(*pasted);
        out.insert(out.end(), rightTokens.begin() + 1, rightTokens.end());
      }
      placemarker = false;
      continue;
    }
    const int parameter = parameterIndex(macro, token);
    if (parameter >= 0) {
      const auto index = static_cast<std::size_t>(parameter);
      // A parameter before `##` goes in unexpanded; whether it is empty decides the coming paste.
      const bool pasted = i + 1 < body.size() && body[i + 1].is("##");
      if (pasted) {
        placemarker = arguments[index].empty();
        append(arguments[index], token.spaceBefore);
        continue;
      }
      if (!expanded[index]) {
        // At depth 0 nothing is held; deeper, the argument's copy counts against the budget while
        // its expansion runs.
        const std::size_t held = depth > 0 ? arguments[index].size() : 0;
        held_ += held;
        if (held_ > budget_) return NotEvaluated{phrase(Phrase::ExpansionLimit)};
        Result<Tokens> argument = scanList(arguments[index], depth + 1);
        held_ -= held;
        if (!argument) return argument.failure();
        expanded[index] = std::move(argument.value());
      }
      append(*expanded[index], token.spaceBefore);
      // An argument that expanded to nothing passes its space to the next token, or through
      // spaceAfter to what follows the use.
      if (expanded[index]->empty() && token.spaceBefore) carriedSpace = true;
      placemarker = false;
      continue;
    }
    out.push_back(token);
    if (carriedSpace) out.back().spaceBefore = true;
    carriedSpace = false;
    placemarker = false;
  }
  spaceAfter = carriedSpace;

  // Every token, argument tokens too, gets the use's hide set, so rescanning does not expand the
  // macro again.
  for (PpToken& token : out) token.hideSet = unite(token.hideSet, hideSet);
  // The first token takes the use's space, whatever the body had.
  if (!out.empty()) out.front().spaceBefore = spaceBefore;
  return out;
}

}  // namespace tavrin::csemantics
