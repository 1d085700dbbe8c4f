// MacroDefinition: what `#define` says about one name, ready for expansion.
//
//   #define MAX(a, b) ((a) > (b) ? (a) : (b))
//   name "MAX", functionLike, parameters {"a", "b"}, body ( ( a ) > ...
//
// A variadic macro's last parameter is the one that takes the rest of the
// arguments: "__VA_ARGS__" for `...`, or GNU's own name for `args...`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

struct MacroDefinition {
  // Views the text the definition was read from (the source, the SDK table
  // or a literal), which outlives the macro.
  std::string_view name;
  bool functionLike = false;
  bool variadic = false;
  std::vector<std::string> parameters;
  std::vector<PpToken> body;
};

// The tokens spelled on one line: one space where white space was, none at
// the start.
[[nodiscard]] std::string spellTokens(const std::vector<PpToken>& tokens);

}  // namespace tavrin::csemantics
