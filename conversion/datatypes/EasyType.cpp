/*
 * Maps each EasyType to its code page 936 name, and picks the basic type that a laid-out C scalar
 * takes, by its kind and size.
 */
#include "datatypes/EasyType.h"

namespace tavrin::datatypes {

std::string_view easyTypeName(EasyType type) {
  switch (type) {
    case EasyType::Byte: return "\xD7\xD6\xBD\xDA\xD0\xCD";                      // 字节型
    case EasyType::Short: return "\xB6\xCC\xD5\xFB\xCA\xFD\xD0\xCD";             // 短整数型
    case EasyType::Int: return "\xD5\xFB\xCA\xFD\xD0\xCD";                       // 整数型
    case EasyType::Long: return "\xB3\xA4\xD5\xFB\xCA\xFD\xD0\xCD";              // 长整数型
    case EasyType::Float: return "\xD0\xA1\xCA\xFD\xD0\xCD";                     // 小数型
    case EasyType::Double: return "\xCB\xAB\xBE\xAB\xB6\xC8\xD0\xA1\xCA\xFD\xD0\xCD";  // 双精度小数型
    case EasyType::Bool: return "\xC2\xDF\xBC\xAD\xD0\xCD";                      // 逻辑型
    case EasyType::Text: return "\xCE\xC4\xB1\xBE\xD0\xCD";                      // 文本型
    case EasyType::Bytes: return "\xD7\xD6\xBD\xDA\xBC\xAF";                     // 字节集
    case EasyType::SubroutinePointer: return "\xD7\xD3\xB3\xCC\xD0\xF2\xD6\xB8\xD5\xEB";  // 子程序指针
  }
  // Reached only for a value outside the enumerators.
  return {};
}

// Any other size, such as 3 or 16, has no integer type.
std::optional<EasyType> integerOfSize(std::uint64_t bytes) {
  switch (bytes) {
    case 1: return EasyType::Byte;
    case 2: return EasyType::Short;
    case 4: return EasyType::Int;
    case 8: return EasyType::Long;
    default: return std::nullopt;
  }
}

std::optional<EasyType> memberTypeOf(const csemantics::LaidType& type) {
  using Kind = csemantics::LaidType::Kind;
  // A size that differs between compilers, or a size of 0, gives no member type, whatever the
  // kind.
  if (type.compilersDiffer || type.size == 0) return std::nullopt;
  switch (type.kind) {
    case Kind::Integer: return integerOfSize(type.size);
    // Only 4-byte pointers map to Int, so an 8-byte pointer gives none.
    case Kind::Pointer: return type.size == 4 ? std::optional(EasyType::Int) : std::nullopt;
    case Kind::Floating:
      if (type.size == 4) return EasyType::Float;
      // A floating type of any other size, such as a long double wider than 8 bytes, gives none.
      if (type.size == 8) return EasyType::Double;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace tavrin::datatypes
