#include "dllcommands/DllCommandsOfText.h"

namespace tavrin::dllcommands {

// Not yet: the declaration reader does not yet keep the text's prototypes.
csemantics::DeclarationsSummary appendDllCommands(Text&, const csemantics::DefinitionList&, std::string_view) {
  return {};
}

}  // namespace tavrin::dllcommands
