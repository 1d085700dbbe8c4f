// Under Wine or on Windows: how long Tavrin.exe takes from a press of "VC->E"
// on a pasted header to the result being in the right box, next to the
// conversion alone and to the edit box taking the result; with --click, how
// long a left click into the source box takes with the header in it.
//   window_bench FILE
//   window_bench --click FILE
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/CodePage936.h"
#include "ConstantConverter.h"
#include "EditText.h"
#include "GuiTestSupport.h"
#include "regex/RegexEngines.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tavrin::gui_test;
constexpr int kRounds = 5;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
  std::vector<double> seconds;
  void add(double value) { seconds.push_back(value); }
  [[nodiscard]] double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  [[nodiscard]] double median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

void print(const char* what, const Figures& figures) {
  std::printf("%-52s best %.3f s, median %.3f s\n", what, figures.best(), figures.median());
}

// The result box's job alone: a box of the same kind and size taking the
// result's text, laid out with the same font.
Figures timeEditBox(const std::string& result) {
  Figures figures;
  const UniqueWindow edit{CreateWindowExW(
      WS_EX_CLIENTEDGE, L"Edit", L"",
      WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 266, 344,
      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
  SendMessageW(edit.get(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  SendMessageW(edit.get(), EM_SETLIMITTEXT, 0, 0);
  for (int round = 0; round < kRounds; ++round) {
    tavrin::ui::writeEditText(edit.get(), "");
    const auto start = Clock::now();
    tavrin::ui::writeEditText(edit.get(), result);
    UpdateWindow(edit.get());
    figures.add(secondsSince(start));
  }
  return figures;
}

// The line of the source box's caret, asked of the box itself.
LRESULT caretLine(HWND edit) {
  DWORD_PTR line = 0;
  SendMessageTimeoutW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, SMTO_ABORTIFHUNG, 10000,
                      &line);
  return static_cast<LRESULT>(line);
}

// A real left click (SendInput) into the middle of the source box, timed
// from the press until the box has moved its caret there. The window's own
// handler of the press runs before the box's, so the caret moves only once
// that handler has returned. The caret goes back to the first line before
// each click, and the clicks are a double-click time apart, so that each is
// a single click (a double-click would not reach the handler of presses).
Figures timeSourceClicks(HWND source) {
  Figures figures;
  SendMessageW(source, EM_SETSEL, 0, 0);
  SendMessageW(source, EM_SCROLLCARET, 0, 0);
  const POINT middle = centreOf(source);
  for (int round = 0; round < kRounds; ++round) {
    SendMessageW(source, EM_SETSEL, 0, 0);
    if (caretLine(source) != 0) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
    const auto start = Clock::now();
    click(middle, MouseButton::left, 0ms);
    while (caretLine(source) == 0) {
      if (secondsSince(start) > 60) return {};
      std::this_thread::sleep_for(1ms);
    }
    figures.add(secondsSince(start));
  }
  return figures;
}

// Starts Tavrin.exe and pastes the header into its source box, once the
// sample is gone, and waits until the header is there whole. Null, with the
// reason on standard error, when that fails.
std::unique_ptr<TavrinProcess> startWithHeader(const std::string& header,
                                               MainWindowControls& controls) {
  auto tavrin = std::make_unique<TavrinProcess>(buildPath(TAVRIN_EXE));
  if (!tavrin->window()) {
    std::fprintf(stderr, "Tavrin.exe's window did not appear\n");
    return nullptr;
  }
  controls = findControls(tavrin->window());
  bringToFront(tavrin->window());
  clickCentre(controls.source);  // empties the sample
  const std::wstring pasted = tavrin::toWide(header);
  pasteText(pasted);
  if (!waitUntil([&] { return textLength(controls.source) == pasted.size(); }, 120s)) {
    std::fprintf(stderr, "the paste did not arrive whole\n");
    return nullptr;
  }
  return tavrin;
}

// Closes the window as a user does, with Esc.
void close(TavrinProcess& tavrin) {
  bringToFront(tavrin.window());
  pressKey(VK_ESCAPE);
  tavrin.waitForExit();
}

int benchClicks(const std::string& header) {
  MainWindowControls controls;
  const std::unique_ptr<TavrinProcess> tavrin = startWithHeader(header, controls);
  if (!tavrin) return 1;
  const std::size_t length = textLength(controls.source);
  const Figures clicks = timeSourceClicks(controls.source);
  close(*tavrin);
  if (clicks.seconds.empty()) {
    std::fprintf(stderr, "a click did not move the caret\n");
    return 1;
  }
  std::printf("input %zu bytes, %zu characters in the source box\n", header.size(), length);
  print("Tavrin.exe, a left click into the source box:", clicks);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool clicks = argc == 3 && std::string_view(argv[1]) == "--click";
  if (argc != 2 && !clicks) {
    std::fprintf(stderr, "usage: window_bench [--click] FILE\n");
    return 2;
  }
  OleInitialize(nullptr);
  std::ifstream file(argv[argc - 1], std::ios::binary);
  const std::string header{std::istreambuf_iterator<char>(file), {}};
  if (clicks) {
    const int status = benchClicks(header);
    OleUninitialize();
    return status;
  }

  Figures conversion;
  std::string result;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    result = tavrin::convertVcToE(header);
    conversion.add(secondsSince(start));
  }
  const Figures editBox = timeEditBox(result);

  MainWindowControls controls;
  const std::unique_ptr<TavrinProcess> tavrin = startWithHeader(header, controls);
  if (!tavrin) return 1;
  const std::size_t expected = tavrin::toWide(result).size();
  Figures pressToShown;
  for (int round = 0; round < kRounds; ++round) {
    SendMessageW(controls.result, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    const auto start = Clock::now();
    click(centreOf(controls.convert), MouseButton::left, 0ms);
    // The window answers only once the handler has returned, so the length
    // is there exactly when the result box holds the whole text.
    if (!waitUntil([&] { return textLength(controls.result) == expected; }, 120s)) {
      std::fprintf(stderr, "no result\n");
      return 1;
    }
    pressToShown.add(secondsSince(start));
  }
  close(*tavrin);
  OleUninitialize();

  std::printf("input %zu bytes, result %zu bytes\n", header.size(), result.size());
  print("conversion alone (convertVcToE, VBScript.RegExp):", conversion);
  print("an edit box taking the result:", editBox);
  print("Tavrin.exe, \"VC->E\" pressed to result shown:", pressToShown);
  return 0;
}
