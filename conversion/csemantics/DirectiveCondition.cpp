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
// malformed. `compilerDependent` is set where a name tells the compilers
// apart.
bool answerOperators(const std::vector<PpToken>& tokens, std::vector<PpToken>& out, MacroEnvironment& macros,
                     bool& compilerDependent) {
  out.clear();
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (token.kind != PpKind::Identifier) {
      out.push_back(token);
      continue;
    }
    if (namesTheCompiler(token.text)) compilerDependent = true;
    if (token.text == "defined") {
      std::size_t at = i + 1;
      const bool parenthesized = at < tokens.size() && tokens[at].is("(");
      if (parenthesized) ++at;
      if (at >= tokens.size() || tokens[at].kind != PpKind::Identifier) return false;
      if (namesTheCompiler(tokens[at].text)) compilerDependent = true;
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

bool namesTheCompiler(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "__GNUC__", "__GNUC_MINOR__", "__GNUC_PATCHLEVEL__", "__GNUC_STDC_INLINE__", "__GNUC_GNU_INLINE__",
      "__clang__", "__clang_major__", "__clang_minor__", "__llvm__", "_MSC_VER", "_MSC_FULL_VER",
      "_MSC_EXTENSIONS", "__INTEL_COMPILER", "__i486__", "__i586__", "__i686__", "__pentium__",
      "__pentiumpro__", "__OPTIMIZE__", "__OPTIMIZE_SIZE__", "__NO_INLINE__", "__STDC_VERSION__",
      "__STRICT_ANSI__", "__VERSION__", "__has_attribute", "__has_builtin", "__has_feature",
      "__has_extension", "__has_cpp_attribute", "__has_c_attribute"};
  for (const std::string_view known : kNames) {
    if (name == known) return true;
  }
  return false;
}

DirectiveCondition evaluateDirectiveCondition(std::vector<PpToken> tokens, MacroEnvironment& macros,
                                              MacroExpander& expander) {
  DirectiveCondition result;
  std::vector<PpToken> answered;
  if (!answerOperators(tokens, answered, macros, result.compilerDependent)) return result;
  Result<std::vector<PpToken>> expanded = expander.expand(std::move(answered));
  if (!expanded) return result;
  if (!answerOperators(expanded.value(), tokens, macros, result.compilerDependent)) return result;
  Result<bool> value = evaluateCondition(tokens);
  if (value) result.value = value.value();
  return result;
}

}  // namespace tavrin::csemantics
