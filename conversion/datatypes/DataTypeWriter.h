// DataTypeWriter: a data type in Easy Language's text form.
//
//   .数据类型 POINT, , struct tagPOINT；sizeof 8
//       .成员 x, 整数型, , , LONG
//       .成员 y, 整数型, , , LONG
//
// The member lines are indented by four spaces; an array's dimensions are
// quoted ("260", "2,3"); the empty fields at the end are left out. A remark
// is made one line, since it runs to the end of its line.
#pragma once

#include <string_view>
#include <vector>

#include "datatypes/MemberPlan.h"
#include "text/Text.h"

namespace tavrin::datatypes {

void appendDataType(Text& out, std::string_view name, std::string_view remark, const std::vector<EasyMember>& members);

}  // namespace tavrin::datatypes
