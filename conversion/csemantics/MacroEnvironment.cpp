/*
 * Turns the source's definitions and the SDK table's macros into tokenized MacroDefinitions on
 * first lookup and keeps each one, keyed by definition index or by table entry address, so that
 * repeated lookups of a name give the same address. The constructor adds the four text macros
 * once. find consults the source's state for the name first, then the table, then the text macros.
 */
#include "csemantics/MacroEnvironment.h"

#include <optional>

#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {

// Parameters are split at each comma and trimmed of spaces at both ends: "fmt,..." gives {"fmt",
// "__VA_ARGS__"} and "args..." gives {"args"}, both variadic. An empty parameter string gives no
// parameters.
MacroDefinition macroFromSdk(const SdkMacro& macro) {
  MacroDefinition definition;
  definition.name = macro.name;
  definition.functionLike = macro.functionLike;
  definition.body = tokenize(macro.body);
  // The body's first token is marked as having no white space before it, whatever tokenize set.
  if (!definition.body.empty()) definition.body.front().spaceBefore = false;
  std::string_view rest = macro.parameters;
  while (macro.functionLike && !rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view parameter = rest.substr(0, comma);
    // Without a further comma the rest becomes empty, so this parameter is the last one.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!parameter.empty() && parameter.front() == ' ') parameter.remove_prefix(1);
    while (!parameter.empty() && parameter.back() == ' ') parameter.remove_suffix(1);
    if (parameter == "...") {
      definition.variadic = true;
      definition.parameters.emplace_back("__VA_ARGS__");
    } else if (parameter.size() > 3 && parameter.substr(parameter.size() - 3) == "...") {
      definition.variadic = true;
      definition.parameters.emplace_back(parameter.substr(0, parameter.size() - 3));
    } else {
      definition.parameters.emplace_back(parameter);
    }
  }
  return definition;
}

MacroEnvironment::MacroEnvironment(const DefinitionList& definitions, const SdkTable& sdk)
    : definitions_(definitions), sdk_(sdk) {
  // Each body is its one parameter, so TEXT("x") expands to "x" as written, with no L prefix.
  for (const std::string_view name : {"TEXT", "_T", "_TEXT", "__TEXT"}) {
    MacroDefinition text;
    text.name = name;
    text.functionLike = true;
    text.parameters = {"quote"};
    text.body = tokenize("quote");
    textMacros_.push_back(std::move(text));
  }
}

const MacroDefinition* MacroEnvironment::find(std::string_view name) {
  const NameState state = definitions_.lookup(name);
  if (state.kind == NameState::Kind::Removed) return nullptr;
  if (state.kind == NameState::Kind::Defined) {
    const Definition& definition = definitions_[state.index];
    // Only the first problem definition is recorded until takeProblemUse clears it.
    if (definition.problem() && !problemUse_) problemUse_ = state.index;
    std::unique_ptr<MacroDefinition>& macro = source_[state.index];
    // Kept by index, so later lookups return the same pointer, which the expander's hide sets
    // compare by address.
    if (!macro) macro = std::make_unique<MacroDefinition>(definitions_.macroOf(definition));
    return macro.get();
  }
  // The table first: most names it is asked for are no macros, and its
  // index answers those faster than the macros kept here.
  if (const SdkMacro* macro = sdk_.findMacro(name)) {
    // When the source is the header this table macro comes from, the table's entry is not used:
    // the name counts as a macro only if the source's own definitions gave it above.
    if (definitions_.hasOwnHome() && definitions_.isOwnHome(macro->home)) return nullptr;
    std::unique_ptr<MacroDefinition>& kept = fromSdk_[macro];
    if (!kept) kept = std::make_unique<MacroDefinition>(macroFromSdk(*macro));
    return kept.get();
  }
  for (const MacroDefinition& text : textMacros_) {
    if (text.name == name) return &text;
  }
  return nullptr;
}

// If the index is already kept, the given macro is dropped and the existing one returned, so
// addresses handed out earlier stay valid.
const MacroDefinition* MacroEnvironment::keepSourceMacro(std::size_t index, MacroDefinition macro) {
  std::unique_ptr<MacroDefinition>& kept = source_[index];
  if (!kept) kept = std::make_unique<MacroDefinition>(std::move(macro));
  return kept.get();
}

void MacroEnvironment::forgetSourceMacros() {
  // Clears only above kKeptSourceMacros, so a caller may call this after every definition without
  // losing the cache each time. SDK and text macros are never dropped.
  if (source_.size() > kKeptSourceMacros) source_.clear();
}

}  // namespace tavrin::csemantics
