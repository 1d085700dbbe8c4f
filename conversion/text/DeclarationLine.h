// DeclarationLine: the grammar of a declaration line in Easy Language's text
// form, which every conversion writes.
//
//   appendDeclarationLine(out, kConstantKeyword, {"MB_OK", "\"0\""})
//     appends ".常量 MB_OK, \"0\"\r\n"
//   appendDeclarationLine(out, kConstantKeyword, {"B", "", "", "why"})
//     appends ".常量 B, , , why\r\n"
//
// A line is its keyword, one space, and its fields separated by a comma and
// a space; the empty fields at the end are left out, the ones in between
// stay empty. The line ends in CR LF, as the IDE's clipboard text does. The
// fields are written as given: a caller that puts a remark at the end makes
// it one line first, since a remark runs to the end of its line.
#pragma once

#include <initializer_list>
#include <string_view>

#include "text/Text.h"

namespace tavrin {

inline constexpr std::string_view kConstantKeyword = ".\xB3\xA3\xC1\xBF";  // ".常量"
// The keyword and the space after it: what a constant line begins with.
inline constexpr std::string_view kConstantLinePrefix = ".\xB3\xA3\xC1\xBF ";  // ".常量 "
inline constexpr std::string_view kDataTypeKeyword = ".\xCA\xFD\xBE\xDD\xC0\xE0\xD0\xCD";  // ".数据类型"
inline constexpr std::string_view kMemberKeyword = ".\xB3\xC9\xD4\xB1";                      // ".成员"
inline constexpr std::string_view kDllCommandKeyword = ".DLL\xC3\xFC\xC1\xEE";               // ".DLL命令"
inline constexpr std::string_view kParameterKeyword = ".\xB2\xCE\xCA\xFD";                   // ".参数"
// What a member's or a parameter's line begins with, before its keyword.
inline constexpr std::string_view kMemberIndent = "    ";
inline constexpr std::string_view kFieldSeparator = ", ";
inline constexpr std::string_view kLineEnd = "\r\n";

void appendDeclarationLine(Text& out, std::string_view keyword, std::initializer_list<std::string_view> fields);

// A field in double quotes (a library, an entry name, an array's
// dimensions), or an empty field for an empty text.
[[nodiscard]] Text quotedField(std::string_view text);

}  // namespace tavrin
