/*
 * Keeps the process's single ProgramState, and uninitialises OLE at most once at the run's end.
 */
#include "ProgramState.h"

#include <windows.h>
#include <ole2.h>

namespace tavrin::ui {

ProgramState& programState() noexcept {
  static ProgramState state;
  return state;
}

void releaseProgram() {
  ProgramState& state = programState();
  if (!state.oleInitialised) return;
  // Cleared first, so any later call returns early instead of uninitialising OLE twice.
  state.oleInitialised = false;
  OleUninitialize();
}

}  // namespace tavrin::ui
