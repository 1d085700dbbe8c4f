// MacroEnvironment: where the expander looks a macro name up.
//
//   const DefinitionList definitions = readDefinitions(source);
//   MacroEnvironment macros(definitions, sdk);
//   macros.find("WM_USER")  -> the source's definition if it has one, else
//                              the SDK table's, else null
//
// In this order: the definition the name has in the source (at the end of
// the text once it is read, or at the point the reader has reached while it
// reads: C expands lazily, so only that one matters); nothing, when `#undef`
// removed the name; the SDK table's macro, unless it comes from the SDK
// header that the source itself is (DefinitionList::isOwnHome); and last the
// SDK's text macros
// TEXT, _T, _TEXT and __TEXT as a program without UNICODE sees them, for an
// SDK table that lacks them. The source's and the table's macros are
// tokenized on first use and kept. A definition's address identifies its
// macro for the expander's hide sets and stays valid as long as the
// environment does, or, for a macro of the source, until
// `forgetSourceMacros` is called: a caller that expands many definitions one
// after another calls it between them to keep its memory small.
//
// A source definition that has a problem (a condition that could not be
// read, an unterminated comment) is found all the same, since the compiler
// would have it; the environment remembers the first such definition found
// since `takeProblemUse` was last called, so that a value that used it is
// not trusted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csemantics/DefinitionReader.h"
#include "csemantics/MacroDefinition.h"
#include "csemantics/SdkTable.h"

namespace tavrin::csemantics {

class MacroEnvironment {
 public:
  // `definitions` must outlive the environment.
  MacroEnvironment(const DefinitionList& definitions, const SdkTable& sdk);
  MacroEnvironment(const MacroEnvironment&) = delete;
  MacroEnvironment& operator=(const MacroEnvironment&) = delete;

  [[nodiscard]] const MacroDefinition* find(std::string_view name);

  // The first source definition with a problem that `find` gave since the
  // last call, by its index.
  [[nodiscard]] std::optional<std::size_t> takeProblemUse() { return std::exchange(problemUse_, std::nullopt); }

  // Keeps `macro`, which the caller read with macroOf from the source's
  // definition `index`, as `find` would keep it, and
  // gives its address: a caller that has read the macro already spares
  // `find` reading it again.
  const MacroDefinition* keepSourceMacro(std::size_t index, MacroDefinition macro);

  // Drops the source's macros tokenized so far when there are many of them;
  // the addresses that `find` gave for them are invalid then.
  void forgetSourceMacros();
  [[nodiscard]] const SdkTable& sdk() const { return sdk_; }

 private:
  static constexpr std::size_t kKeptSourceMacros = 256;

  const DefinitionList& definitions_;
  const SdkTable& sdk_;
  std::unordered_map<std::size_t, std::unique_ptr<MacroDefinition>> source_;
  std::unordered_map<const SdkMacro*, std::unique_ptr<MacroDefinition>> fromSdk_;
  std::vector<MacroDefinition> textMacros_;
  std::optional<std::size_t> problemUse_;
};

// A macro of the SDK table as a MacroDefinition: its body tokenized, its
// parameter list ("x,y", "fmt,...", "args...") split.
[[nodiscard]] MacroDefinition macroFromSdk(const SdkMacro& macro);

}  // namespace tavrin::csemantics
