// Tavrin.exe driven as a user drives it: real keys and clicks through
// SendInput, and what the window then shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "text/CodePage936.h"
#include "ConstantConverter.h"
#include "regex/RegexEngines.h"
#include "GuiTestSupport.h"
#include "TavrinVersion.h"

namespace tavrin::gui_test {
namespace {

const std::wstring kSample =
    L"#define MB_OK                       0x00000000L\r\n"
    L"#define MB_OKCANCEL                 0x00000001L\r\n"
    L"#define MB_ABORTRETRYIGNORE         0x00000002L\r\n"
    L"#define MB_YESNOCANCEL              0x00000003L\r\n"
    L"#define MB_YESNO                    0x00000004L\r\n"
    L"#define MB_RETRYCANCEL              0x00000005L\r\n";

// The six declarations of the worked example, 149 bytes in code page 936.
std::wstring expectedDeclarations() {
  // Opened in binary so the file's bytes reach toWide unchanged; a missing file yields an empty
  // string, which the size check below then reports.
  std::ifstream in(TAVRIN_SAMPLE_EXPECTED, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
  // void; a wrong size is reported and the text is still returned for comparison.
  EXPECT_EQ(bytes.size(), 149u);
  return toWide(bytes);
}

// Each test runs against a fresh process of the program, so state such as the untouched sample or
// the system menu's checks never carries over from one test to the next.
class MainWindowGuiTest : public testing::Test {
 protected:
  void SetUp() override {
    tavrin_ = std::make_unique<TavrinProcess>(buildPath(TAVRIN_EXE));
    // ASSERT in SetUp stops the test body from running at all when no window was found.
    ASSERT_NE(window(), nullptr) << "no main window appeared";
    controls_ = findControls(window());
    // All five handles must be present, because every test uses them without checking again.
    ASSERT_TRUE(controls_.tab && controls_.source && controls_.convert && controls_.result &&
                controls_.feedback);
    // SendInput delivers to whatever window is in the foreground, so the program must be in front
    // before any key or click is sent.
    bringToFront(window());
  }

  HWND window() const { return tavrin_->window(); }
  // Focus is asked of the program's own thread by its id, since the test's thread keeps an input
  // state of its own.
  HWND focus() const { return focusedWindow(tavrin_->threadId()); }
  // The other process takes input in its own time; these wait for it.
  bool focusBecomes(HWND control) const {
    // Polls instead of reading once: a key sent with SendInput is handled later in the other
    // process, and checking at once could see the old focus.
    return waitUntil([&] { return focus() == control; }, 3000ms);
  }
  // Static because it only reads a control's text and needs nothing from the fixture.
  static bool textBecomes(HWND control, const std::wstring& text) {
    return waitUntil([&] { return windowText(control) == text; }, 3000ms);
  }

  std::unique_ptr<TavrinProcess> tavrin_;
  MainWindowControls controls_;
};

TEST_F(MainWindowGuiTest, LayoutRowsHaveTheirPlacesAndSizes) {
  const RECT outer = windowRect(window());
  // The outer size includes frame and caption, not only the client area.
  EXPECT_EQ(outer.right - outer.left, 637);
  EXPECT_EQ(outer.bottom - outer.top, 393);
  // Centred on the whole display, each division truncating.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 637) / 2);
  // Likewise on a display 1080 pixels high, (1080 - 393) / 2 = 343.5 gives 343.
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 393) / 2);

  // The client area's corner in screen coordinates, so the tab's place is measured from the client
  // area rather than from the frame.
  POINT client{0, 0};
  ClientToScreen(window(), &client);
  const RECT tab = windowRect(controls_.tab);
  // The tab starts one pixel left of and two pixels above the client corner, so part of its border
  // lies under the frame.
  EXPECT_EQ(tab.left - client.x, -1);
  EXPECT_EQ(tab.top - client.y, -2);
  EXPECT_EQ(tab.right - tab.left, 632);
  EXPECT_EQ(tab.bottom - tab.top, 368);

  // A pointer to member lets one loop check every control; offsets are measured from the tab's
  // outer corner, so source spans 1 to 305, convert 310 to 354 and result 360 to 626 without
  // overlapping.
  const struct Row {
    const char* name;
    HWND MainWindowControls::*control;
    int left, top, width, height;
  } kRows[] = {
      {"source", &MainWindowControls::source, 1, 25, 304, 341},
      {"convert", &MainWindowControls::convert, 310, 46, 44, 19},
      {"result", &MainWindowControls::result, 360, 23, 266, 344},
      {"feedback", &MainWindowControls::feedback, 310, 337, 45, 17},
  };
  for (const Row& row : kRows) {
    // Names the row in any failure message raised inside the loop.
    SCOPED_TRACE(row.name);
    const HWND control = controls_.*row.control;
    // The four controls are children of the tab control, not of the main window.
    EXPECT_EQ(GetParent(control), controls_.tab);
    const RECT rect = windowRect(control);
    EXPECT_EQ(rect.left - tab.left, row.left);
    EXPECT_EQ(rect.top - tab.top, row.top);
    EXPECT_EQ(rect.right - rect.left, row.width);
    EXPECT_EQ(rect.bottom - rect.top, row.height);
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_TRUE(IsWindowEnabled(control));
  }
}

TEST_F(MainWindowGuiTest, TextsAndStylesAreThoseOfTheLayout) {
  EXPECT_EQ(windowText(window()), L"Tavrin[\u5E38\u91CF\u8F6C\u6362\u5DE5\u5177]");
  // At start the source box holds the six-line sample and the result box is empty.
  EXPECT_EQ(windowText(controls_.source), kSample);
  EXPECT_EQ(windowText(controls_.result), L"");

  const LONG style = GetWindowLongW(window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // Caption and system menu are present, but no minimise, maximise or sizing border.
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the frame must be fixed";
  EXPECT_FALSE(GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetMenu(window()), nullptr);
  EXPECT_FALSE(IsIconic(window()) || IsZoomed(window()));
  // The tab strip is no tab stop, so Tab moves only among the four controls, which the cycling
  // test relies on.
  EXPECT_FALSE(GetWindowLongW(controls_.tab, GWL_STYLE) & WS_TABSTOP);

  for (HWND edit : {controls_.source, controls_.result}) {
    const LONG editStyle = GetWindowLongW(edit, GWL_STYLE);
    EXPECT_TRUE(editStyle & ES_MULTILINE);
    EXPECT_TRUE(editStyle & WS_TABSTOP);
    EXPECT_FALSE(editStyle & (WS_VSCROLL | WS_HSCROLL)) << "no scroll bars";
    EXPECT_FALSE(editStyle & ES_AUTOHSCROLL) << "long lines wrap";
    EXPECT_FALSE(editStyle & (ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE |
                              ES_NOHIDESEL));
    EXPECT_TRUE(GetWindowLongW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The platform's maximum, not the 32,767 characters of a default box.
    EXPECT_GT(static_cast<DWORD>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu - 1);
  }
  for (HWND button : {controls_.convert, controls_.feedback}) {
    const LONG buttonStyle = GetWindowLongW(button, GWL_STYLE);
    // BS_TYPEMASK isolates the button type and BS_PUSHBUTTON is zero, so a BS_DEFPUSHBUTTON would
    // fail here.
    EXPECT_EQ(buttonStyle & BS_TYPEMASK, BS_PUSHBUTTON) << "neither is a default button";
    EXPECT_TRUE(buttonStyle & WS_TABSTOP);
    EXPECT_TRUE(buttonStyle & BS_MULTILINE);
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so equality is needed: a plain bit test would
    // also pass with only one of them.
    EXPECT_EQ(buttonStyle & BS_CENTER, BS_CENTER);
    // The same holds for BS_VCENTER, made of BS_TOP and BS_BOTTOM.
    EXPECT_EQ(buttonStyle & BS_VCENTER, BS_VCENTER);
  }
}

TEST_F(MainWindowGuiTest, StartsWithTheCaretBeforeTheSample) {
  EXPECT_EQ(GetForegroundWindow(), window());
  EXPECT_TRUE(focusBecomes(controls_.source));
  // An empty selection at offset 0: the sample is not selected, so typed or pasted text goes in
  // before it instead of replacing it.
  EXPECT_EQ(selection(controls_.source), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(MainWindowGuiTest, TabAndShiftTabCycleThroughTheFourControls) {
  const HWND forward[] = {controls_.convert, controls_.result, controls_.feedback,
                          controls_.source};
  for (HWND expected : forward) {
    // From the source box the order runs convert, result, feedback and back to source.
    pressKey(VK_TAB);
    EXPECT_TRUE(focusBecomes(expected));
  }
  // A full cycle passed through the source box, and the text shows no tab character was inserted
  // there.
  EXPECT_EQ(windowText(controls_.source), kSample) << "Tab never reaches an edit box";
  const HWND backward[] = {controls_.feedback, controls_.result, controls_.convert,
                           controls_.source};
  for (HWND expected : backward) {
    // With the second argument set the same key walks the order backwards, ending again on the
    // source box.
    pressKey(VK_TAB, true);
    EXPECT_TRUE(focusBecomes(expected));
  }
}

TEST_F(MainWindowGuiTest, FocusComesBackToTheLastControlOnReactivation) {
  // Two presses move from the source box past convert to the result box.
  pressKey(VK_TAB);
  pressKey(VK_TAB);
  ASSERT_TRUE(focusBecomes(controls_.result));
  // Another process's window takes the activation, then gives it back.
  TavrinProcess other(buildPath(TAVRIN_EXE));
  bringToFront(other.window());
  // Asserted so that the return step below really tests a reactivation.
  ASSERT_EQ(GetForegroundWindow(), other.window());
  bringToFront(window());
  // The focus must return to the result box, not to the first control in the tab order.
  EXPECT_TRUE(waitUntil([&] { return focus() == controls_.result; }, 2000ms));
}

TEST_F(MainWindowGuiTest, EnterBreaksLinesInEditBoxesAndDoesNothingOnButtons) {
  // The caret starts at offset 0, so the line break lands before the sample.
  pressKey(VK_RETURN);
  EXPECT_TRUE(textBecomes(controls_.source, L"\r\n" + kSample));
  EXPECT_TRUE(focusBecomes(controls_.source));

  pressKey(VK_TAB);
  ASSERT_TRUE(focusBecomes(controls_.convert));
  // Enter on the focused button neither converts nor moves the focus, which the two checks below
  // confirm.
  pressKey(VK_RETURN);
  EXPECT_EQ(focus(), controls_.convert) << "Enter does not move the focus";
  EXPECT_EQ(windowText(controls_.result), L"") << "there is no default button";

  pressKey(VK_TAB);
  ASSERT_TRUE(focusBecomes(controls_.result));
  // The result box is still empty here, so a, Enter and b give exactly a, CRLF, b.
  typeText(L"a");
  pressKey(VK_RETURN);
  typeText(L"b");
  EXPECT_TRUE(textBecomes(controls_.result, L"a\r\nb"));

  // F1 must neither move the focus nor open a dialog; #32770 is the system dialog class, so any
  // message box would be found.
  pressKey(VK_F1);
  EXPECT_TRUE(focusBecomes(controls_.result));
  EXPECT_EQ(tavrin_->findTopLevel(L"#32770"), nullptr) << "F1 opens nothing";
}

TEST_F(MainWindowGuiTest, SpaceOnTheConvertButtonConverts) {
  pressKey(VK_TAB);
  ASSERT_TRUE(focusBecomes(controls_.convert));
  // Space activates the focused push button, so the conversion runs as it would on a click.
  pressKey(VK_SPACE);
  EXPECT_TRUE(waitUntil([&] { return windowText(controls_.result) == expectedDeclarations(); }));
  EXPECT_EQ(windowText(controls_.source), kSample) << "the source keeps its text";
}

TEST_F(MainWindowGuiTest, ConvertShowsTheWorkedExampleAndEmptiesOnNoDefinitions) {
  clickCentre(controls_.convert);
  ASSERT_TRUE(waitUntil([&] { return windowText(controls_.result) == expectedDeclarations(); }));
  // After a conversion the caret sits at the very start of the result.
  EXPECT_EQ(selection(controls_.result), std::make_pair(DWORD{0}, DWORD{0}))
      << "the caret goes to the start";

  // The result box takes typing and pasting; a conversion replaces it all.
  click(centreOf(controls_.result));
  // Ctrl+A selects the converted text so that the typing and the paste below replace it rather
  // than append to it.
  pressKey('A', false, true);
  typeText(L"typed ");
  pasteText(L"pasted");
  ASSERT_TRUE(textBecomes(controls_.result, L"typed pasted"));

  clickCentre(controls_.source);  // empties the untouched sample
  // A source with no #define at all, to check that the conversion then empties the result box.
  typeText(L"int x = 1;");
  clickCentre(controls_.convert);
  // The empty result replaces "typed pasted", so a conversion with nothing to write still clears
  // the box.
  EXPECT_TRUE(waitUntil([&] { return windowText(controls_.result).empty(); }));
  EXPECT_TRUE(textBecomes(controls_.source, L"int x = 1;"));
}

TEST_F(MainWindowGuiTest, EscClosesTheWindowWithExitCodeZero) {
  // Typed text makes no difference: Esc closes without any prompt and the exit code is still zero.
  typeText(L"unsaved");
  pressKey(VK_ESCAPE);
  EXPECT_EQ(tavrin_->waitForExit(), 0u);
}

TEST_F(MainWindowGuiTest, EscClosesFromAButtonToo) {
  pressKey(VK_TAB);
  ASSERT_TRUE(focusBecomes(controls_.convert));
  // Esc from a focused button is not swallowed by the button; it still reaches the window.
  pressKey(VK_ESCAPE);
  EXPECT_EQ(tavrin_->waitForExit(), 0u);
}

TEST_F(MainWindowGuiTest, AltF4ClosesTheWindowWithExitCodeZero) {
  // The fourth argument adds Alt, giving Alt+F4.
  pressKey(VK_F4, false, false, true);
  EXPECT_EQ(tavrin_->waitForExit(), 0u);
}

// The first left click into the untouched sample empties it; anything that
// changed the text first keeps it.
TEST_F(MainWindowGuiTest, FirstLeftClickEmptiesTheUntouchedSample) {
  const RECT box = windowRect(controls_.source);
  // A point away from the centre: at 200 by 250 it lies inside the 304 by 341 box, so any point in
  // it counts, not only the middle.
  click({box.left + 200, box.top + 250});
  EXPECT_TRUE(textBecomes(controls_.source, L""));
  EXPECT_TRUE(focusBecomes(controls_.source));
  EXPECT_EQ(selection(controls_.source), std::make_pair(DWORD{0}, DWORD{0}));
  // After the emptying click, typing lands normally, so the box is not emptied again on the next
  // key.
  typeText(L"x");
  EXPECT_TRUE(textBecomes(controls_.source, L"x"));
}

TEST_F(MainWindowGuiTest, ClickKeepsTheSampleAfterAnEdit) {
  // The caret is at offset 0, so Delete removes the sample's first character.
  pressKey(VK_DELETE);
  const std::wstring edited = kSample.substr(1);
  ASSERT_TRUE(textBecomes(controls_.source, edited));
  // The click leaves the edited text alone because it no longer equals the sample.
  clickCentre(controls_.source);
  EXPECT_EQ(windowText(controls_.source), edited);
}

// As long as the sample, in the box's characters, and not the sample: the
// length alone does not make a text the sample. "中" is one character in the
// box and two bytes in code page 936.
TEST_F(MainWindowGuiTest, ClickKeepsATextOfTheSamplesLengthThatDiffers) {
  // Both texts have as many characters as the sample; "!" is one byte in code page 936 as well,
  // the other character two.
  for (const wchar_t* first : {L"!", L"\u4E2D"}) {
    SCOPED_TRACE(testing::Message() << "the first character replaced by U+"
                                    << std::hex << static_cast<unsigned>(first[0]));
    const std::wstring edited = first + kSample.substr(1);
    // Set from the test rather than typed, so the text differs from the sample without any key
    // press; the click must still keep it.
    SetWindowTextW(controls_.source, edited.c_str());
    ASSERT_TRUE(textBecomes(controls_.source, edited));
    clickCentre(controls_.source);
    EXPECT_TRUE(focusBecomes(controls_.source));
    EXPECT_EQ(windowText(controls_.source), edited);
  }
  // Even after the earlier clicks, putting the exact sample back makes the next click empty it
  // again.
  SetWindowTextW(controls_.source, kSample.c_str());
  clickCentre(controls_.source);
  EXPECT_TRUE(textBecomes(controls_.source, L"")) << "the sample itself is still emptied";
}

TEST_F(MainWindowGuiTest, PasteGoesBeforeTheSampleAndAClickKeepsBoth) {
  // Pasted at the starting caret, the text lands in front of the sample.
  pasteText(L"#define WM_USER 0x0400\r\n");
  const std::wstring both = L"#define WM_USER 0x0400\r\n" + kSample;
  ASSERT_TRUE(textBecomes(controls_.source, both));
  // With more than the sample in the box, the click leaves both parts in place.
  clickCentre(controls_.source);
  EXPECT_EQ(windowText(controls_.source), both);
}

TEST_F(MainWindowGuiTest, RightClickLeavesTheSample) {
  clickCentre(controls_.source, MouseButton::right);
  pressKey(VK_ESCAPE);  // closes the box's context menu, if it opened one
  // STILL_ACTIVE is what a running process reports as its exit code; anything else means the Esc
  // closed the window instead of a menu, and the rest cannot be checked.
  if (tavrin_->waitForExit(0ms) != STILL_ACTIVE) GTEST_SKIP() << "Esc reached the window";
  EXPECT_EQ(windowText(controls_.source), kSample);
  clickCentre(controls_.source);
  // The right click did not use up the sample's emptying: the next left click still empties it.
  EXPECT_TRUE(textBecomes(controls_.source, L"")) << "the right click did not count as the first";
}

TEST_F(MainWindowGuiTest, FeedbackBoxIsTaskModalWithItsCaptionAndNoIcon) {
  clickCentre(controls_.feedback);
  HWND box = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    // Assigning inside the predicate keeps the found handle for the checks below.
    return (box = tavrin_->findTopLevel(L"#32770", L"\u60A8\u597D")) != nullptr;  // 您好
  }));
  // Gives the box time to create and show all of its children before they are read.
  settle(300ms);
  int buttons = 0;
  bool icon = false;
  std::wstring text;
  // Walks the box's direct children in Z order.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring name = className(child);
    // Hidden buttons are skipped, so only buttons the user can press are counted.
    if (lstrcmpiW(name.c_str(), L"Button") == 0 && IsWindowVisible(child)) ++buttons;
    if (lstrcmpiW(name.c_str(), L"Static") == 0) {
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        // The box keeps an icon control; it must hold no image.
        icon = icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
      } else if (!windowText(child).empty()) {
        // Keeps the last non-empty static text, which holds the box's message.
        text = windowText(child);
      }
    }
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_FALSE(icon);
  EXPECT_NE(text.find(L"issue tracker"), std::wstring::npos) << "the contact: the issue tracker";
  EXPECT_FALSE(IsWindowEnabled(window())) << "task-modal: the window is disabled";

  // A click on "VC->E" meanwhile does nothing.
  clickCentre(controls_.convert);
  // Checked at once: while the box is open the disabled window takes no click, so the result stays
  // empty.
  EXPECT_EQ(windowText(controls_.result), L"");

  bringToFront(box);
  pressKey(VK_RETURN);
  // Enter presses the box's only button, which closes it.
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(window()) != FALSE; }));
  clickCentre(controls_.convert);
  // Once the box is gone the window is enabled again and the same click converts.
  EXPECT_TRUE(waitUntil([&] { return windowText(controls_.result) == expectedDeclarations(); }));
}

TEST_F(MainWindowGuiTest, RestingOnTheTabShowsItsHint) {
  const RECT tab = windowRect(controls_.tab);
  // Two moves one pixel apart, both within the tab's header, so the pointer first moves and then
  // rests over the tab.
  moveMouse({tab.left + 30, tab.top + 12});
  moveMouse({tab.left + 31, tab.top + 11});
  HWND tip = nullptr;
  // Five seconds, longer than the other waits, to allow for the tooltip's delay before it shows.
  ASSERT_TRUE(waitUntil([&] { return (tip = tavrin_->findTopLevel(TOOLTIPS_CLASSW)) != nullptr; },
                        5000ms));
  EXPECT_EQ(windowText(tip), L"\u5E38\u91CF\u8F6C\u6362");  // 常量转换
}

TEST_F(MainWindowGuiTest, LongTextWrapsWithoutScrollBars) {
  clickCentre(controls_.source);
  const std::wstring longLine(400, L'x');
  // Twenty characters typed and 400 pasted join into one logical line of 420 characters.
  typeText(longLine.substr(0, 20));
  pasteText(longLine + L"\r\n" + std::wstring(60, L'\n'));
  // The line count can only pass 60 + 2 if that long line is shown on several lines.
  EXPECT_GT(SendMessageW(controls_.source, EM_GETLINECOUNT, 0, 0), 60 + 2)
      << "the long line wraps onto several";
  EXPECT_FALSE(GetWindowLongW(controls_.source, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(MainWindowGuiTest, TheWindowMovesByItsCaptionButDoesNotResize) {
  const RECT before = windowRect(window());
  POINT client{0, 0};
  ClientToScreen(window(), &client);
  // Halfway between the frame's top and the client area's top, which lies in the caption bar; 200
  // pixels in keeps clear of the caption buttons.
  const POINT caption{before.left + 200, (before.top + client.y) / 2};
  // The frame's last pixel column at mid-height, where a sizable frame would start a resize.
  const POINT rightEdge{before.right - 1, (before.top + before.bottom) / 2};
  // Presses the left button, moves in five equal steps and releases; for 40 pixels across the
  // steps reach 8, 16, 24, 32 and 40.
  auto drag = [](POINT from, POINT to) {
    moveMouse(from);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &press, sizeof press);
    settle(100ms);
    for (int step = 1; step <= 5; ++step) {
      moveMouse({from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5});
    }
    INPUT release{};
    release.type = INPUT_MOUSE;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &release, sizeof release);
    // Lets the window finish moving before its rectangle is read.
    settle(300ms);
  };
  // Dragging the right edge must leave the size at 637 by 393.
  drag(rightEdge, {rightEdge.x + 60, rightEdge.y});
  RECT after = windowRect(window());
  EXPECT_EQ(after.right - after.left, 637);
  EXPECT_EQ(after.bottom - after.top, 393);

  // Dragging the caption must move the window by exactly the 40 and 30 pixels dragged, without
  // changing its size.
  drag(caption, {caption.x + 40, caption.y + 30});
  after = windowRect(window());
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(after.right - after.left, 637);
}

// The look in force: scheme 1's edit-box frame, and button faces that are not
// the platform's own. The picture is kept under build/ for review.
TEST_F(MainWindowGuiTest, TheLookIsSchemeOneAfterAConversion) {
  clickCentre(controls_.convert);
  ASSERT_TRUE(waitUntil([&] { return windowText(controls_.result) == expectedDeclarations(); }));
  moveMouse({5, 5});  // away, so that no control is hot
  settle(300ms);
  const RECT outer = windowRect(window());
  // The capture covers the outer rectangle, so every coordinate below is taken relative to outer's
  // corner.
  const Picture picture = captureScreen(outer);
  saveBitmap(picture, artefactFolder() + L"\\main-window.bmp");

  for (HWND edit : {controls_.source, controls_.result}) {
    const RECT box = windowRect(edit);
    // The row halfway down the box, in the picture's coordinates.
    const int middle = (box.top + box.bottom) / 2 - outer.top;
    // Left edge, right edge and top edge of the box all show the same frame colour.
    EXPECT_EQ(picture.at(box.left - outer.left, middle), RGB(123, 158, 189));
    EXPECT_EQ(picture.at(box.right - 1 - outer.left, middle), RGB(123, 158, 189));
    EXPECT_EQ(picture.at((box.left + box.right) / 2 - outer.left, box.top - outer.top),
              RGB(123, 158, 189));
    // One pixel inside the left edge the colour is already white.
    EXPECT_EQ(picture.at(box.left + 1 - outer.left, middle), RGB(255, 255, 255));
  }
  const RECT button = windowRect(controls_.feedback);
  // Three pixels in from the corner, past any frame, to sample the button's face.
  const COLORREF face = picture.at(button.left + 3 - outer.left, button.top + 3 - outer.top);
  EXPECT_NE(face, GetSysColor(COLOR_BTNFACE));
}

TEST_F(MainWindowGuiTest, TheFeedbackBoxsButtonIsInTheLook) {
  clickCentre(controls_.feedback);
  HWND box = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (box = tavrin_->findTopLevel(L"#32770")) != nullptr; }));
  settle(300ms);
  // The first Button child of the box, its only button.
  const HWND ok = FindWindowExW(box, nullptr, L"Button", nullptr);
  ASSERT_NE(ok, nullptr);
  // Moves the pointer away so the button is not drawn as hot.
  moveMouse({5, 5});
  settle(200ms);
  const RECT area = windowRect(ok);
  // The capture covers only the button, so its coordinates start at the button's corner.
  const Picture picture = captureScreen(area);
  EXPECT_NE(picture.at(3, 3), GetSysColor(COLOR_BTNFACE));
  // Column 0 and column 3 on the middle row differ, so the edge is drawn differently from the
  // face.
  EXPECT_NE(picture.at(0, picture.height / 2), picture.at(3, picture.height / 2))
      << "the button has a frame of its own";
  bringToFront(box);
  // Closes the box so it does not stay open after the test.
  pressKey(VK_RETURN);
}

// A header pasted whole arrives whole, far past a default edit box's 32,767
// characters, and converts whole.
TEST_F(MainWindowGuiTest, AOneMegabytePasteArrivesWholeAndConverts) {
  // Each line is padded to a fixed 52 characters: 24 for the prefix, 5 digits, 10 spaces, 11 for
  // the hexadecimal value and 2 for CRLF; 20,000 lines make 1,040,000.
  const int kLines = 20000;
  std::string header;
  for (int index = 0; index < kLines; ++index) {
    char line[64];
    std::snprintf(line, sizeof line, "#define TAVRIN_CONSTANT_%05d          0x%08XL\r\n", index,
                  static_cast<unsigned>(index) * 2654435761u);
    header += line;
  }
  ASSERT_GT(header.size(), 1000000u);
  const std::wstring pasted = toWide(header);

  clickCentre(controls_.source);
  // The first click empties the sample, so the paste becomes the whole text.
  ASSERT_TRUE(textBecomes(controls_.source, L""));
  pasteText(pasted);
  // Waits up to 60 seconds; on failure the message shows how many characters did arrive.
  ASSERT_TRUE(waitUntil(
      [&] { return textLength(controls_.source) == pasted.size(); },
      60000ms))
      << textLength(controls_.source) << " of " << pasted.size() << " characters";
  EXPECT_EQ(windowText(controls_.source), pasted);

  // The expected output is computed in this process from the same header with the portable engine,
  // and the window's output must match it exactly.
  const std::wstring expected = toWide(convertVcToE(header, portableRegexEngine()));
  // One newline per declaration, so 20,000 in all.
  ASSERT_EQ(std::count(expected.begin(), expected.end(), L'\n'), kLines);
  clickCentre(controls_.convert);
  // Up to two minutes, since the window converts the whole header before writing the result.
  EXPECT_TRUE(waitUntil(
      [&] { return textLength(controls_.result) == expected.size(); },
      120000ms));
  EXPECT_EQ(windowText(controls_.result), expected);
}

// Past an edit box's limit a paste is cut short; the window says so rather
// than converting part of a header with no word of it. The platform's own
// limit is billions of characters, so the test lowers it from outside.
TEST_F(MainWindowGuiTest, APastePastTheLimitIsCutShortAndSaidSo) {
  // Lowers the source box's limit to 100 characters by a message sent from outside the program.
  SendMessageW(controls_.source, EM_SETLIMITTEXT, 100, 0);
  clickCentre(controls_.source);
  ASSERT_TRUE(textBecomes(controls_.source, L""));
  // 150 characters, 50 past the limit.
  pasteText(std::wstring(150, L'x'));
  HWND box = nullptr;
  // A dialog with the caption Tavrin must appear to report that the paste was cut short.
  ASSERT_TRUE(waitUntil([&] { return (box = tavrin_->findTopLevel(L"#32770", L"Tavrin")) != nullptr; }));
  settle(300ms);
  // 编辑框放不下这么多文本 ...
  EXPECT_EQ(windowText(GetDlgItem(box, 0xFFFF)).substr(0, 10),
            L"\u7F16\u8F91\u6846\u653E\u4E0D\u4E0B\u8FD9\u4E48\u591A\u6587");
  bringToFront(box);
  pressKey(VK_RETURN);
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }));
  // What fits stays: the box holds its limit's worth.
  EXPECT_EQ(textLength(controls_.source), 100u);
}

// The system menu's own items, chosen with the keyboard as a user would:
// Alt+Space opens the menu, and the items are the last three of it.
class SystemMenuGuiTest : public MainWindowGuiTest {
 protected:
  void openSystemMenu() {
    // Alt+Space opens the system menu of the foreground window, so the window is brought to front
    // first.
    bringToFront(window());
    pressKey(VK_SPACE, false, false, true);
    settle(300ms);
  }
  // Up from the first item wraps round to the last: About; once more, the
  // data types and DLL commands item; once more, the C-semantics item.
  void chooseItemAboveAbout(int steps) {
    openSystemMenu();
    // The loop runs steps + 1 times: with steps 2 the presses reach About, then the data types
    // item, then the C-semantics item.
    for (int step = 0; step <= steps; ++step) pressKey(VK_UP);
    pressKey(VK_RETURN);
    settle(300ms);
  }
  void chooseCSemantics() { chooseItemAboveAbout(2); }
  void chooseTypesAndCommands() { chooseItemAboveAbout(1); }
  // Replaces the source text from outside, clicks convert and reads the result after a fixed 300
  // ms instead of polling for it.
  std::wstring convert(const std::wstring& source) {
    SetWindowTextW(controls_.source, source.c_str());
    clickCentre(controls_.convert);
    settle(300ms);
    return windowText(controls_.result);
  }
};

TEST_F(SystemMenuGuiTest, TheCSemanticsItemSwitchesVcToEBackAndForth) {
  const std::wstring source = L"#define X 1000\r\n#define Y (X + 1)\r\n";
  // Unchecked, every value is read as hexadecimal: 1000 gives 4096.
  const std::wstring hex = L".常量 X, \"4096\"\r\n.常量 Y, \"0\"\r\n";
  // With C semantics 1000 is decimal and Y = X + 1 gives 1001.
  const std::wstring c = L".常量 X, \"1000\"\r\n.常量 Y, \"1001\"\r\n";
  EXPECT_EQ(convert(source), hex) << "unchecked at start";
  chooseCSemantics();
  EXPECT_EQ(convert(source), c);
  // The sample's hexadecimal values 0 to 5 are the same in either reading, so the output is
  // unchanged.
  EXPECT_EQ(convert(kSample), toWide(std::string(
      ".\xB3\xA3\xC1\xBF MB_OK, \"0\"\r\n.\xB3\xA3\xC1\xBF MB_OKCANCEL, \"1\"\r\n"
      ".\xB3\xA3\xC1\xBF MB_ABORTRETRYIGNORE, \"2\"\r\n.\xB3\xA3\xC1\xBF MB_YESNOCANCEL, \"3\"\r\n"
      ".\xB3\xA3\xC1\xBF MB_YESNO, \"4\"\r\n.\xB3\xA3\xC1\xBF MB_RETRYCANCEL, \"5\"\r\n")))
      << "the sample gives the same values both ways";
  // The 32-bit program's branch, not the first definition.
  EXPECT_EQ(convert(L"#ifdef _WIN64\r\n#define PTR_SIZE 8\r\n#else\r\n#define PTR_SIZE 4\r\n#endif\r\n"),
            L".常量 PTR_SIZE, \"4\"\r\n");
  // Enumerators are constants too, and serve later values.
  EXPECT_EQ(convert(L"typedef enum { RED = 1, GREEN } Color;\r\n#define C2 (GREEN + 1)\r\n"),
            L".常量 RED, \"1\", , Color\r\n.常量 GREEN, \"2\", , Color\r\n.常量 C2, \"3\"\r\n");
  // A character that code page 936 lacks keeps its value.
  EXPECT_EQ(convert(L"#define CH L'\u010D'\r\n"), L".常量 CH, \"269\"\r\n");
  // Choosing the item again unchecks it, and the hexadecimal reading returns.
  chooseCSemantics();
  EXPECT_EQ(convert(source), hex) << "unchecked again";
}

// The second item writes the data types and DLL commands after the
// constants, one empty line between groups; it checks C semantics too, and
// unchecking C semantics unchecks it.
TEST_F(SystemMenuGuiTest, TheTypesAndCommandsItemWritesThreeGroups) {
  const std::wstring source =
      L"#define ID 7\r\ntypedef struct { char c; int i; } S;\r\n"
      L"int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);\r\n";
  const std::wstring constants = L".常量 ID, \"7\"\r\n";
  // The item also checks C semantics, so ID 7 is read as decimal here.
  chooseTypesAndCommands();
  // Struct S lays out char c at offset 0, three bytes of padding, then int i at offset 4: 1 + 3 +
  // 4 gives sizeof 8.
  EXPECT_EQ(convert(source),
            constants + L"\r\n"
            L".数据类型 S, , S；sizeof 8\r\n"
            L"    .成员 c, 字节型, , , char\r\n"
            L"    .成员 填充1, 字节型, , \"3\"\r\n"
            L"    .成员 i, 整数型, , , int\r\n"
            L"\r\n"
            L".DLL命令 MessageBoxA, 整数型, \"USER32.dll\", \"MessageBoxA\"\r\n"
            L"    .参数 参数1, 整数型, , HWND\r\n"
            L"    .参数 参数2, 文本型, , LPCSTR\r\n"
            L"    .参数 参数3, 文本型, , LPCSTR\r\n"
            L"    .参数 参数4, 整数型, , UINT\r\n");
  // Unchecking C semantics leaves the hexadecimal reading alone, with no
  // groups after it.
  chooseCSemantics();
  EXPECT_EQ(convert(L"#define X 10\r\ntypedef struct { int a; } T;\r\n"), L".常量 X, \"16\"\r\n");
}

TEST_F(SystemMenuGuiTest, TheAboutBoxShowsTheVersionAndBothWaysOfReading) {
  // Up from the first item wraps round to the last, About.
  openSystemMenu();
  // A single press wraps round from the first item to the last, About.
  pressKey(VK_UP);
  pressKey(VK_RETURN);
  HWND box = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (box = tavrin_->findTopLevel(L"#32770", L"关于 Tavrin")) != nullptr;
  }));
  settle(300ms);
  // Widened character by character, which only gives the right text for a version string in plain
  // ASCII.
  const std::string version = kTavrinVersion;
  const std::wstring text = windowText(GetDlgItem(box, 0xFFFF));
  const std::wstring heading =
      L"Tavrin[常量转换工具] 版本 " + std::wstring(version.begin(), version.end()) + L"\r\n";
  EXPECT_EQ(text.substr(0, heading.size()), heading);
  // The text's length is printed on failure to help tell a truncated text from a changed one.
  EXPECT_NE(text.find(L"默认：每个值都按十六进制数读取"), std::wstring::npos) << text.size();
  EXPECT_NE(text.find(L"按 C 语义计算数值："), std::wstring::npos);
  EXPECT_NE(text.find(L"同时转换数据类型和 DLL 命令："), std::wstring::npos);
  // While the About box is open the main window is disabled.
  EXPECT_FALSE(IsWindowEnabled(window())) << "the box is modal to the window";
  bringToFront(box);
  pressKey(VK_RETURN);
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(window()) != FALSE; }));
}

}  // namespace
}  // namespace tavrin::gui_test
