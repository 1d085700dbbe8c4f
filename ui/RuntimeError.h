// The one way the program reports a failure: a fixed error box, after which
// the process ends with exit code -1.
//
//   reportRuntimeError(kWindowNotCreatedMessage);  // never returns
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tavrin::ui {

inline constexpr std::wstring_view kWindowNotCreatedMessage = L"载入启动窗口失败";

// "分配 <bytes> 字节内存失败!", the count written in full, written into
// `buffer` without allocating (memory has just run out). Returns the part of
// `buffer` that holds it.
std::wstring_view composeAllocationFailureMessage(std::size_t bytes, std::span<wchar_t> buffer);

// The failure box's text: "运行时出错!" CR LF CR LF, then, for a message
// that is not empty, "错误信息：", the message (up to its first NUL) and
// CR LF. Written into `buffer` without allocating, and cut short if the
// buffer is too small.
std::wstring_view composeRuntimeErrorText(std::wstring_view message, std::span<wchar_t> buffer);

// Shows the failure box (title "错误", one OK button, the stop icon, no
// owner window: the main window stays on screen and enabled meanwhile).
// When it is closed, releases the program and ends the process with exit
// code -1. Never returns.
[[noreturn]] void reportRuntimeError(std::wstring_view message);

}  // namespace tavrin::ui
