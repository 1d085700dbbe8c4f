// DefinitionReader: the `#define` directives of a C source, as a preprocessor
// finds them, in source order.
//
//   readDefinitions("#define A 1 // one\n#if X\n#define B(x) x\n#endif\n")
//     -> A (object-like, body 1, comment "one"), B (function-like)
//
// Lines are spliced and comments are white space first (PpTokenizer.h). A
// directive is `#` at the start of a logical line, `define` and a name, with
// any blanks and comments between. Every other directive is skipped, and the
// definitions under `#if` and its kin are read all the same: the reader cannot
// know the configuration. A `#define` in a comment or a literal is text, not a
// directive.
//
// Each definition keeps the comments on its own line(s), trimmed and joined
// on one line; whether its text hit an unterminated comment; and, for a name
// defined before, which earlier definition it repeats and whether it is the
// same definition by C's rule (same parameters, same tokens, same spacing).
// The reader never fails: what it cannot make sense of is skipped or noted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csemantics/MacroDefinition.h"
#include "csemantics/Phrases.h"

namespace tavrin::csemantics {

struct Definition {
  MacroDefinition macro;
  std::size_t line = 0;  // 1-based, in the source as given
  std::string comment;
  // Something wrong with the directive itself (an unterminated comment, a bad
  // parameter list); the definition has no trustworthy value then.
  std::optional<Phrase> problem;
  // The first definition of the same name, when this one is not the first.
  std::optional<std::size_t> firstDefinition;
  bool sameAsFirst = false;
};

[[nodiscard]] std::vector<Definition> readDefinitions(std::string_view source);

// C's rule for a harmless redefinition: same kind, parameters, tokens and
// white-space separation.
[[nodiscard]] bool sameDefinition(const MacroDefinition& a, const MacroDefinition& b);

}  // namespace tavrin::csemantics
