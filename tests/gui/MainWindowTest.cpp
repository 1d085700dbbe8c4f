// The main window opened inside the test's own process, for the settings that
// another process cannot read: fonts, the tab strip, the destroyed callback.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "SystemMenuCommands.h"
#include "VisualStyle.h"

namespace tavrin::gui_test {
namespace {

// Plain globals because the destroyed callback gets only the window handle; SetUp resets them
// before each test.
HWND destroyedWindow = nullptr;
int destroyedCalls = 0;

void recordDestroyed(HWND window) {
  destroyedWindow = window;
  ++destroyedCalls;
}

class MainWindowTest : public testing::Test {
 protected:
  // Cleared before the window opens so that calls left over from an earlier test cannot count.
  void SetUp() override {
    destroyedWindow = nullptr;
    destroyedCalls = 0;
    // Opened in the test's own process with its own module handle, so fonts and menu states can be
    // read directly.
    window_ = ui::MainWindow::open(GetModuleHandleW(nullptr), recordDestroyed);
    ASSERT_NE(window_, nullptr);
    controls_ = findControls(window_->handle());
    ASSERT_NE(controls_.tab, nullptr);
  }
  void TearDown() override {
    // Destroys the window first, then sets the visual style to 0 whatever a test did.
    window_.reset();
    ui::applyVisualStyle(0);
  }

  std::unique_ptr<ui::MainWindow> window_;
  MainWindowControls controls_;
};

LOGFONTW fontOf(HWND control) {
  // Starts zeroed, so a control without a font yields an empty face name and zero fields instead
  // of garbage.
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  GetObjectW(handle, sizeof font, &font);
  return font;
}

TEST_F(MainWindowTest, TheTabUsesSimSunAndTheOthersTheDefaultGuiFont) {
  const LOGFONTW tab = fontOf(controls_.tab);
  EXPECT_EQ(std::wstring(tab.lfFaceName), L"SimSun");
  // A negative height gives the character height in pixels, without the internal leading.
  EXPECT_EQ(tab.lfHeight, -12);
  EXPECT_EQ(tab.lfWeight, 400);
  EXPECT_FALSE(tab.lfItalic || tab.lfUnderline || tab.lfStrikeOut);
  // 134 is GB2312_CHARSET.
  EXPECT_EQ(tab.lfCharSet, 134);
  for (HWND control : {controls_.source, controls_.convert, controls_.result, controls_.feedback}) {
    // Each of the four controls must hold the very stock font object, not a copy created from it.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
  }
}

TEST_F(MainWindowTest, TheTabStripHasOneSelectedTabTwentyPixelsHigh) {
  EXPECT_EQ(SendMessageW(controls_.tab, TCM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(controls_.tab, TCM_GETCURSEL, 0, 0), 0);
  RECT tab{};
  // Item 0's rectangle; its height must be 20 pixels.
  ASSERT_TRUE(SendMessageW(controls_.tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
  EXPECT_EQ(tab.bottom - tab.top, 20);
  wchar_t text[32] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  // Matches the buffer's size, so longer text is cut short instead of overflowing.
  item.cchTextMax = 32;
  SendMessageW(controls_.tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::wstring(text), L"\u5E38\u91CF\u8F6C\u6362");  // 常量转换
}

TEST_F(MainWindowTest, ClosingDestroysTheWindowAndSaysSoOnce) {
  const HWND handle = window_->handle();
  // SendMessageW returns only after the message has been handled, so the window is already
  // destroyed when the checks run.
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  // The wrapper forgets its handle once the window is destroyed.
  EXPECT_EQ(window_->handle(), nullptr);
  EXPECT_EQ(destroyedCalls, 1);
  EXPECT_EQ(destroyedWindow, handle);
}

TEST_F(MainWindowTest, KeysOutsideTheWindowAreLeftAlone) {
  // Fields in order: window, message, wParam, lParam, time and point; a key addressed to the
  // desktop window is not this window's.
  const MSG elsewhere{GetDesktopWindow(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(window_->handleKey(elsewhere));
  EXPECT_TRUE(IsWindow(window_->handle()));
  const MSG typing{controls_.source, WM_KEYDOWN, 'A', 0, 0, {}};
  // An ordinary letter in the source box is not taken; it is left for the edit box.
  EXPECT_FALSE(window_->handleKey(typing));
}

std::wstring menuText(HMENU menu, UINT position) {
  wchar_t text[64] = {};
  // At most 63 characters plus the terminator; the label is read by position.
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

TEST_F(MainWindowTest, TheSystemMenuKeepsItsItemsAndEndsWithTheWindowsOwn) {
  const HMENU menu = GetSystemMenu(window_->handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  // At least six items: Move, Close, the separator and the three added items.
  ASSERT_GE(count, 6);
  const auto last = static_cast<UINT>(count - 1);
  // Move and Close stay, above the separator.
  for (UINT standard : {UINT{SC_MOVE}, UINT{SC_CLOSE}}) {
    SCOPED_TRACE(standard);
    bool found = false;
    // Searches only the positions above the separator at last - 3, so Move and Close must come
    // before the added items.
    for (UINT position = 0; position + 4 <= last; ++position) {
      found = found || GetMenuItemID(menu, static_cast<int>(position)) == standard;
    }
    EXPECT_TRUE(found);
  }
  EXPECT_TRUE(GetMenuState(menu, last - 3, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(last - 2)), ui::kCSemanticsCommand);
  EXPECT_EQ(menuText(menu, last - 2), L"按 C 语义计算数值(&C)");
  EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(last - 1)), ui::kTypesAndCommandsCommand);
  EXPECT_EQ(menuText(menu, last - 1), L"同时转换数据类型和 DLL 命令(&T)");
  EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(last)), ui::kAboutCommand);
  EXPECT_EQ(menuText(menu, last), L"关于 Tavrin(&A)…");
}

// Both items are unchecked at start. Data types and DLL commands need C
// semantics: checking them checks it, and unchecking it unchecks them.
TEST_F(MainWindowTest, TheItemsAreUncheckedAtStartAndTheSecondGoesWithTheFirst) {
  const HMENU menu = GetSystemMenu(window_->handle(), FALSE);
  // Reads an item's check mark by its command id, so its position in the menu does not matter.
  const auto checked = [&](UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  // Sends the command as choosing it from the menu would, handled synchronously before the checks.
  const auto choose = [&](UINT command) { SendMessageW(window_->handle(), WM_SYSCOMMAND, command, 0); };
  const UINT c = ui::kCSemanticsCommand;
  const UINT t = ui::kTypesAndCommandsCommand;
  EXPECT_FALSE(checked(c));
  EXPECT_FALSE(checked(t));
  const struct Step {
    UINT chosen;
    bool c;
    bool t;
  } kSteps[] = {
      {c, true, false},   // C semantics alone
      {c, false, false},  // and off again
      {t, true, true},    // the second item checks the first
      {t, true, false},   // unchecking it leaves C semantics on
      {t, true, true},
      {c, false, false},  // unchecking C semantics unchecks both
  };
  for (const Step& step : kSteps) {
    choose(step.chosen);
    // The step's index in kSteps, so a failure names the step.
    SCOPED_TRACE(&step - kSteps);
    EXPECT_EQ(checked(c), step.c);
    EXPECT_EQ(checked(t), step.t);
  }
}

}  // namespace
}  // namespace tavrin::gui_test
