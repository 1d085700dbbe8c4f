// ValueFormatter: the written forms of C-semantics conversion, one line each.
//
//   writeConstantLine(out, "A", "\"-1\"", "")      appends ".常量 A, \"-1\"\r\n"
//   writeConstantLine(out, "A", "\"1\"", "one")    appends ".常量 A, \"1\", , one\r\n"
//   writeNotEvaluatedLine(out, "B", "除数为零", "1/0")
//                                    appends ".常量 B, , , 无法计算：除数为零：1/0\r\n"
//
// `formatValue` gives the value field of an evaluated constant: an integer of
// 32 bits or fewer (or a pointer) as a signed 32-bit decimal, a 64-bit one as
// a signed 64-bit decimal (with a remark when a double cannot hold it), a
// floating value as the shortest decimal that reads back to the same double,
// a text between “ and ”. A text that cannot stand on one line of Easy
// Language (a line break, another control character, a character that code
// page 936 lacks, ”, or the " that delimits the value field) has no value
// field, only its reason.
//
// Remarks and value texts are made safe for one line: control characters
// become spaces and bytes that are no character of code page 936 become "?".
#pragma once

#include <initializer_list>
#include <string_view>

#include "csemantics/CValue.h"
#include "csemantics/Result.h"
#include "text/Text.h"

namespace tavrin::csemantics {

struct ValueField {
  Text field;   // with its quotes: "\"-1\"", "\"“abc”\""
  Text remark;  // the tool's remark on the value, or empty
};

[[nodiscard]] Result<ValueField> formatValue(const CValue& value);

// The lines are appended to `out`, which a converter fills with many.
void writeConstantLine(Text& out, std::string_view name, std::string_view field, std::string_view remark);
void writeNotEvaluatedLine(Text& out, std::string_view name, std::string_view reason, std::string_view valueText,
                           std::string_view remark = {});

// Remark parts joined by "；", the empty ones left out.
[[nodiscard]] Text joinRemarks(std::initializer_list<std::string_view> parts);

// Appends `text` with control characters made spaces and invalid bytes made
// "?".
void writeOneLine(Text& out, std::string_view text);
// The same, as a text of its own: a remark, which runs to the end of its line.
[[nodiscard]] Text asOneLine(std::string_view text);

}  // namespace tavrin::csemantics
