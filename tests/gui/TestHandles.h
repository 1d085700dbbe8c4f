// Owners for the handles that only the window's tests and the benchmarks
// make: a process or a file, a window of their own, and a bitmap in a memory
// device context for a picture of the screen. Built as the program's owners
// are (WindowsHandles.h).
#pragma once

#include <windows.h>

#include <memory>

#include "WindowsHandles.h"

namespace tavrin::gui_test {

using UniqueBitmap = ui::UniqueGdiObject<HBITMAP>;
// A memory device context from CreateCompatibleDC.
using UniqueMemoryDc = std::unique_ptr<HDC, ui::HandleDeleter<HDC, &DeleteDC>>;
using UniqueWindow = std::unique_ptr<HWND, ui::HandleDeleter<HWND, &DestroyWindow>>;
// Any handle that CloseHandle gives back: a process, a thread, a file, a
// pipe's end, a section.
using UniqueKernelHandle = std::unique_ptr<HANDLE, ui::HandleDeleter<HANDLE, &CloseHandle>>;

}  // namespace tavrin::gui_test
