// DllCommandWriter: a DLL command in Easy Language's text form.
//
//   .DLL命令 MessageBoxA, 整数型, "USER32.dll", "MessageBoxA", , int WINAPI
//       .参数 hWnd, 整数型, , HWND
//       .参数 lpText, 文本型, , LPCSTR
//
// The library and the entry name are quoted; a library that is not known is
// left empty, which makes the IDE look among the system's DLLs. The
// parameter lines are indented by four spaces; the empty fields at the end
// are left out, and a remark is made one line.
#pragma once

#include <string>
#include <vector>

#include "dllcommands/ParameterPlan.h"
#include "text/Text.h"

namespace tavrin::dllcommands {

struct EasyDllCommand {
  std::string name;
  std::string returnType;  // empty: void
  std::string library;     // empty: not known
  std::string entry;
  std::string remark;
  std::vector<EasyParameter> parameters;
};

void appendDllCommand(Text& out, const EasyDllCommand& command);

}  // namespace tavrin::dllcommands
