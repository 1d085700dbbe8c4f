#include "dllcommands/DllCommandsOfText.h"

#include <optional>
#include <string>
#include <vector>

#include "csemantics/FunctionDeclaration.h"
#include "csemantics/Phrases.h"
#include "csemantics/ValueFormatter.h"
#include "datatypes/EasyName.h"
#include "datatypes/EasyType.h"
#include "dllcommands/DllCommandWriter.h"
#include "dllcommands/ExportTable.h"
#include "dllcommands/ParameterPlan.h"

namespace tavrin::dllcommands {
namespace {

using csemantics::CallingConvention;
using csemantics::FunctionDeclaration;
using csemantics::FunctionParameter;
using csemantics::LaidType;
using csemantics::PointerTarget;
using datatypes::EasyType;
using datatypes::easyTypeName;

// Why a function gives no command, as the summary line says it.
constexpr std::string_view kParametersNotRead = "parameter list not read";
constexpr std::string_view kCdeclOrVariadic = "cdecl or variadic";
constexpr std::string_view kOtherConvention = "fastcall or thiscall";
constexpr std::string_view kReturnsRecord = "returns a structure by value";
constexpr std::string_view kReturnSizeUnknown = "return type whose size is not known";
constexpr std::string_view kParameterSizeUnknown = "a parameter whose size is not known";
constexpr std::string_view kExportedOtherwise = "exported without a stdcall decoration";
constexpr std::string_view kBytesDiffer = "argument bytes differ from the export's";

// The bytes of a type that an argument or a result can have: a known
// size, the same in GCC and MSVC.
bool hasKnownSize(const LaidType& type) { return type.size > 0 && !type.compilersDiffer; }

// What a function returns in Easy Language, or why it cannot.
struct ReturnPlan {
  std::string type;  // empty: void
  bool showCType = false;  // a pointer: its C type goes in the remark
  std::string_view notWritten;
};

ReturnPlan planReturn(const FunctionDeclaration& function, const csemantics::DeclaredTypes& types) {
  const LaidType type = types.laid(function.returns);
  if (type.kind == LaidType::Kind::Void) return {};
  if (type.kind == LaidType::Kind::Record) return {{}, false, hasKnownSize(type) ? kReturnsRecord : kReturnSizeUnknown};
  // BOOL is an int: only its name says that it is a truth value.
  if (type.kind == LaidType::Kind::Integer && (function.returnCType == "BOOL" || function.returnCType == "WINBOOL")) {
    return {std::string(easyTypeName(EasyType::Bool)), false, {}};
  }
  const std::optional<EasyType> easy = hasKnownSize(type) ? datatypes::memberTypeOf(type) : std::nullopt;
  if (!easy) return {{}, false, kReturnSizeUnknown};
  return {std::string(easyTypeName(*easy)), type.kind == LaidType::Kind::Pointer, {}};
}

// A parameter as ParameterPlan takes it, or null when its size is not known.
std::optional<CParameter> cParameterOf(const FunctionParameter& parameter, const csemantics::DeclaredTypes& types,
                                       const DataTypeNamer& dataTypes) {
  CParameter out;
  out.name = parameter.name;
  out.cType = parameter.cType;
  out.comment = parameter.comment;
  out.size = 4;
  switch (parameter.target) {
    case PointerTarget::Text: out.form = CParameter::Form::Text; return out;
    case PointerTarget::Record:
      // A structure whose layout is not known, even at the end of the
      // text, has no data type to pass.
      if (!hasKnownSize(types.laid(parameter.pointee))) {
        out.form = CParameter::Form::Pointer;
        return out;
      }
      if (std::optional<std::string> name = dataTypes(parameter.pointee)) {
        out.typeName = std::move(*name);
        out.form = CParameter::Form::ByAddress;
      } else {
        out.form = CParameter::Form::Pointer;
      }
      return out;
    case PointerTarget::Integer:
      out.form = CParameter::Form::ByAddress;
      out.typeName = easyTypeName(*datatypes::integerOfSize(parameter.targetSize));
      return out;
    case PointerTarget::Function: out.form = CParameter::Form::Subroutine; return out;
    case PointerTarget::WideText:
    case PointerTarget::Other: out.form = CParameter::Form::Pointer; return out;
    case PointerTarget::None: break;
  }
  const LaidType type = types.laid(parameter.type);
  if (!hasKnownSize(type)) return std::nullopt;
  out.size = type.size;
  if (type.kind == LaidType::Kind::Record) {
    out.form = CParameter::Form::RecordByValue;
    return out;
  }
  const std::optional<EasyType> easy = datatypes::memberTypeOf(type);
  if (!easy) return std::nullopt;
  out.form = CParameter::Form::Value;
  out.typeName = easyTypeName(*easy);
  return out;
}

// The command of `function`, or why there is none.
std::string_view planCommand(const FunctionDeclaration& function, const csemantics::DeclaredTypes& types,
                             std::string_view library, const DataTypeNamer& dataTypes, EasyDllCommand& command) {
  if (function.parametersUnread) return kParametersNotRead;
  if (function.variadic || function.convention == CallingConvention::Cdecl) return kCdeclOrVariadic;
  if (function.convention != CallingConvention::Stdcall) return kOtherConvention;
  const ReturnPlan returns = planReturn(function, types);
  if (!returns.notWritten.empty()) return returns.notWritten;
  std::vector<CParameter> parameters;
  parameters.reserve(function.parameters.size());
  for (const FunctionParameter& parameter : function.parameters) {
    std::optional<CParameter> planned = cParameterOf(parameter, types, dataTypes);
    if (!planned) return kParameterSizeUnknown;
    parameters.push_back(std::move(*planned));
  }
  command.parameters = planParameters(parameters);
  // Names that Easy Language refuses, and the parts of a structure passed
  // by value that a C name already holds, keep their place under a legal
  // name, with the C name in the remark.
  datatypes::EasyNames parameterNames;
  for (EasyParameter& parameter : command.parameters) {
    const datatypes::EasyNames::Taken name = parameterNames.take(parameter.name);
    if (!name.renamed) continue;
    parameter.remark = csemantics::joinRemarks({parameter.name, parameter.remark});
    parameter.name = name.name;
  }
  const std::optional<Export> exported = windowsExportTable().find(function.name);
  if (exported) {
    // The import library knows how the DLL is called: a command that
    // disagreed with it would unbalance the stack.
    if (exported->convention != dllcommands::CallingConvention::Stdcall) return kExportedOtherwise;
    if (static_cast<std::uint64_t>(exported->argumentBytes) != stackBytesOf(command.parameters)) return kBytesDiffer;
    command.library = exported->dll;
  } else {
    command.library = library;
  }
  command.name = function.name;
  command.entry = function.name;
  command.returnType = returns.type;
  command.remark = csemantics::joinRemarks(
      {returns.showCType ? std::string_view(function.returnCType) : std::string_view(),
       command.library.empty() ? std::string_view(csemantics::phrase(csemantics::Phrase::LibraryNotKnown))
                               : std::string_view(),
       function.comment});
  return {};
}

}  // namespace

csemantics::DeclarationsSummary appendDllCommands(Text& out, const csemantics::DefinitionList& read,
                                                  std::string_view library, const DataTypeNamer& dataTypes) {
  csemantics::DeclarationsSummary summary;
  datatypes::EasyNames commandNames;
  for (const FunctionDeclaration& function : read.functions()) {
    EasyDllCommand command;
    const std::string_view notWritten = planCommand(function, read.types(), library, dataTypes, command);
    if (!notWritten.empty()) {
      summary.countNotWritten(notWritten);
      continue;
    }
    // The entry keeps the C name (`_lopen`); the command takes a legal one.
    const datatypes::EasyNames::Taken name = commandNames.take(command.name);
    if (name.renamed) {
      command.remark = csemantics::joinRemarks({command.name, command.remark});
      command.name = name.name;
    }
    appendDllCommand(out, command);
    ++summary.written;
  }
  return summary;
}

}  // namespace tavrin::dllcommands
