/*
 * Helpers that let a test drive a running Tavrin window from outside. TavrinProcess starts the
 * program, retrying the launch a few times, and waits for its main window, a dialog or its exit;
 * if the program is still running when the object is destroyed, it is terminated. findControls and
 * the text and selection readers query child windows by message. The keyboard, clipboard and mouse
 * helpers inject input through SendInput, and most of them pause afterwards so the target can
 * react. captureScreen copies screen pixels into a Picture, and saveBitmap writes one as a 32-bit
 * top-down BMP.
 */
#include "GuiTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace tavrin::gui_test {

// The condition is evaluated before each deadline test, so a condition that already holds returns
// true even with a zero timeout; polling is every 20 ms.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

void settle(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

// Bytes are widened one at a time with no multibyte decoding: "/tmp/a" becomes "Z:\tmp\a".
std::wstring buildPath(const char* unixPath) {
  // Wine maps the Unix root to drive Z:.
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return path;
}

TavrinProcess::TavrinProcess(const std::wstring& program, const std::wstring& arguments,
                             const std::wstring& workingDirectory, HANDLE standardOutput) {
  // The program is quoted so a path with spaces stays one argument. The command line is a
  // non-const string because CreateProcessW may write into its buffer.
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Only when a handle is given are the standard handles set and handle inheritance turned on;
  // stderr then stays the test's own.
  if (standardOutput) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = standardOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  // A start can fail for a moment on a busy machine: under Wine while other
  // tests start programs, and on Windows while a scanner holds a freshly
  // built program open. A few tries a little apart tell that from a program
  // that cannot start at all; each failure is reported with its error code.
  PROCESS_INFORMATION info{};
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                       standardOutput ? TRUE : FALSE, 0, nullptr,
                       workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                       &info)) {
      break;
    }
    const DWORD error = GetLastError();
    std::fprintf(stderr, "starting the program failed (attempt %d, error %lu)\n", attempt,
                 static_cast<unsigned long>(error));
    // There are three attempts, 500 ms apart; after the third failure the constructor throws with
    // that attempt's error code.
    if (attempt == 3) {
      throw std::runtime_error("cannot start the program: error " + std::to_string(error));
    }
    settle(500ms);
  }
  // The process handle is kept for waits and termination; the thread handle is not used, so it is
  // closed at once.
  process_.reset(info.hProcess);
  CloseHandle(info.hThread);
  processId_ = info.dwProcessId;
  WaitForInputIdle(info.hProcess, 10000);
  // Until the window is up, or the program has ended or reported a failure
  // without one.
  waitUntil(
      [&] {
        // A #32770 dialog or the process ending also stops the wait, so a start-up failure does
        // not cost the full 15 s. threadId_ is set only when the main window was found.
        window_ = findTopLevel(L"TavrinMainWindow");
        return window_ || findTopLevel(L"#32770") ||
               WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
      },
      15000ms);
  if (window_) threadId_ = GetWindowThreadProcessId(window_, nullptr);
  // Until the first paint is done, pictures and input may race the start.
  settle(300ms);
}

TavrinProcess::~TavrinProcess() {
  // Only a process still running is killed, with exit code 99, and it is waited for up to 5 s.
  if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

DWORD TavrinProcess::waitForExit(std::chrono::milliseconds timeout) {
  // On timeout the result is STILL_ACTIVE, the same value GetExitCodeProcess reports for a running
  // process.
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return STILL_ACTIVE;
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

namespace {

// Carries the search through EnumWindows' LPARAM. title points at the caller's string, which lives
// only for the findTopLevel call.
struct TopLevelSearch {
  DWORD processId;
  const wchar_t* className;
  const std::wstring* title;
  HWND found = nullptr;
};

BOOL CALLBACK findTopLevelProc(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<TopLevelSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // The window must belong to the process, be visible, and match the class without regard to case;
  // an empty title matches any title. Returning FALSE stops the enumeration at the first match.
  if (owner == search.processId && IsWindowVisible(window) &&
      lstrcmpiW(className(window).c_str(), search.className) == 0 &&
      (search.title->empty() || windowText(window) == *search.title)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

void sendInputs(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT keyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

INPUT mouseInput(POINT screen, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute places run from 0 to 65535 across the primary display.
  input.mi.dx = static_cast<LONG>((screen.x * 65536 + 32768) / GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = static_cast<LONG>((screen.y * 65536 + 32768) / GetSystemMetrics(SM_CYSCREEN));
  // MOUSEEVENTF_MOVE is always set, so each button event also places the cursor at the point.
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return input;
}

}  // namespace

HWND TavrinProcess::findTopLevel(const wchar_t* wantedClass, const std::wstring& title) const {
  TopLevelSearch search{processId_, wantedClass, &title};
  EnumWindows(findTopLevelProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// EnumChildWindows reaches all descendants. The tab is found by class and the buttons by caption.
// The two edits are ordered by left edge, source then result; any other number of edits leaves
// both unset.
MainWindowControls findControls(HWND window) {
  MainWindowControls controls;
  std::vector<HWND> children;
  EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<HWND> edits;
  for (HWND child : children) {
    const std::wstring name = className(child);
    if (name == L"SysTabControl32") controls.tab = child;
    if (lstrcmpiW(name.c_str(), L"Edit") == 0) edits.push_back(child);
    if (lstrcmpiW(name.c_str(), L"Button") == 0) {
      const std::wstring text = windowText(child);
      if (text == L"VC->E") controls.convert = child;
      if (text == L"\u63D0\u610F\u89C1") controls.feedback = child;  // 提意见
    }
  }
  std::sort(edits.begin(), edits.end(),
            [](HWND a, HWND b) { return windowRect(a).left < windowRect(b).left; });
  if (edits.size() == 2) {
    controls.source = edits[0];
    controls.result = edits[1];
  }
  return controls;
}

std::size_t textLength(HWND window) {
  DWORD_PTR length = 0;
  // SMTO_ABORTIFHUNG and the 10 s limit keep a hung program from blocking the test; if the call
  // fails, length stays 0.
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length);
  return length;
}

std::wstring windowText(HWND window) {
  const std::size_t length = textLength(window);
  // One extra character for the terminator that WM_GETTEXT counts in its buffer size. The result
  // is cut to the smaller of copied and length in case the text changed between the two messages.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(std::min<std::size_t>(copied, length));
  return text;
}

std::wstring className(HWND window) {
  wchar_t name[128] = {};
  // Class names longer than 127 characters come back truncated.
  GetClassNameW(window, name, 128);
  return name;
}

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

HWND focusedWindow(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
  return info.hwndFocus;
}

std::pair<DWORD, DWORD> selection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  // EM_GETSEL packs start and end into the low and high 16-bit words, so positions above 65535
  // come back cut to 16 bits.
  const auto packed = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
  start = LOWORD(packed);
  end = HIWORD(packed);
  return {start, end};
}

void bringToFront(HWND window) {
  SetForegroundWindow(window);
  // Returns after at most 2 s whether or not the window reached the front.
  waitUntil([&] { return GetForegroundWindow() == window; }, 2000ms);
}

void pressKey(WORD key, bool shift, bool control, bool alt, std::chrono::milliseconds pause) {
  std::vector<INPUT> inputs;
  // Modifiers go down in alt, control, shift order and come up in reverse, so the key is seen with
  // all of them held.
  if (alt) inputs.push_back(keyInput(VK_MENU, false));
  if (control) inputs.push_back(keyInput(VK_CONTROL, false));
  if (shift) inputs.push_back(keyInput(VK_SHIFT, false));
  inputs.push_back(keyInput(key, false));
  inputs.push_back(keyInput(key, true));
  if (shift) inputs.push_back(keyInput(VK_SHIFT, true));
  if (control) inputs.push_back(keyInput(VK_CONTROL, true));
  if (alt) inputs.push_back(keyInput(VK_MENU, true));
  sendInputs(inputs);
  settle(pause);
}

void typeText(const std::wstring& text, std::chrono::milliseconds pause) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // KEYEVENTF_UNICODE sends each UTF-16 unit with no virtual key, so typed text does not
      // depend on the keyboard layout.
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  sendInputs(inputs);
  settle(pause);
}

void putOnClipboard(const std::wstring& text) {
  // The program may still hold the clipboard from its last paste.
  bool open = false;
  // Up to 50 tries, 20 ms apart, about one second in all.
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(nullptr)); ++attempt) {
    settle(20ms);
  }
  if (!open) throw std::runtime_error("cannot open the clipboard");
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    // The clipboard owns the memory once it has taken it.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

void pasteText(const std::wstring& text) {
  putOnClipboard(text);
  // Ctrl+V pastes into whichever window has the keyboard focus.
  pressKey('V', false, true);
}

void moveMouse(POINT screen) {
  sendInputs({mouseInput(screen, 0)});
  settle(50ms);
}

void pressLeftButton(POINT screen, bool down) {
  sendInputs({mouseInput(screen, down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)});
}

void click(POINT screen, MouseButton button, std::chrono::milliseconds pause) {
  const bool left = button == MouseButton::left;
  // The move, press and release go in one SendInput call, so no other input lands between them.
  sendInputs({mouseInput(screen, 0),
              mouseInput(screen, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN),
              mouseInput(screen, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP)});
  settle(pause);
}

POINT centreOf(HWND window) {
  const RECT rect = windowRect(window);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void clickCentre(HWND window, MouseButton button) { click(centreOf(window), button); }

COLORREF Picture::at(int x, int y) const {
  // Pixels are stored row by row, top row first, as 0x00RRGGBB. Nothing checks the bounds; x and y
  // must lie inside width and height.
  const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

Picture captureScreen(const RECT& area) {
  Picture picture;
  picture.width = area.right - area.left;
  picture.height = area.bottom - area.top;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const ui::WindowDc screen(nullptr);
  const UniqueMemoryDc memory{CreateCompatibleDC(screen.get())};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const UniqueBitmap bitmap{
      CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
  // If the bitmap or memory DC cannot be made, the picture keeps its full size with every pixel
  // zero.
  if (!bitmap || !memory) return picture;
  {
    const ui::SelectedObject selected(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), area.left, area.top,
           SRCCOPY);
  }
  // GdiFlush makes sure the BitBlt has reached the section's bits before they are read.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  std::transform(source, source + picture.pixels.size(), picture.pixels.begin(),
                 [](std::uint32_t pixel) { return pixel & 0xFFFFFF; });
  return picture;
}

bool saveBitmap(const Picture& picture, const std::wstring& path) {
  std::ofstream out(path.c_str(), std::ios::binary);
  if (!out) return false;
  // Four bytes per pixel; 32-bit rows need no padding, so the image is exactly the pixel array.
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(picture.pixels.size() * 4);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + imageBytes;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = picture.width;
  // A negative height marks top-down rows, matching the order of the pixels.
  header.biHeight = -picture.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(picture.pixels.data()), imageBytes);
  // False if the file could not be opened or any write failed.
  return static_cast<bool>(out);
}

std::wstring artefactFolder() { return buildPath(TAVRIN_ARTEFACT_DIR); }

}  // namespace tavrin::gui_test
