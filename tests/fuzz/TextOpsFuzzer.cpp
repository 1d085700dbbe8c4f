// Each text operation against a plain reference written here from its
// contract: a result that differs is a failure, not only a crash. The
// references read the text another way than the operations do (a table of
// lead bytes, the text cut into characters first, every position tried, the
// alphabet looked up), so that a wrong reading shows as a difference.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextOps.h"

namespace {

using tavrin::asText;
using tavrin::Text;

// The bytes that begin a two-byte character, as a table: every byte from
// 0x80 to 0xFF (a Text reads any such byte as a lead byte, 0x80 and 0xFF
// too, which code page 936 itself never leads with).
constexpr std::array<bool, 256> kLeadBytes = [] {
  std::array<bool, 256> table{};
  for (std::size_t byte = 0x80; byte <= 0xFF; ++byte) table[byte] = true;
  return table;
}();

bool lead(char c) { return kLeadBytes[static_cast<unsigned char>(c)]; }

// The letters by their place in the alphabet, not by arithmetic on bytes.
constexpr std::string_view kLowerLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char upperLetter(char c) {
  const size_t at = kLowerLetters.find(c);
  return at == std::string_view::npos ? c : kUpperLetters[at];
}

// The characters of `text` from byte `from` on, walked byte by byte: a lead
// byte and the byte after it, or one byte; a lead byte at the very end
// stands alone.
std::vector<std::string_view> characters(std::string_view text, size_t from) {
  std::vector<std::string_view> out;
  for (size_t i = from; i < text.size();) {
    const size_t length = lead(text[i]) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

bool equalAt(std::string_view text, size_t pos, std::string_view sought, bool foldCase) {
  for (size_t i = 0; i < sought.size(); ++i) {
    const char a = text[pos + i];
    const char b = sought[i];
    if (foldCase ? upperLetter(a) != upperLetter(b) : a != b) return false;
  }
  return true;
}

int refCompare(std::string_view a, std::string_view b) {
  a = asText(a);
  b = asText(b);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Text refMid(std::string_view text, int start, int count) {
  text = asText(text);
  if (start < 1 || static_cast<size_t>(start) > text.size() || count <= 0) return {};
  Text out;
  for (size_t i = static_cast<size_t>(start) - 1; i < text.size() && out.size() < static_cast<size_t>(count); ++i) {
    out.push_back(text[i]);
  }
  return out;
}

// Tries every position of the text in turn and takes the first where a
// character begins (counted from `start`) and `sought` is there.
int refFind(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
  text = asText(text);
  sought = asText(sought);
  const size_t from = start <= 1 ? 0 : static_cast<size_t>(start) - 1;
  if (from >= text.size()) return -1;
  if (sought.empty()) return 1;
  std::vector<bool> begins(text.size(), false);
  size_t at = from;
  for (const std::string_view character : characters(text, from)) {
    begins[at] = true;
    at += character.size();
  }
  for (size_t pos = 0; pos + sought.size() <= text.size(); ++pos) {
    if (begins[pos] && equalAt(text, pos, sought, ignoreCase)) return static_cast<int>(pos + 1);
  }
  return -1;
}

// Character by character: a one-byte letter gets its capital, anything else
// is copied as it is.
Text refUpper(std::string_view text) {
  Text out;
  for (const std::string_view character : characters(asText(text), 0)) {
    if (character.size() == 1) {
      out.push_back(upperLetter(character[0]));
    } else {
      out.append(character);
    }
  }
  return out;
}

Text refReplace(std::string_view text, std::string_view find, std::string_view with, int start,
                bool hasCount, int count, bool caseSensitive) {
  text = asText(text);
  find = asText(find);
  with = asText(with);
  size_t pos = start <= 1 ? 0 : static_cast<size_t>(start) - 1;
  if (text.empty() || find.empty() || pos >= text.size() || (hasCount && count == 0)) {
    return Text(text);
  }
  Text out(text.substr(0, pos));
  int left = hasCount && count > 0 ? count : -1;
  while (pos + find.size() <= text.size()) {
    if (equalAt(text, pos, find, !caseSensitive)) {
      out.append(with);
      pos += find.size();
      if (left > 0 && --left == 0) break;
    } else if (lead(text[pos]) && pos + 1 < text.size()) {
      out.append(text.substr(pos, 2));
      pos += 2;
    } else {
      out.push_back(text[pos++]);
    }
  }
  out.append(text.substr(pos));
  return out;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int start = input.ConsumeIntegralInRange<int>(-3, 40);
  const int count = input.ConsumeIntegralInRange<int>(-3, 40);
  const bool flag = input.ConsumeBool();
  const bool hasCount = input.ConsumeBool();
  const std::string a = input.ConsumeRandomLengthString(64);
  const std::string b = input.ConsumeRandomLengthString(8);
  const std::string c = input.ConsumeRemainingBytesAsString();

  check(tavrin::compareText(a, c) == refCompare(a, c));
  check(tavrin::textLength(c) == static_cast<int>(asText(c).size()));
  check(tavrin::concatText({a, b, c}) ==
        std::string(asText(a)) + std::string(asText(b)) + std::string(asText(c)));
  check(tavrin::midText(c, start, count) == refMid(c, start, count));
  check(tavrin::findText(c, b, start, flag) == refFind(c, b, start, flag));
  check(tavrin::upperText(c) == refUpper(c));
  const std::optional<int> given = hasCount ? std::optional<int>(count) : std::nullopt;
  check(tavrin::replaceText(c, b, a, start, given, flag) ==
        refReplace(c, b, a, start, hasCount, count, flag));
  return 0;
}
