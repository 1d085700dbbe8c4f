// DirectiveCondition: the value of an `#if` or `#elif` condition, as the
// compiler computes it.
//
//   #define V 0x0601
//   evaluateDirectiveCondition(tokens of "defined(V) && V >= 0x0600", ...) -> true
//   evaluateDirectiveCondition(tokens of "1 / 0", ...)                     -> nullopt
//
// First `defined NAME` and `defined ( NAME )` become 1 or 0, and so do
// `__has_include(...)` and its kin (0: no header is known to be there);
// then every macro is expanded (MacroExpander.h); a `defined` that the
// expansion made is answered the same way, as GCC does; last the tokens
// are evaluated with the preprocessor's arithmetic, in which every name
// left is 0. No value (nullopt) for what a compiler would reject: a syntax
// error, a division by zero, a failed expansion.
//
// A condition that tests which compiler reads it (`__GNUC__`, `_MSC_VER`,
// also through a macro) is read as GCC reads it and as Microsoft's compiler
// does, old and new: where they agree (`defined(_MSC_VER) ||
// defined(__GNUC__)`, `__INTEL_COMPILER`) it has that value; where they
// differ it is said to depend on the compiler. So is one that tests what
// depends on the compiler's options or knowledge (`__OPTIMIZE__`,
// `__STDC_VERSION__`, `__i686__`, `__has_builtin`), whatever its value.
#pragma once

#include <string_view>
#include <vector>

#include "csemantics/ConditionalGroups.h"
#include "csemantics/MacroEnvironment.h"
#include "csemantics/MacroExpander.h"
#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

struct DirectiveCondition {
  ConditionalGroups::Condition value;
  bool compilerDependent = false;
};

// `tokens`: the directive's tokens after its name, to the end of its line.
[[nodiscard]] DirectiveCondition evaluateDirectiveCondition(std::vector<PpToken> tokens, MacroEnvironment& macros,
                                                            MacroExpander& expander);

// The condition of `#ifdef NAME` (`#ifndef NAME` when `negated`), by the
// same rule.
[[nodiscard]] DirectiveCondition definedCondition(std::string_view name, bool negated, MacroEnvironment& macros);

// Whether `name` tells one compiler from another: `__GNUC__`, `_MSC_VER`,
// `__clang__`, the processor model GCC is tuned for (`__i686__`) and the
// like.
[[nodiscard]] bool namesTheCompiler(std::string_view name);

}  // namespace tavrin::csemantics
