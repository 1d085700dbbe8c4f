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

void walk(HANDLE heap, HeapFigures& figures) {
  // A heap made with HEAP_NO_SERIALIZE cannot be locked; it is walked as it is.
  const bool locked = HeapLock(heap);
  PROCESS_HEAP_ENTRY entry;
  entry.lpData = nullptr;
  while (HeapWalk(heap, &entry)) {
    if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
      figures.busy += entry.cbData;
    } else if (!(entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))) {
      figures.free += entry.cbData;
    }
  }
  if (locked) HeapUnlock(heap);
}

void probe() {
  wchar_t name[48];
  heapProbeSectionName(GetCurrentProcessId(), name);
  HANDLE section = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (!section) return;
  if (auto* figures = static_cast<HeapFigures*>(
          MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(HeapFigures)))) {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    if (count <= 256) {
      for (DWORD index = 0; index < count; ++index) walk(heaps[index], *figures);
      figures->heaps = count;
      figures->complete = 1;
    }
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
