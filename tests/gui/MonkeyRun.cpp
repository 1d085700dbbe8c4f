// A seeded random-input run of the real Tavrin.exe: thousands of keys,
// clicks, drags, pastes of real headers, button presses and system-menu
// choices, all through SendInput, with the window asked after every event
// whether it still answers and the process's memory watched. At the
// end the sample, typed afresh, must still convert to the worked example.
//
//   monkey_run [--events N] [--seed S] [--headers FOLDER] [--kinds K,...]
//
// FOLDER holds the C headers that pastes are cut from (a Windows path; Wine
// shows the Unix root as Z:). Prints the seed first, so that a failing run
// can be repeated, then one line of progress every 1,000 events and a
// summary. Exit status 0 when the window survived, stayed flat and converted
// the sample; 1 otherwise; 2 for a usage error.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "../RunningUnderWine.h"
#include "GuiTestSupport.h"
#include "HeapProbe.h"
#include "SampleDefines.h"
#include "SystemMenuCommands.h"
#include "text/CodePage936.h"

namespace tavrin::gui_test {
namespace {

// The time the window has to answer after each event.
constexpr auto kAnswerTimeout = 10000ms;
constexpr auto kWarmUpAnswerTimeout = 60000ms;
// The working set and the private memory may each grow this much from the
// warm-up to the end.
//
// Under Wine the working set is not bounded, only reported: there it also
// holds the X server's shared-memory images of the window's surfaces (SysV
// segments of about a megabyte each), which Wine makes and drops as the
// window moves and as menus and message boxes come and go, and which Windows
// keeps in its compositor, outside the process.
//
// Under Wine the private memory is bounded less the free blocks that the
// heaps keep committed. Windows' heap gives back the pages of its free blocks
// (by default any free run of a page or more, once 64 KiB are free); Wine 8's
// keeps the holes between blocks still in use committed, so that they stay in
// its private memory and grow in number as the heap fragments, with no
// block in use more.
constexpr SIZE_T kAllowedGrowth = 2 * 1024 * 1024;

// The memory of a process: its working set, the memory private to it
// (PrivateUsage on Windows; Wine 8 leaves that 0 and gives the private
// memory in use as PagefileUsage), and the free blocks that its heaps keep
// committed, read from inside it by heap_probe.
struct Memory {
  SIZE_T workingSet = 0;
  SIZE_T privateBytes = 0;
  SIZE_T heapFree = 0;
};

// The most characters either edit box is let hold. A box keeps its largest
// buffer (and an undo copy of the largest text it has lost) for good, so a
// box that kept growing would raise the working set without any leak. The
// run therefore keeps both boxes at or below this bound: a paste that would
// pass it replaces the box's text (Ctrl+A first), and a box found above it
// after an event is emptied (Ctrl+A, Backspace). The warm-up fills each box
// to the bound once and converts it, so that every buffer has its largest
// size before the working set is first taken; and the working set is taken
// with both boxes emptied, at the end of the warm-up and at the end.
constexpr std::size_t kBoxBound = 1024 * 1024;
// The largest fragment of header text one paste brings.
constexpr std::size_t kLargestPaste = 1024 * 1024;
// How much header text the pastes are cut from.
constexpr std::size_t kHeaderPool = 6 * 1024 * 1024;

enum class Kind {
  letters,
  chinese,
  tab,
  shiftTab,
  enter,
  space,
  backspace,
  selectAll,
  pasteAgain,  // Ctrl+V of what the clipboard holds already
  click,
  drag,
  paste,  // new header text on the clipboard, then Ctrl+V
  convertButton,
  feedbackButton,
  menuCSemantics,
  menuAbout,
  kindCount,
};

// The key of an event that is one key press, with Shift or Ctrl held.
struct KeyStroke {
  WORD key = 0;
  bool shift = false;
  bool control = false;
};

struct KindInfo {
  const char* name;
  const wchar_t* option;  // its name for --kinds
  int weight;
  KeyStroke key = {};  // for the kinds that are one key press
};

constexpr std::array<KindInfo, static_cast<std::size_t>(Kind::kindCount)> kKinds{{
    {"letters", L"letters", 14},
    {"chinese (Unicode input)", L"chinese", 8},
    {"Tab", L"tab", 7, {VK_TAB}},
    {"Shift+Tab", L"shift-tab", 5, {VK_TAB, true}},
    {"Enter", L"enter", 6, {VK_RETURN}},
    {"Space", L"space", 6, {VK_SPACE}},
    {"Backspace", L"backspace", 8, {VK_BACK}},
    {"Ctrl+A", L"select-all", 4, {'A', false, true}},
    {"Ctrl+V", L"ctrl-v", 3},
    {"click", L"click", 14},
    {"drag", L"drag", 6},
    {"paste of header text", L"paste", 4},
    {"VC->E button", L"convert", 5},
    {"feedback button", L"feedback", 2},
    {"menu: C semantics", L"menu-c", 1},
    {"menu: About", L"menu-about", 1},
}};

// Characters for the Unicode path: common Chinese, full-width punctuation,
// and a few letters of other scripts, some of which code page 936 lacks.
constexpr wchar_t kChinese[] =
    L"\u5E38\u91CF\u8F6C\u6362\u5DE5\u5177\u63D0\u610F\u89C1\u6570\u503C\u5B9A\u4E49"
    L"\u6613\u8BED\u8A00\u7F16\u8F91\u6846\u6309\u94AE\u4F60\u597D\u4E2D\u6587\u3002"
    L"\uFF0C\uFF1A\u201C\u201D\u00E9\u00DF\u0416\u20AC";

// splitmix64: the same sequence from a seed on every system and compiler.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, n).
  std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(next() % n) : 0; }
  int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
  // Sizes spread evenly over the orders of magnitude from 1 to `largest`.
  std::size_t logSize(std::size_t largest) {
    const double fraction = static_cast<double>(next() >> 11) / 9007199254740992.0;
    const double size = std::exp(fraction * std::log(static_cast<double>(largest)));
    return std::clamp<std::size_t>(static_cast<std::size_t>(size), 1, largest);
  }

 private:
  std::uint64_t state_;
};

struct Options {
  int events = 20000;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::wstring headers = L"Z:\\usr\\share\\mingw-w64\\include";
  // The kinds of event drawn; all of them unless --kinds names some, which
  // narrows a fault down to the input that causes it.
  std::array<bool, static_cast<std::size_t>(Kind::kindCount)> kinds = allKinds();
  static std::array<bool, static_cast<std::size_t>(Kind::kindCount)> allKinds() {
    std::array<bool, static_cast<std::size_t>(Kind::kindCount)> all{};
    all.fill(true);
    return all;
  }
};

// Thrown when the run has failed; the message says how.
struct RunFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For the report: ASCII as it is, anything else as \uXXXX, readable in any
// terminal or log whatever the locale Wine runs under.
std::string printable(const std::wstring& wide) {
  std::string out;
  for (wchar_t c : wide) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

// Reads header files, in an order drawn from the seed, until `kHeaderPool`
// bytes are there; lines end in CR LF, as text on the Windows clipboard does.
std::wstring loadHeaderPool(const std::wstring& folder, Random& random) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*.h").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  std::wstring pool;
  while (!names.empty() && pool.size() < kHeaderPool) {
    const std::size_t pick = random.below(names.size());
    std::ifstream in((folder + L"\\" + names[pick]).c_str(), std::ios::binary);
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(pick));
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (char c : bytes) {
      if (c == '\r' || c == '\0') continue;
      if (c == '\n') pool += L'\r';
      pool += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
  }
  return pool;
}


HWND visibleButton(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (lstrcmpiW(className(child).c_str(), L"Button") == 0 && IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

class MonkeyRun {
 public:
  MonkeyRun(const Options& options, std::wstring headerPool)
      : options_(options), random_(options.seed ^ 0x6D6F6E6B6579ull), pool_(std::move(headerPool)) {}

  int run();

 private:
  void start();
  void warmUp();
  void event(int index);
  Kind drawKind();
  [[nodiscard]] bool drawable(std::size_t kind) const;
  void afterEvent(int index);
  void closeBoxes(const char* after);
  bool closeBox(HWND box);
  void keepBoxesBounded();
  void keepWindowOnScreen();
  void emptyBox(HWND box);
  POINT randomPointOnWindow();
  void randomClick();
  void randomDrag();
  void paste(const std::wstring& text);
  void pressButton(HWND button);
  void probeSystemMenu();
  HWND openSystemMenu();
  void closeSystemMenu(HWND menu);
  void chooseAbout();
  void toggleCSemantics();
  void checkSample();
  Memory memory() const;
  Memory settledMemory();
  void answerOrFail(const char* after, std::chrono::milliseconds timeout = kAnswerTimeout);

  const Options& options_;
  Random random_;
  std::wstring pool_;
  std::unique_ptr<TavrinProcess> tavrin_;
  UniqueKernelHandle query_;  // for the memory figures and the heap probe
  MainWindowControls controls_;
  bool menuItemsPresent_ = false;
  const char* menuProbe_ = "not probed";
  int cSemanticsToggles_ = 0;
  std::array<int, static_cast<std::size_t>(Kind::kindCount)> counts_{};
  std::map<std::string, int> boxesClosed_;  // by caption
  int boundedPastes_ = 0;
  int boxesEmptied_ = 0;
  int windowMoves_ = 0;
  int refocused_ = 0;
  std::deque<std::string> recent_;  // the last events, for a failure's report
  Memory warmUp_;
  Memory start_;
  SIZE_T largestSet_ = 0;
  int largestAt_ = 0;
};

Memory MonkeyRun::memory() const {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(query_.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                               sizeof counters)) {
    return {};
  }
  return {counters.WorkingSetSize, counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage};
}

// The memory with both boxes empty: what the boxes hold at a moment
// (up to two megabytes of text each, and its layout) would otherwise swamp
// the comparison. The boxes are emptied as a user would, and the run goes on
// from there.
Memory MonkeyRun::settledMemory() {
  closeBoxes("the last event");
  bringToFront(tavrin_->window());
  for (HWND box : {controls_.source, controls_.result}) emptyBox(box);
  settle(500ms);
  answerOrFail("emptying the boxes to take the working set");
  Memory settled = memory();
  const std::optional<HeapFigures> heaps =
      probeHeaps(query_.get(), tavrin_->processId(), buildPath(TAVRIN_HEAP_PROBE));
  if (!heaps) throw RunFailure("the heap probe did not run in Tavrin.exe");
  settled.heapFree = static_cast<SIZE_T>(heaps->free);
  return settled;
}

void MonkeyRun::start() {
  tavrin_ = std::make_unique<TavrinProcess>(buildPath(TAVRIN_EXE));
  if (!tavrin_->window()) throw RunFailure("Tavrin.exe showed no window");
  controls_ = findControls(tavrin_->window());
  if (!(controls_.source && controls_.result && controls_.convert && controls_.feedback)) {
    throw RunFailure("the window's controls were not found");
  }
  query_.reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_CREATE_THREAD |
                               PROCESS_VM_OPERATION | PROCESS_VM_WRITE,
                           FALSE, tavrin_->processId()));
  if (!query_) throw RunFailure("cannot open Tavrin.exe for its memory figures");
  bringToFront(tavrin_->window());
}

void MonkeyRun::answerOrFail(const char* after, std::chrono::milliseconds timeout) {
  const DWORD exitCode = tavrin_->waitForExit(0ms);
  if (exitCode != STILL_ACTIVE) {
    // No event of this run closes the window (no Esc, no Alt+F4, no click on
    // the close button or the system menu's icon, no Close item), so any end
    // is a failure.
    char message[160];
    std::snprintf(message, sizeof message, "Tavrin.exe ended with exit code %lu after %s",
                  static_cast<unsigned long>(exitCode), after);
    throw RunFailure(message);
  }
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(tavrin_->window(), WM_NULL, 0, 0, SMTO_NORMAL,
                           static_cast<UINT>(timeout.count()), &result)) {
    throw RunFailure("the window did not answer within " + std::to_string(timeout.count() / 1000) +
                     " s after " + after);
  }
}

// Message boxes: the feedback box, the About box, or any other the window
// shows. Each is closed by a click on its button; one titled "错误" (the
// program's report of a failure) ends the run as failed.
bool MonkeyRun::closeBox(HWND box) {
  const std::wstring caption = windowText(box);
  if (caption == L"\u9519\u8BEF") throw RunFailure("the program reported a failure in its error box");
  ++boxesClosed_[printable(caption)];
  bringToFront(box);
  if (const HWND button = visibleButton(box)) click(centreOf(button), MouseButton::left, 50ms);
  if (!waitUntil([&] { return !IsWindow(box); }, 3000ms)) {
    // Covered or not yet ready for the click: its default button instead.
    bringToFront(box);
    pressKey(VK_RETURN, false, false, false, 50ms);
  }
  return waitUntil([&] { return !IsWindow(box); }, 5000ms);
}

void MonkeyRun::closeBoxes(const char* after) {
  for (int round = 0; round < 5; ++round) {
    const HWND box = tavrin_->findTopLevel(L"#32770");
    if (!box) return;
    if (!closeBox(box)) throw RunFailure(std::string("a message box would not close after ") + after);
  }
  throw RunFailure(std::string("message boxes kept coming after ") + after);
}

void MonkeyRun::emptyBox(HWND box) {
  click(centreOf(box), MouseButton::left, 30ms);
  pressKey('A', false, true, false, 20ms);
  pressKey(VK_BACK, false, false, false, 50ms);
  answerOrFail("emptying a box");
  if (!waitUntil([&] { return textLength(box) == 0; }, 30000ms)) {
    throw RunFailure("a box would not empty by Ctrl+A and Backspace");
  }
}

void MonkeyRun::keepBoxesBounded() {
  for (HWND box : {controls_.source, controls_.result}) {
    if (textLength(box) > kBoxBound) {
      emptyBox(box);
      ++boxesEmptied_;
    }
  }
}

// A drag on the caption moves the window; it is brought back by its caption
// when part of it has left the display, so that all of it stays in reach.
void MonkeyRun::keepWindowOnScreen() {
  const HWND window = tavrin_->window();
  const RECT rect = windowRect(window);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (rect.left >= 0 && rect.top >= 0 && rect.right <= screenWidth &&
      rect.bottom <= screenHeight) {
    return;
  }
  ++windowMoves_;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const POINT wanted{(screenWidth - width) / 2, (screenHeight - height) / 2};
  POINT client{0, 0};
  ClientToScreen(window, &client);
  // A point on the caption, left of its buttons, that is on the display.
  const POINT grip{std::clamp<LONG>(rect.left + 120, 1, screenWidth - 2),
                   (rect.top + client.y) / 2};
  DWORD_PTR hit = 0;
  SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y), SMTO_NORMAL, 10000,
                      &hit);
  if (hit == HTCAPTION && grip.y >= 0) {
    const POINT to{grip.x + wanted.x - rect.left, grip.y + wanted.y - rect.top};
    moveMouse(grip);
    pressLeftButton(grip, true);
    settle(50ms);
    for (int step = 1; step <= 4; ++step) {
      moveMouse({grip.x + (to.x - grip.x) * step / 4, grip.y + (to.y - grip.y) * step / 4});
    }
    pressLeftButton(to, false);
    settle(100ms);
  }
  const RECT after = windowRect(window);
  if (after.left != wanted.x || after.top != wanted.y) {
    // The caption was off the display: no pointer can reach it there.
    SetWindowPos(window, nullptr, wanted.x, wanted.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Anywhere on the window that is on the display, except the caption's icon
// (its system menu, which the menu events open on purpose, and whose double
// click would close the window) and the close button.
POINT MonkeyRun::randomPointOnWindow() {
  const RECT rect = windowRect(tavrin_->window());
  const LONG left = std::max<LONG>(rect.left, 0);
  const LONG top = std::max<LONG>(rect.top, 0);
  const LONG right = std::min<LONG>(rect.right, GetSystemMetrics(SM_CXSCREEN));
  const LONG bottom = std::min<LONG>(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  for (;;) {
    const POINT at{left + static_cast<LONG>(random_.below(std::max<LONG>(right - left, 1))),
                   top + static_cast<LONG>(random_.below(std::max<LONG>(bottom - top, 1)))};
    DWORD_PTR hit = HTCLIENT;
    SendMessageTimeoutW(tavrin_->window(), WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y), SMTO_NORMAL,
                        10000, &hit);
    if (hit != HTSYSMENU && hit != HTCLOSE) return at;
  }
}

void MonkeyRun::randomClick() {
  const POINT at = randomPointOnWindow();
  click(at, MouseButton::left, 30ms);
}

void MonkeyRun::randomDrag() {
  const POINT from = randomPointOnWindow();
  const POINT to = randomPointOnWindow();
  moveMouse(from);
  pressLeftButton(from, true);
  settle(20ms);
  const int steps = random_.between(1, 4);
  for (int step = 1; step <= steps; ++step) {
    moveMouse({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
  }
  pressLeftButton(to, false);
  settle(30ms);
}

// Keeps the box under the bound: a paste that would pass it replaces the
// box's text instead of adding to it.
void MonkeyRun::paste(const std::wstring& text) {
  putOnClipboard(text);
  const HWND focus = focusedWindow(tavrin_->threadId());
  if ((focus == controls_.source || focus == controls_.result) &&
      textLength(focus) + text.size() > kBoxBound) {
    pressKey('A', false, true, false, 20ms);
    ++boundedPastes_;
  }
  pressKey('V', false, true, false, 50ms);
}

void MonkeyRun::pressButton(HWND button) { click(centreOf(button), MouseButton::left, 50ms); }

HWND MonkeyRun::openSystemMenu() {
  pressKey(VK_SPACE, false, false, true, 50ms);
  HWND menu = nullptr;
  waitUntil([&] { return (menu = tavrin_->findTopLevel(L"#32768")) != nullptr; }, 3000ms);
  return menu;
}

// A click on an empty spot of the tab page, between the source box and the
// buttons, ends the menu; the click itself changes nothing there.
void MonkeyRun::closeSystemMenu(HWND menu) {
  if (!IsWindow(menu) || !IsWindowVisible(menu)) return;
  const RECT tab = windowRect(controls_.tab);
  click({tab.left + 307, tab.top + 200}, MouseButton::left, 50ms);
  if (!waitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 2000ms)) {
    SendMessageTimeoutW(tavrin_->window(), WM_CANCELMODE, 0, 0, SMTO_NORMAL, 10000, nullptr);
    if (!waitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 2000ms)) {
      throw RunFailure("the system menu would not close");
    }
  }
}

// Whether the window's own items are on its system menu, About last and the
// C item above it. Opened by Alt+Space, the menu is read where the system
// lets another process read it (Windows). Wine keeps a menu inside the
// process that made it, and puts its own "About Wine" last on every system
// menu, with the same mnemonic A and Close two items above it. So under
// Wine the last item is chosen (End, Enter): either About box appears, and
// its caption tells which one it is.
void MonkeyRun::probeSystemMenu() {
  const HWND menu = openSystemMenu();
  if (!menu) {
    menuProbe_ = "Alt+Space opened no menu";
    return;
  }
  DWORD_PTR handle = 0;
  SendMessageTimeoutW(menu, MN_GETHMENU, 0, 0, SMTO_NORMAL, 10000, &handle);
  const auto items = reinterpret_cast<HMENU>(handle);
  const int count = items ? GetMenuItemCount(items) : -1;
  if (count > 0) {
    menuItemsPresent_ = count >= 3 && GetMenuItemID(items, count - 1) == ui::kAboutCommand &&
                        GetMenuItemID(items, count - 3) == ui::kCSemanticsCommand;
    menuProbe_ = menuItemsPresent_ ? "read from the menu: present"
                                   : "read from the menu: absent";
    closeSystemMenu(menu);
    return;
  }
  pressKey(VK_END, false, false, false, 30ms);
  pressKey(VK_RETURN, false, false, false, 50ms);
  HWND about = nullptr;
  waitUntil([&] { return (about = tavrin_->findTopLevel(L"#32770")) != nullptr; }, 3000ms);
  if (!about) {
    closeSystemMenu(menu);
    throw RunFailure("End, Enter on the system menu opened no box");
  }
  menuItemsPresent_ = windowText(about).find(L"Wine") == std::wstring::npos;
  menuProbe_ = menuItemsPresent_ ? "the last item opens an About box of the program: present"
                                 : "the last item is Wine's own About: absent";
  if (!closeBox(about)) throw RunFailure("the About box would not close");
  answerOrFail("probing the system menu");
}

// End selects the last item, About.
void MonkeyRun::chooseAbout() {
  const HWND menu = openSystemMenu();
  if (!menu) throw RunFailure("Alt+Space opened no system menu");
  pressKey(VK_END, false, false, false, 30ms);
  pressKey(VK_RETURN, false, false, false, 50ms);
  HWND about = nullptr;
  if (!waitUntil([&] { return (about = tavrin_->findTopLevel(L"#32770")) != nullptr; }, 3000ms)) {
    closeSystemMenu(menu);
    throw RunFailure("the system menu's About item opened no box");
  }
  if (!closeBox(about)) throw RunFailure("the About box would not close");
}

// End selects the last item, About; Up twice the C item, above the item of
// data types and DLL commands.
void MonkeyRun::toggleCSemantics() {
  const HWND menu = openSystemMenu();
  if (!menu) throw RunFailure("Alt+Space opened no system menu");
  pressKey(VK_END, false, false, false, 30ms);
  pressKey(VK_UP, false, false, false, 30ms);
  pressKey(VK_UP, false, false, false, 30ms);
  pressKey(VK_RETURN, false, false, false, 50ms);
  if (!waitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 3000ms)) {
    closeSystemMenu(menu);
    throw RunFailure("End, Up, Up, Enter chose nothing on the system menu");
  }
  ++cSemanticsToggles_;
  answerOrFail("choosing the C-semantics item");
  if (tavrin_->findTopLevel(L"#32770")) {
    throw RunFailure("the item two above About opened a box: it is not the C-semantics item");
  }
}

bool MonkeyRun::drawable(std::size_t kind) const {
  const bool menu = kind >= static_cast<std::size_t>(Kind::menuCSemantics);
  return options_.kinds[kind] && (!menu || menuItemsPresent_);
}

Kind MonkeyRun::drawKind() {
  int total = 0;
  for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
    if (drawable(kind)) total += kKinds[kind].weight;
  }
  if (total == 0) throw RunFailure("--kinds leaves no kind of event to draw");
  int pick = static_cast<int>(random_.below(static_cast<std::size_t>(total)));
  for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
    if (!drawable(kind)) continue;
    if (pick < kKinds[kind].weight) return static_cast<Kind>(kind);
    pick -= kKinds[kind].weight;
  }
  return Kind::letters;
}

void MonkeyRun::event(int index) {
  const Kind kind = drawKind();
  ++counts_[static_cast<std::size_t>(kind)];
  char line[96];
  std::snprintf(line, sizeof line, "%d %s", index, kKinds[static_cast<std::size_t>(kind)].name);
  recent_.push_back(line);
  if (recent_.size() > 12) recent_.pop_front();
  switch (kind) {
    case Kind::letters: {
      const int letters = random_.between(1, 6);
      for (int letter = 0; letter < letters; ++letter) {
        pressKey(static_cast<WORD>('A' + random_.below(26)), random_.below(4) == 0, false, false,
                 0ms);
      }
      settle(30ms);
      break;
    }
    case Kind::chinese: {
      std::wstring text;
      const int characters = random_.between(1, 6);
      for (int character = 0; character < characters; ++character) {
        text += kChinese[random_.below(std::size(kChinese) - 1)];
      }
      typeText(text, 30ms);
      break;
    }
    case Kind::tab:
    case Kind::shiftTab:
    case Kind::enter:
    case Kind::space:
    case Kind::backspace:
    case Kind::selectAll: {
      const KeyStroke& stroke = kKinds[static_cast<std::size_t>(kind)].key;
      pressKey(stroke.key, stroke.shift, stroke.control, false, 30ms);
      break;
    }
    case Kind::pasteAgain: {
      const HWND focus = focusedWindow(tavrin_->threadId());
      if ((focus == controls_.source || focus == controls_.result) &&
          textLength(focus) + kLargestPaste > kBoxBound) {
        pressKey('A', false, true, false, 20ms);
        ++boundedPastes_;
      }
      pressKey('V', false, true, false, 50ms);
      break;
    }
    case Kind::click:
      randomClick();
      break;
    case Kind::drag:
      randomDrag();
      break;
    case Kind::paste: {
      const std::size_t length = std::min(random_.logSize(kLargestPaste), pool_.size());
      const std::size_t from = random_.below(pool_.size() - length + 1);
      paste(pool_.substr(from, length));
      break;
    }
    case Kind::convertButton:
      pressButton(controls_.convert);
      break;
    case Kind::feedbackButton: {
      pressButton(controls_.feedback);
      HWND box = nullptr;
      if (!waitUntil([&] { return (box = tavrin_->findTopLevel(L"#32770")) != nullptr; },
                     5000ms)) {
        throw RunFailure("the feedback button showed no box");
      }
      if (!closeBox(box)) throw RunFailure("the feedback box would not close");
      break;
    }
    case Kind::menuCSemantics:
      toggleCSemantics();
      break;
    case Kind::menuAbout:
      chooseAbout();
      break;
    case Kind::kindCount:
      break;
  }
  afterEvent(index);
}

void MonkeyRun::afterEvent(int index) {
  const std::string& what = recent_.back();
  answerOrFail(what.c_str());
  closeBoxes(what.c_str());  // e.g. Space on the feedback button opens its box
  if (const HWND menu = tavrin_->findTopLevel(L"#32768")) closeSystemMenu(menu);
  keepBoxesBounded();
  keepWindowOnScreen();
  if (GetForegroundWindow() != tavrin_->window()) {
    ++refocused_;
    bringToFront(tavrin_->window());
  }
  answerOrFail(what.c_str());
  const SIZE_T set = memory().workingSet;
  if (set > largestSet_) {
    largestSet_ = set;
    largestAt_ = index;
  }
}

// Each box once filled to the bound with header text, converted both ways
// (the values as written, and with C semantics when the item is there) and
// emptied: afterwards no box, and no conversion, needs a larger buffer than
// it has had.
void MonkeyRun::warmUp() {
  // Whole lines, so that the box holds exactly what was pasted.
  std::wstring full = pool_.substr(0, std::min(kBoxBound, pool_.size()));
  full.resize(full.rfind(L'\n') + 1);
  for (HWND box : {controls_.source, controls_.result}) {
    click(centreOf(box), MouseButton::left, 50ms);
    putOnClipboard(full);
    pressKey('A', false, true, false, 20ms);
    pressKey('V', false, true, false, 100ms);
    // Not yet a random event: the warm-up's megabyte may take longer on a
    // busy machine.
    answerOrFail("the warm-up's paste", kWarmUpAnswerTimeout);
    if (!waitUntil([&] { return textLength(box) == full.size(); }, 60000ms)) {
      throw RunFailure("the warm-up's paste did not arrive whole");
    }
    if (box == controls_.source) {
      pressButton(controls_.convert);
      answerOrFail("the warm-up's conversion", kWarmUpAnswerTimeout);
      if (menuItemsPresent_) {
        toggleCSemantics();
        pressButton(controls_.convert);
        answerOrFail("the warm-up's conversion with C semantics", kWarmUpAnswerTimeout);
        toggleCSemantics();
      }
    }
  }
  for (HWND box : {controls_.source, controls_.result}) emptyBox(box);
}

// The sample typed fresh, character by character through the Unicode path,
// converts to the worked example's bytes.
void MonkeyRun::checkSample() {
  closeBoxes("the last event");
  if (cSemanticsToggles_ % 2 != 0) toggleCSemantics();  // back to the values as written
  bringToFront(tavrin_->window());
  emptyBox(controls_.source);
  const std::wstring sample = toWide(kSampleDefines);
  std::wstring typed;
  for (wchar_t c : sample) {
    if (c != L'\n') typed += c;  // the box makes CR into CR LF
  }
  for (std::size_t from = 0; from < typed.size(); from += 40) {
    typeText(typed.substr(from, 40), 50ms);
  }
  if (!waitUntil([&] { return windowText(controls_.source) == sample; }, 10000ms)) {
    throw RunFailure("the typed sample did not arrive as typed: \"" +
                     printable(windowText(controls_.source)) + "\"");
  }
  pressButton(controls_.convert);
  std::ifstream in(buildPath(TAVRIN_SAMPLE_EXPECTED).c_str(), std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), {}};
  if (expected.size() != 149) throw RunFailure("tests/data/sample.expected is not 149 bytes");
  Text shown;
  waitUntil([&] { return (shown = fromWide(windowText(controls_.result))) == expected; }, 10000ms);
  if (shown != expected) {
    throw RunFailure("the sample converted to " + std::to_string(shown.size()) +
                     " bytes unlike the worked example's 149");
  }
  std::printf("sample typed fresh converts to the worked example's %zu bytes\n", shown.size());
}

int MonkeyRun::run() {
  const auto began = std::chrono::steady_clock::now();
  const int warmUpEnd = std::max(1, options_.events / 10);
  bool passed = false;
  Memory end;
  try {
    start();
    probeSystemMenu();
    std::printf("system menu items: %s\n", menuProbe_);
    warmUp();
    start_ = settledMemory();
    for (int index = 1; index <= options_.events; ++index) {
      event(index);
      if (index == warmUpEnd) warmUp_ = settledMemory();
      if (index % 1000 == 0) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const Memory now = memory();
        std::printf("%d events, %.0f s, working set %zu KiB, private %zu KiB", index, seconds,
                    static_cast<std::size_t>(now.workingSet / 1024),
                    static_cast<std::size_t>(now.privateBytes / 1024));
        // Handles and GDI and USER objects too, where the system counts them
        // for another process (Wine 8 reports none): a leak of those shows
        // there long before it shows in memory.
        DWORD handles = 0;
        GetProcessHandleCount(query_.get(), &handles);
        const DWORD gdi = GetGuiResources(query_.get(), GR_GDIOBJECTS);
        const DWORD user = GetGuiResources(query_.get(), GR_USEROBJECTS);
        if (handles || gdi || user) {
          std::printf(", handles %lu, GDI objects %lu, USER objects %lu",
                      static_cast<unsigned long>(handles), static_cast<unsigned long>(gdi),
                      static_cast<unsigned long>(user));
        }
        std::printf("\n");
        std::fflush(stdout);
      }
    }
    end = settledMemory();
    checkSample();
    passed = true;
  } catch (const std::exception& failure) {
    std::printf("FAILED: %s\nlast events (index kind):\n", failure.what());
    for (const std::string& line : recent_) std::printf("  %s\n", line.c_str());
    std::printf("repeat with: --seed %llu --events %d\n",
                static_cast<unsigned long long>(options_.seed), options_.events);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("\nseed %llu, %d events in %.0f s (%.1f events/s)\n",
              static_cast<unsigned long long>(options_.seed), options_.events, seconds,
              options_.events / seconds);
  for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
    std::printf("  %-24s %6d\n", kKinds[kind].name, counts_[kind]);
  }
  std::printf("restarts: 0 (no event closes the window; an end of the program fails the run)\n");
  for (const auto& [caption, count] : boxesClosed_) {
    std::printf("message boxes closed, \"%s\": %d\n", caption.c_str(), count);
  }
  std::printf("pastes that replaced a box's text (bound %zu characters): %d; boxes emptied: %d\n",
              kBoxBound, boundedPastes_, boxesEmptied_);
  std::printf("window brought back on screen: %d; brought to the front again: %d\n",
              windowMoves_, refocused_);
  std::printf("C-semantics toggles: %d\n", cSemanticsToggles_);
  std::printf("working set: after the warm-up pastes %zu KiB; with both boxes emptied at event %d "
              "%zu KiB and at the end %zu KiB; largest after any event %zu KiB (event %d)\n",
              static_cast<std::size_t>(start_.workingSet / 1024), warmUpEnd,
              static_cast<std::size_t>(warmUp_.workingSet / 1024),
              static_cast<std::size_t>(end.workingSet / 1024), static_cast<std::size_t>(largestSet_ / 1024),
              largestAt_);
  std::printf("private memory: after the warm-up pastes %zu KiB; with both boxes emptied at event %d "
              "%zu KiB and at the end %zu KiB\n",
              static_cast<std::size_t>(start_.privateBytes / 1024), warmUpEnd,
              static_cast<std::size_t>(warmUp_.privateBytes / 1024),
              static_cast<std::size_t>(end.privateBytes / 1024));
  std::printf("free blocks the heaps keep committed: after the warm-up pastes %zu KiB; at event %d "
              "%zu KiB and at the end %zu KiB\n",
              static_cast<std::size_t>(start_.heapFree / 1024), warmUpEnd,
              static_cast<std::size_t>(warmUp_.heapFree / 1024),
              static_cast<std::size_t>(end.heapFree / 1024));
  if (passed) {
    // From the larger of the two figures taken with the boxes emptied after
    // the warm-up: the heap gives freed memory back at times and takes it
    // again later, so that one figure alone may be taken in a dip; a leak
    // rises above both.
    const auto growth = [](SIZE_T first, SIZE_T second, SIZE_T to) {
      return static_cast<long long>(to) - static_cast<long long>(std::max(first, second));
    };
    const bool wine = test_support::runningUnderWine();
    const auto inUse = [](const Memory& memory) {
      return memory.privateBytes - std::min(memory.heapFree, memory.privateBytes);
    };
    for (const auto& [what, grew, bounded] :
         {std::tuple{"working set", growth(start_.workingSet, warmUp_.workingSet, end.workingSet),
                     !wine},
          std::tuple{"private memory", growth(start_.privateBytes, warmUp_.privateBytes, end.privateBytes),
                     !wine},
          std::tuple{"private memory in use (less the heaps' free blocks)",
                     growth(inUse(start_), inUse(warmUp_), inUse(end)), wine}}) {
      std::printf("%s growth from the warm-up (the larger figure) to event %d: %lld KiB", what,
                  options_.events, grew / 1024);
      if (!bounded) {
        std::printf(" (reported, not bounded %s)\n", wine ? "under Wine" : "on Windows");
        continue;
      }
      std::printf(" (allowed: under %zu KiB)\n", static_cast<std::size_t>(kAllowedGrowth / 1024));
      if (grew >= static_cast<long long>(kAllowedGrowth)) {
        std::printf("FAILED: the %s grew by 2 MiB or more after the warm-up\n", what);
        passed = false;
      }
    }
  }
  std::printf("%s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}

bool parseOptions(int argc, wchar_t** argv, Options& options) {
  for (int index = 1; index < argc; ++index) {
    const std::wstring name = argv[index];
    if (index + 1 >= argc) return false;
    const std::wstring value = argv[++index];
    wchar_t* end = nullptr;
    if (name == L"--events") {
      const long events = std::wcstol(value.c_str(), &end, 10);
      if (*end || events < 1) return false;
      options.events = static_cast<int>(events);
    } else if (name == L"--seed") {
      options.seed = std::wcstoull(value.c_str(), &end, 10);
      if (*end) return false;
      options.seedGiven = true;
    } else if (name == L"--headers") {
      options.headers = value;
    } else if (name == L"--kinds") {
      options.kinds.fill(false);
      for (std::size_t from = 0; from <= value.size();) {
        const std::size_t comma = std::min(value.find(L',', from), value.size());
        const std::wstring wanted = value.substr(from, comma - from);
        const auto known = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindInfo& kind) {
          return wanted == kind.option;
        });
        if (known == kKinds.end()) return false;
        options.kinds[static_cast<std::size_t>(known - kKinds.begin())] = true;
        from = comma + 1;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace tavrin::gui_test

int wmain(int argc, wchar_t** argv) {
  using namespace tavrin::gui_test;
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: monkey_run [--events N] [--seed S] [--headers FOLDER] [--kinds K,...]\n"
                 "  kinds:");
    for (const KindInfo& kind : kKinds) std::fprintf(stderr, " %ls", kind.option);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (!options.seedGiven) {
    options.seed = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
  }
  std::printf("seed %llu, %d events\n", static_cast<unsigned long long>(options.seed),
              options.events);
  std::fflush(stdout);
  Random poolOrder(options.seed);
  std::wstring pool = loadHeaderPool(options.headers, poolOrder);
  if (pool.size() < kLargestPaste) {
    std::fprintf(stderr, "monkey_run: too little header text in %s\n",
                 printable(options.headers).c_str());
    return 2;
  }
  MonkeyRun run(options, std::move(pool));
  return run.run();
}
