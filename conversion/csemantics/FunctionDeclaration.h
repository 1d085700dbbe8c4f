// FunctionDeclaration: a function that a text declares at file scope, as the
// declaration reader reads its prototype (DeclarationReader.h).
//
//   int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR, UINT uType);
//     -> MessageBoxA, stdcall, returns int; hWnd (HWND: a pointer to another
//        pointer or a handle), lpText (LPCSTR: a text), an unnamed LPCSTR,
//        uType (UINT, a 4-byte integer)
//
// Only what the text itself declares, in the groups a compiler takes, is
// kept, and each name once: the first prototype of a name stands for the
// ones that repeat it. A typedef of a function type used to declare one
// (`typedef int F(int); F f;`) is not kept.
//
// Texts and parameter lists are views into the arena of the list that
// holds the functions (DefinitionList::functions), and last as long as it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "csemantics/DeclaredTypes.h"

namespace tavrin::csemantics {

enum class CallingConvention : std::uint8_t {
  Cdecl,    // none given, or __cdecl
  Stdcall,  // __stdcall, or `__attribute__((stdcall))` (WINAPI, APIENTRY, CALLBACK)
  Other,    // __fastcall, __thiscall, __vectorcall
};

// What a pointer parameter points to, as far as a caller cares.
enum class PointerTarget : std::uint8_t {
  None,      // not a pointer
  Record,    // a structure or union: `pointee`
  Integer,   // an integer of `targetSize` bytes (1, 2, 4 or 8)
  Text,      // char: a zero-terminated text
  WideText,  // WCHAR, wchar_t, OLECHAR
  Function,  // a function: a callback
  Other,     // anything else (void, another pointer, a type not known here)
};

struct FunctionParameter {
  DeclaredTypes::Id type = DeclaredTypes::kNone;  // after an array's or a function's decay to a pointer
  std::string_view name;   // empty where the prototype gives none
  std::string_view cType;  // as the text spells it, before expansion where it can be told ("LPCSTR", "const RECT *")
  PointerTarget target = PointerTarget::None;
  std::uint64_t targetSize = 0;  // Integer
  // Record: the record, whose body may come after the prototype.
  DeclaredTypes::Id pointee = DeclaredTypes::kNone;
  std::string_view comment;  // at the end of the parameter's line, where it has one of its own
};

struct FunctionDeclaration {
  std::string_view name;
  std::uint32_t line = 0;  // 1-based, of the function's name in the text
  std::uint32_t offset = 0;  // of the name in the (spliced) text
  CallingConvention convention = CallingConvention::Cdecl;
  bool variadic = false;
  // The parameter list did not read as C's (a K&R list, broken text): its
  // parameters are not known.
  bool parametersUnread = false;
  DeclaredTypes::Id returns = DeclaredTypes::kNone;
  std::string_view returnCType;  // as the text spells it, without storage classes and conventions
  std::span<const FunctionParameter> parameters;
  std::string_view comment;  // on the line where the declaration ends, after it
};

}  // namespace tavrin::csemantics
