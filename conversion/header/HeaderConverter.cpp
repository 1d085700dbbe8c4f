#include "header/HeaderConverter.h"

#include <utility>

#include "datatypes/DataTypesOfText.h"
#include "dllcommands/DllCommandsOfText.h"

namespace tavrin::header {

HeaderConversion convertHeader(std::string_view source, const HeaderGroups& groups, std::string_view prelude,
                               const csemantics::HeaderSearch* headers, std::string_view sourcePath) {
  HeaderConversion conversion;
  const csemantics::DeclarationsUse alsoUse = [&](const csemantics::DefinitionList& read) {
    // A structure that a command passes by address is the data type that
    // the data types name it, the SDK's too, which the data types then
    // hold: with or without that group, so that the commands asked for
    // alone name the types that `--emit=types` writes.
    Text unasked;
    datatypes::DataTypesOfText dataTypes(groups.dataTypes ? conversion.dataTypes : unasked, read);
    dataTypes.writeRecords();
    if (groups.dllCommands) {
      conversion.dllCommandsSummary = dllcommands::appendDllCommands(
          conversion.dllCommands, read, groups.library,
          [&](csemantics::DeclaredTypes::Id record) { return dataTypes.dataTypeOf(record); });
    }
    if (groups.dataTypes) conversion.dataTypesSummary = dataTypes.summary();
  };
  conversion.constants = csemantics::convertWithCSemantics(
      source, prelude, headers, sourcePath,
      groups.dataTypes || groups.dllCommands ? alsoUse : csemantics::DeclarationsUse(), groups.dllCommands);
  return conversion;
}

Text joinGroups(std::vector<Text> groups) {
  Text joined;
  for (Text& group : groups) {
    if (group.empty()) continue;
    if (joined.empty()) {
      joined = std::move(group);
    } else {
      joined += "\r\n";
      joined += group;
    }
  }
  return joined;
}

Text joinGroups(HeaderConversion conversion, bool withConstants) {
  std::vector<Text> groups;
  if (withConstants) groups.push_back(std::move(conversion.constants.declarations));
  groups.push_back(std::move(conversion.dataTypes));
  groups.push_back(std::move(conversion.dllCommands));
  return joinGroups(std::move(groups));
}

}  // namespace tavrin::header
