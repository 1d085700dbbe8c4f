// MacroEnvironment: where the expander looks a macro name up.
//
//   const DefinitionList definitions = readDefinitions(source);
//   MacroEnvironment macros(definitions, sdk);
//   macros.find("WM_USER")  -> the source's definition if it has one, else
//                              the SDK table's, else null
//
// In this order: the first definition of the name in the source (in any
// place in it: C expands lazily, so order does not matter); the SDK table's
// macro; and last the SDK's text macros TEXT, _T, _TEXT and __TEXT as a
// program without UNICODE sees them, for an SDK table that lacks them. The
// source's and the table's macros are tokenized on first use and kept. A
// definition's address identifies its macro for the expander's hide sets and
// stays valid as long as the environment does, or, for a macro of the source,
// until `forgetSourceMacros` is called: a caller that expands many
// definitions one after another calls it between them to keep its memory
// small.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // Keeps `macro`, which the caller read with macroOf from the source's
  // definition `index`, the first of its name, as `find` would keep it, and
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
  std::unordered_map<std::string_view, std::unique_ptr<MacroDefinition>> fromSdk_;
  std::vector<MacroDefinition> textMacros_;
};

// A macro of the SDK table as a MacroDefinition: its body tokenized, its
// parameter list ("x,y", "fmt,...", "args...") split.
[[nodiscard]] MacroDefinition macroFromSdk(const SdkMacro& macro);

}  // namespace tavrin::csemantics
