// heap_probe.dll: loaded into a process by a thread that probeHeaps() starts
// there, it sums the blocks of every heap of the process into the section
// that probeHeaps() made, then fails its own loading so that the loader
// unloads it at once. It links nothing but kernel32: no C runtime, so that
// loading it allocates nothing that would stay behind in the heaps it
// measures.
#include "HeapProbe.h"

namespace {

using tavrin::gui_test::HeapFigures;
using tavrin::gui_test::heapProbeSectionName;

void probe() {
  wchar_t name[48];
  heapProbeSectionName(GetCurrentProcessId(), name);
  HANDLE section = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (!section) return;
  if (auto* figures = static_cast<HeapFigures*>(
          MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(HeapFigures)))) {
    // The figures are taken whole before any reaches the section, whose
    // reader waits for `complete`.
    const HeapFigures walked = tavrin::gui_test::walkProcessHeaps();
    figures->busy = walked.busy;
    figures->free = walked.free;
    figures->heaps = walked.heaps;
    figures->complete = walked.complete;
    UnmapViewOfFile(figures);
  }
  CloseHandle(section);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  probe();
  return FALSE;
}
