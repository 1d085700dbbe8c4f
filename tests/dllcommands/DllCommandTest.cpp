/*
 * Checks planParameters, which turns C parameters into Easy Language parameters that each carry
 * their stack bytes, against the stdcall decoration sizes of known imports. stackBytesOf sums a
 * plan, and spelled flattens one into UTF-8 lines so each case compares one string. The writer
 * test then passes a planned list to appendDllCommand and checks the .DLL命令 line and the .参数 lines
 * under it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatypes/EasyType.h"
#include "dllcommands/DllCommandWriter.h"
#include "dllcommands/ParameterPlan.h"
#include "text/CodePage936.h"

namespace tavrin::dllcommands {
namespace {

using Form = CParameter::Form;
using datatypes::EasyType;

// Returns an owned copy of the type name for the type-name fields of the parameters and commands
// below.
std::string typeName(EasyType type) { return std::string(datatypes::easyTypeName(type)); }

// The parameters, one per line as "name type flags (remark) bytes", in UTF-8.
std::string spelled(const std::vector<EasyParameter>& parameters) {
  std::string out;
  for (const EasyParameter& parameter : parameters) {
    out += toUtf8(parameter.name) + ' ' + toUtf8(parameter.typeName);
    if (!parameter.flags.empty()) out += ' ' + toUtf8(parameter.flags);
    if (!parameter.remark.empty()) out += " (" + toUtf8(parameter.remark) + ')';
    // Printing each parameter's stack bytes shows the slot it takes; parameters smaller than 4
    // bytes still print 4.
    out += ' ' + std::to_string(parameter.stackBytes) + '\n';
  }
  return out;
}

// Each prototype's bytes on the stack are the N of its decoration in
// mingw-w64's import libraries (`nm libuser32.a`: _MessageBoxA@16,
// _WindowFromPoint@8, _GetTickCount@0; libkernel32.a: _MulDiv@12;
// libgdi32.a: _AngleArc@24, with two FLOATs; libuser32.a:
// _SetWindowsHookExA@16; libkernel32.a: _GetSystemTime@4).
TEST(ParameterPlanTest, ParametersAddUpToTheDecoration) {
  // Builds a by-value scalar; the CParameter fields run name, form, Easy type name, size in bytes,
  // C type, comment.
  const auto value = [](const char* name, EasyType type, std::uint64_t size, const char* cType) {
    return CParameter{name, Form::Value, typeName(type), size, cType, ""};
  };
  // Worked example: POINT of 8 bytes by value becomes two 整数型 parts of 4 each, totalling 8 as
  // _WindowFromPoint@8 does; the 6-byte T rounds up to two parts, 8 bytes. Unnamed parameters
  // become 参数N after their 1-based place, and a comment joins the C type in the remark after ；.
  const struct Case {
    const char* prototype;
    std::vector<CParameter> parameters;
    std::uint64_t decoration;
    const char* expected;
  } kCases[] = {
      {"int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT)",
       {{"", Form::Pointer, "", 4, "HWND", ""}, {"", Form::Text, "", 4, "LPCSTR", ""},
        {"lpCaption", Form::Text, "", 4, "LPCSTR", "the title"}, value("", EasyType::Int, 4, "UINT")},
       16,
       "参数1 整数型 (HWND) 4\n参数2 文本型 (LPCSTR) 4\nlpCaption 文本型 (LPCSTR；the title) 4\n参数4 整数型 (UINT) 4\n"},
      {"HWND WindowFromPoint(POINT Point)", {{"Point", Form::RecordByValue, "", 8, "POINT", ""}}, 8,
       "Point_1 整数型 (POINT的第1部分) 4\nPoint_2 整数型 (POINT的第2部分) 4\n"},
      {"DWORD GetTickCount(void)", {}, 0, ""},
      {"int MulDiv(int, int, int)",
       {value("a", EasyType::Int, 4, "int"), value("b", EasyType::Int, 4, "int"), value("c", EasyType::Int, 4, "int")},
       12, "a 整数型 (int) 4\nb 整数型 (int) 4\nc 整数型 (int) 4\n"},
      {"BOOL AngleArc(HDC, int, int, DWORD, FLOAT, FLOAT)",
       {{"hdc", Form::Pointer, "", 4, "HDC", ""}, value("x", EasyType::Int, 4, "int"),
        value("y", EasyType::Int, 4, "int"), value("r", EasyType::Int, 4, "DWORD"),
        value("s", EasyType::Float, 4, "FLOAT"), value("w", EasyType::Float, 4, "FLOAT")},
       24, "hdc 整数型 (HDC) 4\nx 整数型 (int) 4\ny 整数型 (int) 4\nr 整数型 (DWORD) 4\ns 小数型 (FLOAT) 4\nw 小数型 (FLOAT) 4\n"},
      {"HHOOK SetWindowsHookExA(int, HOOKPROC, HINSTANCE, DWORD)",
       {value("idHook", EasyType::Int, 4, "int"), {"lpfn", Form::Subroutine, "", 4, "HOOKPROC", ""},
        {"hmod", Form::Pointer, "", 4, "HINSTANCE", ""}, value("id", EasyType::Int, 4, "DWORD")},
       16, "idHook 整数型 (int) 4\nlpfn 子程序指针 (HOOKPROC) 4\nhmod 整数型 (HINSTANCE) 4\nid 整数型 (DWORD) 4\n"},
      {"void GetSystemTime(LPSYSTEMTIME)", {{"", Form::ByAddress, "SYSTEMTIME", 4, "LPSYSTEMTIME", ""}}, 4,
       "参数1 SYSTEMTIME 传址 (LPSYSTEMTIME) 4\n"},
      // Small scalars still take a whole slot; 8-byte ones take two.
      {"f(char, short, LONGLONG, double)",
       {value("c", EasyType::Byte, 1, "char"), value("s", EasyType::Short, 2, "short"),
        value("q", EasyType::Long, 8, "LONGLONG"), value("d", EasyType::Double, 8, "double")},
       24, "c 字节型 (char) 4\ns 短整数型 (short) 4\nq 长整数型 (LONGLONG) 8\nd 双精度小数型 (double) 8\n"},
      {"f(struct { char c[6]; })", {{"t", Form::RecordByValue, "", 6, "T", ""}}, 8,
       "t_1 整数型 (T的第1部分) 4\nt_2 整数型 (T的第2部分) 4\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.prototype);
    // The cases are const and written in UTF-8, so a copy's C types and comments are converted to
    // code page 936 before planning.
    std::vector<CParameter> parameters = c.parameters;
    for (CParameter& parameter : parameters) {
      parameter.cType = fromUtf8(parameter.cType);
      parameter.comment = fromUtf8(parameter.comment);
    }
    const std::vector<EasyParameter> planned = planParameters(parameters);
    EXPECT_EQ(spelled(planned), c.expected);
    // The summed stack bytes must equal the decoration's N, so a slot miscounted anywhere in a
    // prototype fails here.
    EXPECT_EQ(stackBytesOf(planned), c.decoration);
  }
}

TEST(DllCommandWriterTest, WritesTheCommandAndItsParameters) {
  // Fields in order are name, return type, library, entry, remark and parameters; the remark's
  // CRLF comes out as two spaces on the command line.
  const EasyDllCommand command{"MessageBoxA", typeName(EasyType::Int), "USER32.dll", "MessageBoxA", "int\r\nWINAPI",
                               planParameters({{"hWnd", Form::Pointer, "", 4, "HWND", ""},
                                               {"lpText", Form::Text, "", 4, "LPCSTR", ""}})};
  Text out;
  appendDllCommand(out, command);
  EXPECT_EQ(toUtf8(out),
            ".DLL命令 MessageBoxA, 整数型, \"USER32.dll\", \"MessageBoxA\", , int  WINAPI\r\n"
            "    .参数 hWnd, 整数型, , HWND\r\n"
            "    .参数 lpText, 文本型, , LPCSTR\r\n");
  // void, and a library that is not known: empty fields.
  const EasyDllCommand bare{"F", "", "", "F", "", {}};
  Text line;
  appendDllCommand(line, bare);
  EXPECT_EQ(toUtf8(line), ".DLL命令 F, , , \"F\"\r\n");
}

}  // namespace
}  // namespace tavrin::dllcommands
