// The program's only window: a tab control whose one page holds the source
// box 编辑框_VC, the "VC->E" button 按钮_转换, the result box 编辑框_易 and
// the "提意见" button 按钮_联系.
//
//   auto window = MainWindow::open(instance, onProgramWindowDestroyed);
//   if (!window) ... the window could not be created ...
//   while (GetMessageW(&message, nullptr, 0, 0) > 0) {
//     if (window->handleKey(message)) continue;
//     TranslateMessage(&message);
//     DispatchMessageW(&message);
//   }
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "MainWindowLayout.h"
#include "WindowsHandles.h"

namespace tavrin::ui {

// The text of the feedback box: where comments go.
inline constexpr std::wstring_view kFeedbackContact =
    L"欢迎提出意见和建议：请在 Tavrin 项目的问题跟踪页（issue tracker）提交，谢谢！";
// The feedback box's caption.
inline constexpr std::wstring_view kFeedbackCaption = L"您好";
// Shown when typing or a paste went past what an edit box can hold.
inline constexpr std::wstring_view kTextTooLong =
    L"编辑框放不下这么多文本：超出上限的部分没有放入，请分几次转换。";

// The window's own items on its system menu (SystemMenuCommands.h).
inline constexpr std::wstring_view kCSemanticsMenuText = L"按 C 语义计算数值(&C)";
inline constexpr std::wstring_view kTypesAndCommandsMenuText = L"同时转换数据类型和 DLL 命令(&T)";
inline constexpr std::wstring_view kAboutMenuText = L"关于 Tavrin(&A)…";
// The About box: its caption, and after the version one line on each way
// of reading values, and one on the data types and DLL commands.
inline constexpr std::wstring_view kAboutCaption = L"关于 Tavrin";
inline constexpr std::wstring_view kAboutVersionLabel = L"Tavrin[常量转换工具] 版本 ";
inline constexpr std::wstring_view kAboutModes =
    L"默认：每个值都按十六进制数读取，写成十进制。\r\n"
    L"按 C 语义计算数值：每个值都取 32 位 Windows 上的 C 编译器算出的值；"
    L"算不出的，写成空常量，备注里写明原因。\r\n"
    L"同时转换数据类型和 DLL 命令：按 C 语义转换时，再把结构体写成数据类型（成员间的空隙由填充成员补上，"
    L"偏移与编译器的相同），把函数声明写成 DLL 命令；三组之间各空一行，可分别复制到常量表、数据类型表和 DLL 命令表。";

class MainWindow {
 public:
  // Called with the window's handle while its final clean-up runs.
  using DestroyedCallback = void (*)(HWND window);

  // Creates the window and its controls hidden, switches the XP look on and
  // shows the window centred, with the focus in 编辑框_VC. `destroyed` is
  // called when the window has been destroyed. Null when the window cannot
  // be created.
  [[nodiscard]] static std::unique_ptr<MainWindow> open(HINSTANCE instance,
                                                        DestroyedCallback destroyed);

  // Destroys the window if it still exists.
  ~MainWindow();
  // The window procedure holds a pointer to this object.
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been destroyed.
  [[nodiscard]] HWND handle() const noexcept { return window_; }

  // Applies the window's keys (Tab, Shift+Tab, Esc, Enter, F1) to a message
  // that the loop has taken and not yet dispatched. True when the key has
  // been dealt with, and the message must not be translated or dispatched.
  bool handleKey(const MSG& message);

 private:
  MainWindow(HINSTANCE instance, DestroyedCallback destroyed);

  bool create();
  bool createControls();
  void addTabHint();

  // No exception leaves these for the system's code that calls them: the
  // program's replaced operator new (ReplacedOperatorNew.cpp) ends the
  // process on a failed allocation instead of throwing std::bad_alloc, and
  // nothing else below them throws.
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept;
  static LRESULT CALLBACK pageProcedure(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam, UINT_PTR id, DWORD_PTR self) noexcept;
  static LRESULT CALLBACK sourceProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam, UINT_PTR id, DWORD_PTR self) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  // Switches the XP look on once every control exists.
  void onWindowCreated();
  // Converts the source box's text into the result box.
  void onConvertClicked();
  // Empties the source box on a click while it still holds the sample.
  void onSourceLeftButtonDown(int x, int y, int keys);
  // Shows where to send comments, task-modal.
  void onFeedbackClicked();
  // Says so when an edit box could not take all of a paste or of typing,
  // instead of letting the rest go silently.
  void onTextTooLong();
  // Switches "VC->E" between reading values as hexadecimal and as a C
  // compiler does, and shows which with the item's check mark.
  void onCSemanticsChosen();
  void onTypesAndCommandsChosen();
  // Sets the menu item's check mark to `checked`.
  void checkMenuItem(unsigned command, bool checked);
  // Shows the version and the two ways of reading values.
  void onAboutChosen();

  // Remembers which control had the focus when the window lost activation.
  void onActivate(unsigned state);
  // Gives the focus back to that control, or to the first one in order.
  void onSetFocus();
  void onCommand(int id, int code);
  // True when the command is one of the window's own system-menu items.
  bool onSystemCommand(unsigned command);
  void onDestroyed();

  void addSystemMenuItems();

  void moveFocus(bool backwards);

  HINSTANCE instance_;
  DestroyedCallback destroyed_;
  // The window destroys itself when it is closed; until then this is it.
  HWND window_ = nullptr;
  // The controls by their rows of kMainWindowLayout (the window's own row
  // stays empty), and each by the name that the layout gives it.
  std::array<HWND, kLayoutRowCount> controls_{};
  HWND& 高级选择夹1 = controls_[kTabRow];
  HWND& 编辑框_VC = controls_[kSourceEditRow];
  HWND& 按钮_转换 = controls_[kConvertButtonRow];
  HWND& 编辑框_易 = controls_[kResultEditRow];
  HWND& 按钮_联系 = controls_[kFeedbackButtonRow];
  HWND lastFocus_ = nullptr;
  // Whether "VC->E" reads values with C semantics; off at every start.
  bool cSemantics_ = false;
  bool typesAndCommands_ = false;  // only ever with cSemantics_
  UniqueFont tabFont_;
  std::wstring tabHint_;
};

}  // namespace tavrin::ui
