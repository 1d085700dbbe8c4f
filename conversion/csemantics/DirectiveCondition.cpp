#include "csemantics/DirectiveCondition.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "csemantics/ConstantEvaluator.h"

namespace tavrin::csemantics {
namespace {

PpToken number(std::string_view digits, const PpToken& at) {
  PpToken token;
  token.kind = PpKind::Number;
  token.spaceBefore = at.spaceBefore;
  token.offset = at.offset;
  token.text = digits;
  return token;
}

PpToken number(bool value, const PpToken& at) { return number(std::string_view(value ? "1" : "0"), at); }

bool isHasFeature(std::string_view name) {
  return name == "__has_include" || name == "__has_include_next" || name == "__has_attribute" ||
         name == "__has_cpp_attribute" || name == "__has_c_attribute" || name == "__has_builtin" ||
         name == "__has_feature" || name == "__has_extension";
}

// The compilers a condition is read by, to see whether they agree: the GCC
// of this platform, and Microsoft's compiler at both ends of the versions
// that matter (Visual Studio 2015 and a version beyond today's), so that a
// test of _MSC_VER's value takes the same group in every one of them or has
// no value. Each names the macros that tell it apart; the rest of these
// names are undefined in it.
struct CompilerProfile {
  struct Macro {
    std::string_view name;
    std::string_view value;
  };
  std::initializer_list<Macro> macros;
};

constexpr std::string_view kProfileNames[] = {"__GNUC__", "__GNUC_MINOR__", "__GNUC_PATCHLEVEL__", "__clang__",
                                              "__clang_major__", "__clang_minor__", "__llvm__", "_MSC_VER",
                                              "_MSC_FULL_VER", "_MSC_EXTENSIONS", "__INTEL_COMPILER"};

// What i686-w64-mingw32-gcc 12 defines.
const CompilerProfile kGcc{{{"__GNUC__", "12"}, {"__GNUC_MINOR__", "0"}, {"__GNUC_PATCHLEVEL__", "0"}}};
const CompilerProfile kOldestMsvc{{{"_MSC_VER", "1900"}, {"_MSC_FULL_VER", "190000000"}, {"_MSC_EXTENSIONS", "1"}}};
const CompilerProfile kNewestMsvc{{{"_MSC_VER", "1999"}, {"_MSC_FULL_VER", "199999999"}, {"_MSC_EXTENSIONS", "1"}}};
const CompilerProfile* const kProfiles[] = {&kGcc, &kOldestMsvc, &kNewestMsvc};

bool isProfileName(std::string_view name) {
  return std::find(std::begin(kProfileNames), std::end(kProfileNames), name) != std::end(kProfileNames);
}

// The value `name` has in `profile`, or null where it is undefined there.
const std::string_view* profileValue(const CompilerProfile& profile, std::string_view name) {
  for (const CompilerProfile::Macro& macro : profile.macros) {
    if (macro.name == name) return &macro.value;
  }
  return nullptr;
}

// What the condition met that tells the compilers apart.
struct CompilerNames {
  bool profile = false;     // a name with a value in each compiler's profile
  bool unknowable = false;  // a name that depends on options, or a __has_ operator
};

void note(std::string_view name, CompilerNames& met) {
  if (isProfileName(name)) {
    met.profile = true;
  } else if (namesTheCompiler(name)) {
    met.unknowable = true;
  }
}

// `defined` and the `__has_*` operators answered, and, when `replaceNames`,
// every name of the profile left as an identifier replaced by its value
// there; false when an operator is malformed. A name the text defines
// itself is the text's, not the profile's.
bool answerOperators(const std::vector<PpToken>& tokens, std::vector<PpToken>& out, MacroEnvironment& macros,
                     const CompilerProfile& profile, bool replaceNames, CompilerNames& met) {
  out.clear();
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PpToken& token = tokens[i];
    if (token.kind != PpKind::Identifier) {
      out.push_back(token);
      continue;
    }
    note(token.text, met);
    if (token.text == "defined") {
      std::size_t at = i + 1;
      const bool parenthesized = at < tokens.size() && tokens[at].is("(");
      if (parenthesized) ++at;
      if (at >= tokens.size() || tokens[at].kind != PpKind::Identifier) return false;
      const std::string_view name = tokens[at].text;
      note(name, met);
      const bool defined = macros.find(name) != nullptr ||
                           (isProfileName(name) && profileValue(profile, name) != nullptr);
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
    if (replaceNames && isProfileName(token.text)) {
      const std::string_view* value = profileValue(profile, token.text);
      out.push_back(number(value != nullptr ? *value : std::string_view("0"), token));
      continue;
    }
    out.push_back(token);
  }
  return true;
}

// The condition's value in one compiler, or nullopt.
ConditionalGroups::Condition evaluateIn(const CompilerProfile& profile, const std::vector<PpToken>& tokens,
                                        MacroEnvironment& macros, MacroExpander& expander, CompilerNames& met) {
  std::vector<PpToken> answered;
  if (!answerOperators(tokens, answered, macros, profile, false, met)) return std::nullopt;
  Result<std::vector<PpToken>> expanded = expander.expand(std::move(answered));
  if (!expanded) return std::nullopt;
  std::vector<PpToken> final;
  if (!answerOperators(expanded.value(), final, macros, profile, true, met)) return std::nullopt;
  Result<bool> value = evaluateCondition(final);
  if (!value) return std::nullopt;
  return value.value();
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
  CompilerNames met;
  result.value = evaluateIn(kGcc, tokens, macros, expander, met);
  if (met.unknowable) {
    result.compilerDependent = true;
  } else if (met.profile) {
    for (const CompilerProfile* other : kProfiles) {
      if (other != &kGcc && evaluateIn(*other, tokens, macros, expander, met) != result.value) {
        result.compilerDependent = true;
      }
    }
  }
  return result;
}

DirectiveCondition definedCondition(std::string_view name, bool negated, MacroEnvironment& macros) {
  DirectiveCondition result;
  CompilerNames met;
  note(name, met);
  const auto definedIn = [&](const CompilerProfile& profile) {
    return macros.find(name) != nullptr || (met.profile && profileValue(profile, name) != nullptr);
  };
  result.value = definedIn(kGcc) != negated;
  result.compilerDependent =
      met.unknowable || std::any_of(std::begin(kProfiles), std::end(kProfiles),
                                    [&](const CompilerProfile* profile) { return definedIn(*profile) != definedIn(kGcc); });
  return result;
}

}  // namespace tavrin::csemantics
