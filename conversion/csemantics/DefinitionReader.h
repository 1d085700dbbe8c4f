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
// Each definition keeps where its directive stands in the text, not its
// tokens: `macroOf` and `commentOf` read them again when they are wanted, so
// that a list of many definitions stays a small multiple of the source. It
// knows whether its text hit an unterminated comment; and, for a name
// defined before, which earlier definition it repeats and whether it is the
// same definition by C's rule (same parameters, same tokens, same spacing).
// The reader never fails: what it cannot make sense of is skipped or noted.
// (A text of 4 GiB or more is read up to there: positions are kept in 32 bits.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csemantics/MacroDefinition.h"
#include "csemantics/Phrases.h"

namespace tavrin::csemantics {

class Definition {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // `directive`: from after the `#` to the end of the logical line (comments
  // included); the name stands at `nameOffset` in it.
  Definition(std::string_view directive, std::size_t nameOffset, std::size_t nameLength, std::size_t line);

  [[nodiscard]] std::string_view name() const { return {directive_ + nameOffset_, nameLength_}; }
  [[nodiscard]] std::string_view directive() const { return {directive_, directiveLength_}; }
  [[nodiscard]] std::size_t line() const { return line_; }  // 1-based, in the source as given
  // The first definition of the same name, when this one is not the first.
  [[nodiscard]] std::optional<std::size_t> firstDefinition() const {
    return first_ == kNone ? std::nullopt : std::optional<std::size_t>(first_);
  }
  // The next definition of the same name after this one, if any.
  [[nodiscard]] std::optional<std::size_t> nextDefinition() const {
    return next_ == kNone ? std::nullopt : std::optional<std::size_t>(next_);
  }

  bool functionLike = false;
  bool hasValue = false;  // its replacement list has a token
  bool sameAsFirst = false;
  // Something wrong with the directive itself (an unterminated comment, a bad
  // parameter list); the definition has no trustworthy value then.
  std::optional<Phrase> problem;

 private:
  friend class DefinitionList;
  friend class DefinitionCollector;

  const char* directive_;
  std::uint32_t directiveLength_;
  std::uint32_t nameOffset_;
  std::uint32_t nameLength_;
  std::uint32_t line_;
  std::uint32_t first_ = kNone;
  std::uint32_t next_ = kNone;
};

// The definitions of a source in source order, with a lookup of each name's
// first definition. It owns the spliced text when splicing had to copy it,
// and otherwise views the source, which must then outlive it.
class DefinitionList {
 public:
  [[nodiscard]] std::size_t size() const { return definitions_.size(); }
  [[nodiscard]] bool empty() const { return definitions_.empty(); }
  [[nodiscard]] const Definition& operator[](std::size_t i) const { return definitions_[i]; }
  [[nodiscard]] auto begin() const { return definitions_.begin(); }
  [[nodiscard]] auto end() const { return definitions_.end(); }

  // The index of the first definition of `name`, if it has one.
  [[nodiscard]] std::optional<std::size_t> findFirst(std::string_view name) const;

 private:
  friend class DefinitionCollector;

  std::unique_ptr<std::string> splicedText_;
  std::vector<Definition> definitions_;
  // Open addressing over the first definitions. A slot keeps the name's hash
  // beside the index, so that a probe reads the name only when they agree.
  struct Slot {
    std::uint32_t entry = 0;  // index + 1, 0 for a free slot
    std::uint32_t hash = 0;
    std::uint32_t last = 0;  // the name's last definition so far, while reading
  };
  std::vector<Slot> slots_;
};

[[nodiscard]] DefinitionList readDefinitions(std::string_view source);

// The definition as a macro: its name, parameters and replacement list.
[[nodiscard]] MacroDefinition macroOf(const Definition& definition);

// The comments on the definition's own line(s), each trimmed and all joined
// on one line.
[[nodiscard]] std::string commentOf(const Definition& definition);

// C's rule for a harmless redefinition: same kind, parameters, tokens and
// white-space separation.
[[nodiscard]] bool sameDefinition(const MacroDefinition& a, const MacroDefinition& b);

}  // namespace tavrin::csemantics
