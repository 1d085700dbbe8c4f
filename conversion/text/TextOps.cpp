/*
 * Implements the Text operations on raw bytes, each first cutting its arguments at their first
 * zero byte with asText. findText and replaceText turn a 1-based start into an index with
 * regionBegin. They step over a byte of 0x80 or above together with the byte after it, so a match
 * is only tried on a character boundary. bytesEqual with foldAscii gives their ASCII-only case
 * folding, and upperText skips two-byte characters the same way.
 */
#include "text/TextOps.h"

#include <cstring>

#include "text/CodePage936.h"

namespace tavrin {
namespace {

// Adding 32 takes 'A' (65) to 'a' (97); every other byte, including those of 0x80 and above, is
// returned unchanged.
char foldAscii(char byte) { return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : byte; }

// a must have at least b.size() readable bytes; callers check the remaining length before calling.
bool bytesEqual(const char* a, std::string_view b, bool foldCase) {
  if (!foldCase) return std::memcmp(a, b.data(), b.size()) == 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

// The 0-based index at which a region that begins at 1-based `start` begins.
size_t regionBegin(int start) { return start <= 1 ? 0 : static_cast<size_t>(start) - 1; }

}  // namespace

int compareText(std::string_view first, std::string_view second) {
  first = asText(first);
  second = asText(second);
  const size_t common = first.size() < second.size() ? first.size() : second.size();
  // memcmp compares unsigned bytes; an empty text may have no data() at all.
  const int bytes = common == 0 ? 0 : std::memcmp(first.data(), second.data(), common);
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (first.size() == second.size()) return 0;
  return first.size() < second.size() ? -1 : 1;
}

int textLength(std::string_view text) { return static_cast<int>(asText(text).size()); }

Text concatText(std::initializer_list<std::string_view> parts) {
  size_t total = 0;
  for (std::string_view part : parts) total += asText(part).size();
  Text result;
  result.reserve(total);
  for (std::string_view part : parts) result.append(asText(part));
  return result;
}

Text midText(std::string_view text, int start, int count) {
  text = asText(text);
  // substr cuts count at the end of the text: midText("abc", 2, 5) starts at index 1 and takes the
  // 2 bytes left, "bc".
  if (start < 1 || static_cast<size_t>(start) > text.size() || count <= 0) return {};
  return Text(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count)));
}

int findText(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
  text = asText(text);
  sought = asText(sought);
  size_t pos = regionBegin(start);
  if (pos >= text.size()) return -1;
  if (sought.empty()) return 1;
  // pos moves one character at a time from the start, so it never lands on a trail byte. For
  // example, findText("abcabc", "c", 4) tries indexes 3, 4 and 5 and returns 6.
  while (text.size() - pos >= sought.size()) {
    if (bytesEqual(text.data() + pos, sought, ignoreCase)) return static_cast<int>(pos) + 1;
    if (isEasyLanguageLeadByte(text[pos])) {
      if (pos + 1 == text.size()) return -1;
      pos += 2;
    } else {
      pos += 1;
    }
  }
  return -1;
}

Text upperText(std::string_view text) {
  text = asText(text);
  Text result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    if (isEasyLanguageLeadByte(result[i])) {
      ++i;  // the pair is one character; neither byte changes
    } else if (result[i] >= 'a' && result[i] <= 'z') {
      result[i] = static_cast<char>(result[i] - 32);
    }
  }
  return result;
}

Text replaceText(std::string_view text, std::string_view find, std::string_view replacement,
                 int start, std::optional<int> count, bool caseSensitive) {
  text = asText(text);
  find = asText(find);
  replacement = asText(replacement);
  const size_t begin = regionBegin(start);
  // When there is nothing to do, the input, cut at its zero byte, comes back as it is.
  if (text.empty() || find.empty() || begin >= text.size() || count == 0) return Text(text);

  int remaining = count.value_or(-1);  // negative: no limit
  Text result;
  result.reserve(text.size());
  size_t copied = 0;  // text[0, copied) is in the result
  size_t pos = begin;
  const char first = caseSensitive ? find[0] : foldAscii(find[0]);
  while (text.size() - pos >= find.size()) {
    const char here = caseSensitive ? text[pos] : foldAscii(text[pos]);
    if (here == first && bytesEqual(text.data() + pos, find, !caseSensitive)) {
      result.append(text.substr(copied, pos - copied)).append(replacement);
      pos += find.size();
      copied = pos;
      // remaining stays negative when no count was given, so it never reaches zero. A break leaves
      // the tail to be copied below: replaceText("aLbL", "L", "", 1, 1) appends "a", stops, then
      // adds "bL".
      if (remaining > 0 && --remaining == 0) break;
      continue;
    }
    // A lead byte takes its second byte along; a final lone lead byte is
    // simply copied.
    pos += (isEasyLanguageLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
  }
  result.append(text.substr(copied));
  return result;
}

Text intToText(std::int32_t value) { return std::to_string(value); }

}  // namespace tavrin
