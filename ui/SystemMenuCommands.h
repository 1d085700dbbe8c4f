// The window's own items on its system menu, below the standard ones.
//
// WM_SYSCOMMAND keeps the low four bits of its command for the system's own
// use, and the standard commands start at 0xF000, so each id is a multiple of
// 16 below that.
#pragma once

namespace tavrin::ui {

// "按 C 语义计算数值(&C)": checked, "VC->E" reads values as a C compiler does.
inline constexpr unsigned kCSemanticsCommand = 0x0110;
// "同时转换数据类型和 DLL 命令(&T)": checked, "VC->E" writes data types and DLL
// commands after the constants; it goes with C semantics, which checking it
// checks and whose unchecking unchecks it.
inline constexpr unsigned kTypesAndCommandsCommand = 0x0130;
// "关于 Tavrin(&A)…": the About box.
inline constexpr unsigned kAboutCommand = 0x0120;

}  // namespace tavrin::ui
