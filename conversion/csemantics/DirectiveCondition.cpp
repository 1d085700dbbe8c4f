#include "csemantics/DirectiveCondition.h"

#include <string_view>
#include <utility>

#include "csemantics/ConstantEvaluator.h"

namespace tavrin::csemantics {
namespace {

PpToken number(bool value, const PpToken& at) {
  PpToken token;
  token.kind = PpKind::Number;
  token.spaceBefore = at.spaceBefore;
  token.offset = at.offset;
  token.text = value ? std::string_view("1") : std::string_view("0");
  return token;
}

bool isHasFeature(std::string_view name) {
  return name == "__has_include" || name == "__has_include_next" || name == "__has_attribute" ||
         name == "__has_cpp_attribute" || name == "__has_c_attribute" || name == "__has_builtin" ||
         name == "__has_feature" || name == "__has_extension";
}

// `defined` and the `__has_*` operators answered; false when one of them is
// malformed.
bool answerOperators(const std::vector<PpToken>& tokens, std::vector<PpToken>& out, MacroEnvironment& macros) {
  out.clear();
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (token.kind != PpKind::Identifier) {
      out.push_back(token);
      continue;
    }
    if (token.text == "defined") {
      std::size_t at = i + 1;
      const bool parenthesized = at < tokens.size() && tokens[at].is("(");
      if (parenthesized) ++at;
      if (at >= tokens.size() || tokens[at].kind != PpKind::Identifier) return false;
      const bool defined = macros.find(tokens[at].text) != nullptr;
      if (parenthesized && !(++at < tokens.size() && tokens[at].is(")"))) return false;
      out.push_back(number(defined, token));
      i = at;
      continue;
    }
    if (isHasFeature(token.text)) {
      // Its operand, a header name or a name, is not an expression: the
      // balanced parentheses are skipped whole.
      std::size_t at = i + 1;
      if (at >= tokens.size() || !tokens[at].is("(")) return false;
      int depth = 0;
      for (; at < tokens.size(); ++at) {
        if (tokens[at].is("(")) ++depth;
        if (tokens[at].is(")") && --depth == 0) break;
      }
      if (at == tokens.size()) return false;
      out.push_back(number(false, token));
      i = at;
      continue;
    }
    out.push_back(token);
  }
  return true;
}

}  // namespace

ConditionalGroups::Condition evaluateDirectiveCondition(std::vector<PpToken> tokens, MacroEnvironment& macros,
                                                        MacroExpander& expander) {
  std::vector<PpToken> answered;
  if (!answerOperators(tokens, answered, macros)) return std::nullopt;
  Result<std::vector<PpToken>> expanded = expander.expand(std::move(answered));
  if (!expanded) return std::nullopt;
  if (!answerOperators(expanded.value(), tokens, macros)) return std::nullopt;
  Result<bool> value = evaluateCondition(tokens);
  if (!value) return std::nullopt;
  return value.value();
}

}  // namespace tavrin::csemantics
