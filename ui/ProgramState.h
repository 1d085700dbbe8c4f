// What belongs to the whole run rather than to one window: OLE's
// initialisation of the thread, and whether the message loop has begun.
// Start-up sets it (Program.cpp); the normal end and the failure report
// (RuntimeError.cpp) both release it through releaseProgram.
#pragma once

namespace tavrin::ui {

struct ProgramState {
  // Set just before the message loop is entered; a quit request is posted
  // only once it is set.
  bool messageLoopStarted = false;
  bool oleInitialised = false;
};

// The one state of this process.
[[nodiscard]] ProgramState& programState() noexcept;

// The end-of-program release, shared by the normal end and the failure end:
// uninitialises OLE if start-up initialised it. Safe to call more than once.
void releaseProgram();

}  // namespace tavrin::ui
