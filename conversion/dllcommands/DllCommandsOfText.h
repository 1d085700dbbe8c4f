// DllCommandsOfText: the DLL commands (.DLL命令) of the functions that a
// text declares at file scope, in the groups the compiler takes.
#pragma once

#include <string_view>

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/DefinitionReader.h"
#include "text/Text.h"

namespace tavrin::dllcommands {

// Appends the DLL commands of `read`'s own functions to `out`, and says what
// became of each function. `library` (code page 936) is the library of a
// function that the SDK's exports do not name; empty: left empty.
csemantics::DeclarationsSummary appendDllCommands(Text& out, const csemantics::DefinitionList& read,
                                                  std::string_view library);

}  // namespace tavrin::dllcommands
