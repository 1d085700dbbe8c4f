// DllCommandsOfText: the DLL commands (.DLL命令) of the functions that a
// text declares at file scope, in the groups the compiler takes.
//
//   int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR, UINT uType);
//     -> .DLL命令 MessageBoxA, 整数型, "USER32.dll", "MessageBoxA"
//            .参数 hWnd, 整数型, , HWND
//            .参数 lpText, 文本型, , LPCSTR
//            .参数 参数3, 文本型, , LPCSTR
//            .参数 uType, 整数型, , UINT
//
// The functions come from the reading (DefinitionList::functions, which
// convertWithCSemantics keeps when asked), one a name, in source order. The
// command and its entry are the C name; the library is the DLL of the SDK's
// export table, else the one given, else none, which the remark says. The
// return type is empty for void, 逻辑型 for BOOL, and otherwise the type of
// its size (a pointer is 整数型, with its C type in the remark); the
// parameters are planned by ParameterPlan.h.
//
// Easy Language calls stdcall functions alone, and passes no structure by
// value back: a function is not written, and is counted under its reason,
// when it is cdecl, variadic or of another convention, returns a structure,
// has a parameter or result whose size is not known, or a parameter list
// that does not read. Nor is one that the export table knows under another
// convention or with other argument bytes than its parameters take: that
// command would unbalance the caller's stack.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/DefinitionReader.h"
#include "text/Text.h"

namespace tavrin::dllcommands {

// The name of the data type that a structure passed by address takes, as
// the data types of the same text name it (DataTypesOfText::dataTypeOf);
// none where there is no such data type: the parameter is then an address,
// 整数型.
using DataTypeNamer = std::function<std::optional<std::string>(csemantics::DeclaredTypes::Id record)>;

// Appends the DLL commands of `read`'s own functions to `out`, and says what
// became of each function. `library` (code page 936) is the library of a
// function that the SDK's exports do not name; empty: left empty.
csemantics::DeclarationsSummary appendDllCommands(Text& out, const csemantics::DefinitionList& read,
                                                  std::string_view library, const DataTypeNamer& dataTypes);

}  // namespace tavrin::dllcommands
