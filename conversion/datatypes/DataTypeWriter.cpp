#include "datatypes/DataTypeWriter.h"

#include <string>

#include "text/DeclarationLine.h"

namespace tavrin::datatypes {
namespace {

// A remark as one line: its line ends become spaces.
std::string oneLine(std::string_view remark) {
  std::string out(remark);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

void appendDataType(Text& out, std::string_view name, std::string_view remark, const std::vector<EasyMember>& members) {
  appendDeclarationLine(out, kDataTypeKeyword, {name, "", oneLine(remark)});
  for (const EasyMember& member : members) {
    const std::string dimensions = member.dimensions.empty() ? std::string() : '"' + member.dimensions + '"';
    out.append(kMemberIndent);
    appendDeclarationLine(out, kMemberKeyword, {member.name, member.typeName, "", dimensions, oneLine(member.remark)});
  }
}

}  // namespace tavrin::datatypes
