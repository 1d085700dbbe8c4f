// Code page 936 through the Windows national-language API.
#include <windows.h>

#include <climits>

#include "text/CodePage936.h"

namespace tavrin {
namespace {

// The API takes int lengths; longer inputs go in pieces that end on a byte
// below 0x80, so that no two-byte character is split.
constexpr size_t kMaxPiece = INT_MAX / 4;

// Returns the whole size when it fits. Otherwise it backs up from kMaxPiece until the byte before
// the cut is below 0x80, but never below 1, so each pass of the loops that call it removes at
// least one byte.
size_t pieceLength(std::string_view bytes) {
  if (bytes.size() <= kMaxPiece) return bytes.size();
  size_t end = kMaxPiece;
  while (end > 1 && static_cast<unsigned char>(bytes[end - 1]) >= 0x80) --end;
  return end;
}

// Each piece gets a size query with a null buffer, then a write into the space just appended to
// wide. An empty input never reaches the API and gives an empty string. If any piece fails, for
// instance on invalid bytes under MB_ERR_INVALID_CHARS, the whole result is dropped and failed is
// set.
std::wstring multiByteToWide(UINT codePage, DWORD flags, std::string_view bytes, bool* failed) {
  std::wstring wide;
  while (!bytes.empty()) {
    const size_t length = pieceLength(bytes);
    const int inLength = static_cast<int>(length);
    const int needed = MultiByteToWideChar(codePage, flags, bytes.data(), inLength, nullptr, 0);
    if (needed <= 0) {
      if (failed != nullptr) *failed = true;
      return {};
    }
    const size_t used = wide.size();
    wide.resize(used + static_cast<size_t>(needed));
    MultiByteToWideChar(codePage, flags, bytes.data(), inLength, wide.data() + used, needed);
    bytes.remove_prefix(length);
  }
  return wide;
}

std::string wideToMultiByte(UINT codePage, std::wstring_view wide, bool* lossy, DWORD flags = 0) {
  std::string bytes;
  while (!wide.empty()) {
    size_t length = wide.size() < kMaxPiece ? wide.size() : kMaxPiece;
    // A piece that would end on a high surrogate gives that unit back, so a surrogate pair is
    // never cut in two.
    if (length < wide.size() && IS_HIGH_SURROGATE(wide[length - 1])) --length;
    const int inLength = static_cast<int>(length);
    // Code page 936 takes a default character; UTF-8 refuses one.
    const bool utf8 = codePage == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(codePage, flags, wide.data(), inLength, nullptr, 0,
                                           utf8 ? nullptr : "?", utf8 ? nullptr : &usedDefault);
    // A failed size query ends the conversion and returns the bytes of the pieces already done.
    if (needed <= 0) return bytes;
    const size_t used = bytes.size();
    bytes.resize(used + static_cast<size_t>(needed));
    // usedDefault comes from the size query alone; the writing call passes nothing for it.
    WideCharToMultiByte(codePage, flags, wide.data(), inLength, bytes.data() + used, needed,
                        utf8 ? nullptr : "?", nullptr);
    if (usedDefault && lossy != nullptr) *lossy = true;
    wide.remove_prefix(length);
  }
  return bytes;
}

// Code page 936 has no character outside the Basic Multilingual Plane. Windows
// would write one "?" for each half of a surrogate pair; like the Linux build,
// this writes one "?" for the character.
std::wstring oneUnitPerCharacter(std::wstring_view wide, bool* lossy) {
  std::wstring units;
  units.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    // Each surrogate unit becomes one "?", and a high one followed by a low one is consumed as a
    // pair. For example, a, D83D, DE00, b gives a?b, and a lone DE00 gives one ?.
    if (IS_HIGH_SURROGATE(wide[i]) || IS_LOW_SURROGATE(wide[i])) {
      if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) ++i;
      units.push_back(L'?');
      if (lossy != nullptr) *lossy = true;
    } else {
      units.push_back(wide[i]);
    }
  }
  return units;
}

}  // namespace

std::wstring toWide(std::string_view text) {
  return multiByteToWide(kTextCodePage, 0, asText(text), nullptr);
}

Text fromWide(std::wstring_view wide) {
  // find gives npos when there is no zero, and substr then keeps the whole text.
  const std::wstring units = oneUnitPerCharacter(wide.substr(0, wide.find(L'\0')), nullptr);
  return wideToMultiByte(kTextCodePage, units, nullptr);
}

Text fromUtf8(std::string_view utf8, Utf8Loss* loss) {
  bool invalid = false;
  // A strict pass runs first. If it fails, the input is read again without the flag, so the text
  // around bad bytes still comes through.
  std::wstring wide = multiByteToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, &invalid);
  if (invalid) {
    if (loss != nullptr) loss->invalidInput = true;
    wide = multiByteToWide(CP_UTF8, 0, utf8, nullptr);
  }
  // One flag collects both losses: surrogates replaced by oneUnitPerCharacter and characters the
  // code page lacks.
  bool* unmappable = loss ? &loss->unmappable : nullptr;
  return wideToMultiByte(kTextCodePage, oneUnitPerCharacter(wide, unmappable), unmappable);
}

std::string toUtf8(std::string_view text) {
  return wideToMultiByte(CP_UTF8, toWide(text), nullptr);
}

namespace code_page_936_internal {

Text fromWideExactly(std::wstring_view wide, bool* unmappable) {
  // WC_NO_BEST_FIT_CHARS makes a character with no exact form in the code page a "?" that is
  // reported through unmappable, instead of a look-alike.
  return wideToMultiByte(kTextCodePage, oneUnitPerCharacter(wide, unmappable), unmappable,
                         WC_NO_BEST_FIT_CHARS);
}

std::wstring wideFromUtf8(std::string_view utf8, bool* invalid) {
  bool failed = false;
  std::wstring wide = multiByteToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, &failed);
  if (!failed) return wide;
  if (invalid != nullptr) *invalid = true;
  return multiByteToWide(CP_UTF8, 0, utf8, nullptr);
}

}  // namespace code_page_936_internal

}  // namespace tavrin
