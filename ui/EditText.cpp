/*
 * Moves an edit box's whole text between the window and Text values. Reading takes the box's
 * UTF-16 text and passes it through fromWide or fromWideAsCSource. Writing turns narrow text into
 * UTF-16 with toWide first, and every write leaves an empty selection at the start, scrolled into
 * view.
 */
#include "EditText.h"

#include <string>

#include "text/CodePage936.h"

namespace tavrin::ui {

namespace {

std::wstring readWide(HWND edit) {
  // The reported length can be larger than what GetWindowTextW then copies. An empty box returns
  // at once without a copy.
  std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(edit)), L'\0');
  if (!wide.empty()) {
    // GetWindowTextW writes a terminating NUL, which the string's own
    // terminator slot takes.
    const int copied = GetWindowTextW(edit, wide.data(), static_cast<int>(wide.size()) + 1);
    // Keeps only the characters actually copied; a return of zero or less leaves the string empty.
    wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  }
  return wide;
}

void setWholeText(HWND edit, const std::wstring& text) {
  SetWindowTextW(edit, text.c_str());
  // A selection from 0 to 0 puts the caret at the start, and EM_SCROLLCARET then scrolls the box
  // to show it.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

Text readEditText(HWND edit) { return fromWide(readWide(edit)); }

Text readEditTextAsCSource(HWND edit) { return fromWideAsCSource(readWide(edit)); }

void writeEditText(HWND edit, std::string_view text) { setWholeText(edit, toWide(text)); }

void writeEditText(HWND edit, std::wstring_view text) { setWholeText(edit, std::wstring(text)); }

}  // namespace tavrin::ui
