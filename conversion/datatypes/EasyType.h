// EasyType: Easy Language's basic data types, their names in its text form
// (code page 936) and their sizes in a data type, whose members lie one
// after another with no padding.
//
//   C char, BYTE, BOOLEAN     -> 字节型 (1)
//   C short, WORD, WCHAR      -> 短整数型 (2)
//   C int, DWORD, BOOL, enums, every pointer and handle -> 整数型 (4)
//   C long long, ULONGLONG    -> 长整数型 (8)
//   C float / double          -> 小数型 (4) / 双精度小数型 (8)
//
// Easy Language has no unsigned types: an unsigned C integer takes the
// signed type of its size, which holds the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "csemantics/TypeLookup.h"

namespace tavrin::datatypes {

enum class EasyType : std::uint8_t {
  Byte,               // 字节型
  Short,              // 短整数型
  Int,                // 整数型
  Long,               // 长整数型
  Float,              // 小数型
  Double,             // 双精度小数型
  Bool,               // 逻辑型
  Text,               // 文本型
  Bytes,              // 字节集
  SubroutinePointer,  // 子程序指针
};

// The type's name as Easy Language writes it, in code page 936.
[[nodiscard]] std::string_view easyTypeName(EasyType type);

// The integer type of `bytes` bytes (1, 2, 4 or 8).
[[nodiscard]] std::optional<EasyType> integerOfSize(std::uint64_t bytes);

// The type a C scalar takes as a member of a data type: integers by their
// size, pointers as 整数型, float and double; none for records, arrays and
// types without a layout here (a long double).
[[nodiscard]] std::optional<EasyType> memberTypeOf(const csemantics::LaidType& type);

}  // namespace tavrin::datatypes
