// HeaderConverter: a C header into the three groups of Easy Language
// declarations that a program calling it needs: its constants (.常量), its
// structures and unions as data types (.数据类型) and its functions as DLL
// commands (.DLL命令).
//
//   convertHeader("#define MB_OK 0\ntypedef struct { int x, y; } PT;\n"
//                 "int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);\n",
//                 {.dataTypes = true, .dllCommands = true})
//     .constants.declarations  == ".常量 MB_OK, \"0\"\r\n"
//     .dataTypes               == ".数据类型 PT, ...\r\n    .成员 x, 整数型...\r\n..."
//     .dllCommands             == ".DLL命令 MessageBoxA, 整数型, \"user32.dll\", ..."
//
// All three come from one reading of the text with C semantics
// (CSemanticsConverter.h): the same groups taken, the same types and
// layouts. Texts are in code page 936.
#pragma once

#include <string_view>
#include <vector>

#include "csemantics/CSemanticsConverter.h"
#include "text/Text.h"

namespace tavrin::header {

// The groups to make besides the constants, which are always made.
struct HeaderGroups {
  bool dataTypes = false;
  bool dllCommands = false;
  // The library of a function that the SDK's exports do not name, as
  // `--dll=NAME.dll` gives it; empty: left empty.
  Text library;
};

struct HeaderConversion {
  csemantics::Conversion constants;
  Text dataTypes;
  Text dllCommands;
  csemantics::DeclarationsSummary dataTypesSummary;
  csemantics::DeclarationsSummary dllCommandsSummary;
};

// With the table of the Windows SDK; `prelude`, `headers` and `sourcePath`
// as convertWithCSemantics takes them.
[[nodiscard]] HeaderConversion convertHeader(std::string_view source, const HeaderGroups& groups,
                                             std::string_view prelude = {},
                                             const csemantics::HeaderSearch* headers = nullptr,
                                             std::string_view sourcePath = {});

// The groups joined in their order (constants, data types, DLL commands),
// each that has a line separated from the next by one empty line, so that
// each can be copied into its own table of the IDE.
[[nodiscard]] Text joinGroups(std::vector<Text> groups);
// The groups of `conversion` joined so, the constants left out unless
// `withConstants`.
[[nodiscard]] Text joinGroups(HeaderConversion conversion, bool withConstants = true);

}  // namespace tavrin::header
