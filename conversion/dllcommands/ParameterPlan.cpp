/*
 * Turns a C prototype's classified parameters into the parameters of an Easy Language DLL command,
 * one for each, except that a structure by value becomes one for each 4-byte part. It also sums
 * their stack bytes, so the total can be compared with the export's @N.
 */
#include "dllcommands/ParameterPlan.h"

#include "csemantics/ValueFormatter.h"
#include "datatypes/EasyType.h"

namespace tavrin::dllcommands {
namespace {

using datatypes::EasyType;
using datatypes::easyTypeName;

constexpr std::string_view kParameter = "\xB2\xCE\xCA\xFD";  // 参数
constexpr std::string_view kByAddress = "\xB4\xAB\xD6\xB7";  // 传址
constexpr std::string_view kPartOf = "\xB5\xC4\xB5\xDA";     // 的第
constexpr std::string_view kPart = "\xB2\xBF\xB7\xD6";       // 部分

std::string remarkOf(const CParameter& parameter) { return csemantics::joinRemarks({parameter.cType, parameter.comment}); }

// Rounds up to whole 4-byte slots: 1 or 2 bytes take 4, 8 bytes take 8, and 10 bytes take 12.
std::uint32_t slotOf(std::uint64_t size) { return static_cast<std::uint32_t>(size <= 4 ? 4 : (size + 3) / 4 * 4); }

}  // namespace

std::vector<EasyParameter> planParameters(const std::vector<CParameter>& parameters) {
  std::vector<EasyParameter> out;
  out.reserve(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const CParameter& parameter = parameters[i];
    // An unnamed parameter takes kParameter followed by its position, counted from 1.
    const std::string name =
        parameter.name.empty() ? std::string(kParameter) + std::to_string(i + 1) : parameter.name;
    // Each form starts as a 4-byte 整数型 with no flags; only Value changes the stack bytes, so the
    // other forms each take one slot.
    EasyParameter plain{name, std::string(easyTypeName(EasyType::Int)), {}, remarkOf(parameter), 4};
    switch (parameter.form) {
      case CParameter::Form::Value:
        plain.typeName = parameter.typeName;
        plain.stackBytes = slotOf(parameter.size);
        break;
      case CParameter::Form::Text: plain.typeName = easyTypeName(EasyType::Text); break;
      case CParameter::Form::ByAddress:
        plain.typeName = parameter.typeName;
        plain.flags = kByAddress;
        break;
      case CParameter::Form::Pointer: break;
      case CParameter::Form::Subroutine: plain.typeName = easyTypeName(EasyType::SubroutinePointer); break;
      case CParameter::Form::RecordByValue: {
        // Easy Language passes no structure by value: its bytes go as the
        // 4-byte integers that the stack holds them in.
        const std::uint64_t parts = (parameter.size + 3) / 4;
        // A 12-byte structure named Point gives Point_1 to Point_3, each 4 bytes, and only the
        // first part keeps the comment; a zero size gives no parameter at all.
        for (std::uint64_t part = 1; part <= parts; ++part) {
          EasyParameter piece = plain;
          piece.name = name + '_' + std::to_string(part);
          const std::string what = parameter.cType + std::string(kPartOf) + std::to_string(part) + std::string(kPart);
          piece.remark = csemantics::joinRemarks({what, part == 1 ? std::string_view(parameter.comment) : ""});
          out.push_back(std::move(piece));
        }
        // Skips the push below, since the parts are already out.
        continue;
      }
    }
    out.push_back(std::move(plain));
  }
  return out;
}

std::uint64_t stackBytesOf(const std::vector<EasyParameter>& parameters) {
  std::uint64_t bytes = 0;
  for (const EasyParameter& parameter : parameters) bytes += parameter.stackBytes;
  return bytes;
}

}  // namespace tavrin::dllcommands
