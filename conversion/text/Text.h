// Text: the string type of the whole converter.
//
// A Text is a string of bytes in code page 936 (simplified Chinese GBK), on
// every system: the bytes are the same on Windows in any locale, under Wine
// and on Linux. A byte of 0x80 or above begins a two-byte character. A Text
// ends at its first zero byte; the empty string also stands for an absent text.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace tavrin {

using Text = std::string;

// The code page of every Text, whatever the system's own ANSI code page is.
inline constexpr unsigned kTextCodePage = 936;

// The Text that `bytes` holds: everything before its first zero byte.
//   asText(std::string_view("ab\0cd", 5)) == "ab"
[[nodiscard]] inline std::string_view asText(std::string_view bytes) noexcept {
  if (bytes.empty()) return bytes;  // its data() may be null, which memchr must not see
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  return zero == nullptr ? bytes
                         : bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) -
                                                                    bytes.data()));
}

}  // namespace tavrin
