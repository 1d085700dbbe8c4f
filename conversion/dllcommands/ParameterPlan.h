// ParameterPlan: the parameters of an Easy Language DLL command for a C
// prototype's, and the bytes each takes on the stack of a stdcall call.
//
//   HWND WindowFromPoint(POINT Point);
//     -> Point_1 整数型, Point_2 整数型      (a structure by value, in 4-byte parts)
//   int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);
//     -> 参数1 整数型, 参数2 文本型, 参数3 文本型, 参数4 整数型
//
// Every argument of a stdcall call takes a multiple of 4 bytes, so that the
// parameters' bytes add up to the N of the function's decoration (`@N`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::dllcommands {

// A parameter of a C prototype, as the prototype reader classifies it.
// Texts are in code page 936.
struct CParameter {
  enum class Form : std::uint8_t {
    Value,          // a scalar by value, as `typeName`
    Text,           // char *, LPSTR, LPCSTR: 文本型
    ByAddress,      // a pointer to a structure or to a 1-, 2-, 4- or 8-byte integer: `typeName` 传址
    Pointer,        // any other pointer, wide texts too: 整数型
    Subroutine,     // a function pointer: 子程序指针
    RecordByValue,  // a structure by value: its 4-byte parts, each 整数型
  };
  std::string name;      // empty: the prototype gives none
  Form form = Form::Value;
  std::string typeName;  // Value and ByAddress: an Easy Language type or a data type
  std::uint64_t size = 0;  // Value: the type's size; RecordByValue: the structure's
  std::string cType;     // as the prototype spells it
  std::string comment;   // on the parameter's line
};

struct EasyParameter {
  std::string name;
  std::string typeName;
  std::string flags;   // 传址, or empty
  std::string remark;
  std::uint32_t stackBytes = 4;
};

[[nodiscard]] std::vector<EasyParameter> planParameters(const std::vector<CParameter>& parameters);

// The bytes that the parameters take on the stack: what `@N` says.
[[nodiscard]] std::uint64_t stackBytesOf(const std::vector<EasyParameter>& parameters);

}  // namespace tavrin::dllcommands
