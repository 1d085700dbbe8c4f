// CSemanticsConverter: C `#define` lines to Easy Language constants, each with
// the value that a C compiler for 32-bit Windows gives it.
//
//   convertWithCSemantics("#define WM_APP 0x8000\n#define WM_X (WM_APP + 1)\n")
//     .declarations == ".常量 WM_APP, \"32768\"\r\n.常量 WM_X, \"32769\"\r\n"
//
// The source (code page 936, ending at its first zero byte) is read as a
// preprocessor reads it (DefinitionReader.h): conditional groups that the
// compiler does not take are not read, and each name has the definition
// that stands at the end of the text. Every such definition that is
// object-like and has a value gives one line, at its place in the source:
// its value expanded (MacroExpander.h, names looked up in the source, then
// the SDK table) and evaluated (ConstantEvaluator.h), written as
// ValueFormatter.h says; or, when it cannot be evaluated, an empty constant
// whose remark gives the reason and the value text. A comment on the
// definition's own line becomes the remark, after the tool's own remark.
// Function-like and empty definitions give no line but serve the expansion.
// A definition in a group whose condition could not be read, or one whose
// value uses such a definition, cannot be evaluated: the reason names the
// condition's line.
//
// No input makes the conversion fail: it always returns lines and counts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csemantics/HeaderSearch.h"
#include "csemantics/SdkTable.h"
#include "text/Text.h"

namespace tavrin::csemantics {

struct ConversionSummary {
  std::size_t written = 0;        // lines written, those that could not be evaluated included
  std::size_t enumerators = 0;    // of them, the lines of enumeration constants
  std::size_t constantObjects = 0;  // and of const objects (`static const int K = 5;`)
  std::size_t skippedObjects = 0;   // const objects that give no line: GUIDs, structures, arrays of numbers
  std::size_t notEvaluated = 0;   // lines whose value could not be evaluated
  std::size_t functionLike = 0;   // function-like definitions, given no line
  std::size_t empty = 0;          // definitions without a value, given no line
  std::size_t redefinitions = 0;  // definitions that a later one of the same name replaced
  std::size_t notTaken = 0;       // definitions in conditional groups not taken
  std::size_t undefined = 0;      // names that #undef left without a definition
  std::size_t declarationsReadPast = 0;  // declarations whose grammar is not C's, or that have a body
  std::size_t conditionalProblems = 0;  // unreadable conditions, and #else/#elif/#endif out of place or missing
  // Headers neither found nor known to the SDK table, as written ("\"cfg.h\"").
  std::vector<std::string> missingHeaders;
  std::size_t includesNotRead = 0;  // #include lines read past for another reason
};

struct Conversion {
  Text declarations;
  ConversionSummary summary;
};

// What became of the text's structures, or of its functions, where they are
// converted too (data types, DLL commands).
struct DeclarationsSummary {
  std::size_t written = 0;
  // Those not written, counted by reason (English, for the summary line:
  // "cdecl or variadic"), in the order the reasons were first met.
  std::vector<std::pair<std::string, std::size_t>> notWritten;

  void countNotWritten(std::string_view reason);
  [[nodiscard]] std::size_t notWrittenCount() const;
};

class DefinitionList;
// Called with the text's definitions and declarations once they are read,
// while the constants' lines are evaluated on other threads: what else is
// made of the same reading. The functions and records kept for it are let
// go after it (DefinitionList::letGoOfKeptDeclarations).
using DeclarationsUse = std::function<void(const DefinitionList&)>;

// Large sources are evaluated by up to `threads` threads at once (0: one a
// processor, up to eight); the result does not depend on how many.
// `prelude` is read before the source and gives no line: directives and
// declarations such as a compiler's -D, -U and -imacros give
// ("#define UNICODE 1\n#undef _WIN32\n"). `headers` finds the headers that
// `#include` names, beside `sourcePath` first for `#include "x.h"`
// (DefinitionReader.h); without it no header is read, and the SDK table
// stands for the SDK's. `alsoUse`, if given, is called once on this thread
// with what was read; with `keepFunctions`, what was read holds the source's
// functions too (DefinitionList::functions), which are read for it alone.
[[nodiscard]] Conversion convertWithCSemantics(std::string_view source, const SdkTable& sdk, unsigned threads = 0,
                                               std::string_view prelude = {}, const HeaderSearch* headers = nullptr,
                                               std::string_view sourcePath = {},
                                               const DeclarationsUse& alsoUse = {}, bool keepFunctions = false);

// With the table of the Windows SDK (windowsSdkTable()).
[[nodiscard]] Conversion convertWithCSemantics(std::string_view source, std::string_view prelude = {},
                                               const HeaderSearch* headers = nullptr,
                                               std::string_view sourcePath = {},
                                               const DeclarationsUse& alsoUse = {}, bool keepFunctions = false);

}  // namespace tavrin::csemantics
