// A C source in code page 936 with universal character names for the
// characters the code page lacks (CodePage936.h), on either system.
#include <algorithm>
#include <cstdint>

#include "text/CodePage936.h"

namespace tavrin {
namespace {

using code_page_936_internal::fromWideExactly;

constexpr bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUniversalName(Text& out, std::uint32_t codePoint) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const int digits = codePoint > 0xFFFF ? 8 : 4;
  out += digits == 8 ? "\\U" : "\\u";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(codePoint >> shift) & 0xF];
}

// The character at `at`: its code point and how many wide units it takes
// (two for a surrogate pair where wchar_t has 16 bits); 0 for an unpaired
// surrogate, which is no character.
std::uint32_t characterAt(std::wstring_view wide, std::size_t at, std::size_t& units) {
  const auto unit = static_cast<std::uint32_t>(wide[at]);
  units = 1;
  if (isLowSurrogate(unit)) return 0;
  if (!isHighSurrogate(unit)) return unit;
  if (at + 1 >= wide.size() || !isLowSurrogate(static_cast<std::uint32_t>(wide[at + 1]))) return 0;
  units = 2;
  return 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(wide[at + 1]) - 0xDC00);
}

// Pieces of the text that hold a character the code page lacks are read one
// character at a time; the rest go whole, so that a text with a few such
// characters costs little more than one without.
constexpr std::size_t kPiece = 256;

}  // namespace

Text fromWideAsCSource(std::wstring_view wide) {
  wide = wide.substr(0, wide.find(L'\0'));
  bool lacking = false;
  Text whole = fromWideExactly(wide, &lacking);
  if (!lacking) return whole;
  Text out;
  out.reserve(whole.size() + 64);
  std::size_t at = 0;
  while (at < wide.size()) {
    std::size_t end = std::min(at + kPiece, wide.size());
    if (end < wide.size() && isHighSurrogate(static_cast<std::uint32_t>(wide[end - 1]))) --end;
    bool pieceLacking = false;
    Text piece = fromWideExactly(wide.substr(at, end - at), &pieceLacking);
    if (!pieceLacking) {
      out += piece;
      at = end;
      continue;
    }
    while (at < end) {
      std::size_t units = 1;
      const std::uint32_t codePoint = characterAt(wide, at, units);
      bool characterLacking = false;
      const Text character = codePoint == 0 ? Text("?") : fromWideExactly(wide.substr(at, units), &characterLacking);
      if (characterLacking) {
        appendUniversalName(out, codePoint);
      } else {
        out += character;
      }
      at += units;
    }
  }
  return out;
}

Text fromUtf8AsCSource(std::string_view utf8, Utf8Loss* loss) {
  return fromWideAsCSource(code_page_936_internal::wideFromUtf8(utf8, loss ? &loss->invalidInput : nullptr));
}

}  // namespace tavrin
