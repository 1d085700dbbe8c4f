/*
 * Writes one DLL command line with the library and entry quoted, then one indented parameter line
 * for each parameter, in order.
 */
#include "dllcommands/DllCommandWriter.h"

#include "csemantics/ValueFormatter.h"
#include "text/DeclarationLine.h"

namespace tavrin::dllcommands {
void appendDllCommand(Text& out, const EasyDllCommand& command) {
  // The empty field keeps the remark in its own column, and asOneLine flattens the remark onto a
  // single line.
  appendDeclarationLine(out, kDllCommandKeyword,
                        {command.name, command.returnType, quotedField(command.library), quotedField(command.entry), "",
                         csemantics::asOneLine(command.remark)});
  for (const EasyParameter& parameter : command.parameters) {
    out.append(kMemberIndent);
    appendDeclarationLine(out, kParameterKeyword,
                          {parameter.name, parameter.typeName, parameter.flags, csemantics::asOneLine(parameter.remark)});
  }
}

}  // namespace tavrin::dllcommands
