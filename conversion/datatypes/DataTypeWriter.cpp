/*
 * Writes the data type's own line, then one indented member line for each member, with every
 * remark made one line and the dimensions passed through quotedField.
 */
#include "datatypes/DataTypeWriter.h"

#include "csemantics/ValueFormatter.h"
#include "text/DeclarationLine.h"

namespace tavrin::datatypes {
void appendDataType(Text& out, std::string_view name, std::string_view remark, const std::vector<EasyMember>& members) {
  appendDeclarationLine(out, kDataTypeKeyword, {name, "", csemantics::asOneLine(remark)});
  for (const EasyMember& member : members) {
    out.append(kMemberIndent);
    appendDeclarationLine(out, kMemberKeyword,
                          {member.name, member.typeName, "", quotedField(member.dimensions),
                           csemantics::asOneLine(member.remark)});
  }
}

}  // namespace tavrin::datatypes
