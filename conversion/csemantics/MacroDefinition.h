// MacroDefinition: what `#define` says about one name, ready for expansion.
//
//   #define MAX(a, b) ((a) > (b) ? (a) : (b))
//   name "MAX", functionLike, parameters {"a", "b"}, body ( ( a ) > ...
//
// A variadic macro's last parameter is the one that takes the rest of the
// arguments: "__VA_ARGS__" for `...`, or GNU's own name for `args...`.
#pragma once

#include <string>
#include <vector>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

struct MacroDefinition {
  std::string name;
  bool functionLike = false;
  bool variadic = false;
  std::vector<std::string> parameters;
  std::vector<PpToken> body;
};

// The tokens spelled on one line: one space where white space was, none at
// the start.
[[nodiscard]] std::string spellTokens(const std::vector<PpToken>& tokens);

}  // namespace tavrin::csemantics
