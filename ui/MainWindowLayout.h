// The main window and its controls, one row each, in creation order.
//
// Places and sizes are in pixels. The window's size is its outer size, frame
// and caption included, and it is centred on the display. The tab control's
// place is relative to the window's client area; the other four controls sit
// on the tab control's only page, placed relative to its top-left corner.
// The order of the rows is also the focus order of the Tab key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "SampleDefines.h"

namespace tavrin::ui {

enum class ControlKind { topLevelWindow, tabControl, editBox, pushButton };

struct LayoutRow {
  ControlKind kind;
  int parent;  // the row of the parent, or -1 for none
  int left;
  int top;
  int width;
  int height;
  std::wstring_view text;
  bool tabStop;
};

// Rows of kMainWindowLayout by name.
enum LayoutIndex : std::size_t {
  kMainWindowRow,
  kTabRow,
  kSourceEditRow,
  kConvertButtonRow,
  kResultEditRow,
  kFeedbackButtonRow,
  kLayoutRowCount,
};

namespace internal {

// An ASCII text as a wide one, made by the compiler.
template <std::size_t Length>
struct WideAscii {
  explicit consteval WideAscii(std::string_view ascii) {
    for (std::size_t i = 0; i < Length; ++i) {
      if (static_cast<unsigned char>(ascii[i]) >= 0x80) throw "not ASCII";
      chars[i] = static_cast<wchar_t>(ascii[i]);
    }
  }
  constexpr std::wstring_view view() const { return {chars.data(), Length}; }
  std::array<wchar_t, Length> chars{};
};

inline constexpr WideAscii<kSampleDefines.size()> kWideSample{kSampleDefines};

}  // namespace internal

inline constexpr std::wstring_view kWindowTitle = L"Tavrin[常量转换工具]";
inline constexpr std::wstring_view kTabText = L"常量转换";
inline constexpr std::wstring_view kTabHint = kTabText;

// The window's place is not in the table: it is centred on the display.
inline constexpr std::array<LayoutRow, kLayoutRowCount> kMainWindowLayout{{
    {ControlKind::topLevelWindow, -1, 0, 0, 637, 393, kWindowTitle, false},
    {ControlKind::tabControl, kMainWindowRow, -1, -2, 632, 368, kTabText, false},
    // 编辑框_VC, holding the sample (ASCII, so the same in every encoding).
    {ControlKind::editBox, kTabRow, 1, 25, 304, 341, internal::kWideSample.view(), true},
    // 按钮_转换
    {ControlKind::pushButton, kTabRow, 310, 46, 44, 19, L"VC->E", true},
    // 编辑框_易
    {ControlKind::editBox, kTabRow, 360, 23, 266, 344, L"", true},
    // 按钮_联系
    {ControlKind::pushButton, kTabRow, 310, 337, 45, 17, L"提意见", true},
}};

// The tab strip's height: the larger of 20 and the tab font's character
// height.
inline constexpr int kTabStripHeight = 20;
inline constexpr int kTabFontHeight = 12;

// The window's class name; the tests find the window by it.
inline constexpr wchar_t kMainWindowClassName[] = L"TavrinMainWindow";

}  // namespace tavrin::ui
