// The heaps of another process, seen from inside it. heap_probe is a small
// DLL with no C runtime of its own: a thread started in the process loads it,
// it walks every heap of the process, writes what it found into a section
// named after the process, and refuses to stay loaded, so that it leaves
// nothing behind. probeHeaps() is the other side: it makes the section,
// starts the thread and reads the figures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin::gui_test {

struct HeapFigures {
  std::uint64_t busy = 0;  // bytes in blocks in use, the heaps' large blocks too
  std::uint64_t free = 0;  // bytes of free blocks that the heaps keep committed
  std::uint32_t heaps = 0;
  std::uint32_t complete = 0;  // written last, once the figures are whole
};

// "Local\TavrinHeapProbe-" and the process id in decimal, written by hand:
// the probe has no C runtime to format it with.
inline void heapProbeSectionName(DWORD processId, wchar_t (&name)[48]) {
  const wchar_t prefix[] = L"Local\\TavrinHeapProbe-";
  int length = 0;
  for (; prefix[length]; ++length) name[length] = prefix[length];
  wchar_t digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + processId % 10);
    processId /= 10;
  } while (processId);
  while (count) name[length++] = digits[--count];
  name[length] = 0;
}

// The blocks of every heap of the calling process, summed; `complete` is 1
// when every heap was walked (at most 256). The probe DLL runs it inside the
// process it measures, and a test in its own process: it uses kernel32 alone,
// and nothing that a compiler would turn into a call of the C runtime.
inline HeapFigures walkProcessHeaps() noexcept {
  HeapFigures figures;
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  if (count > 256) return figures;
  for (DWORD index = 0; index < count; ++index) {
    // A heap made with HEAP_NO_SERIALIZE cannot be locked; it is walked as
    // it is.
    const bool locked = HeapLock(heaps[index]);
    PROCESS_HEAP_ENTRY entry;  // not zeroed whole: that would be a memset
    entry.lpData = nullptr;
    while (HeapWalk(heaps[index], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
        figures.busy += entry.cbData;
      } else if (!(entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))) {
        figures.free += entry.cbData;
      }
    }
    if (locked) HeapUnlock(heaps[index]);
  }
  figures.heaps = count;
  figures.complete = 1;
  return figures;
}

// The figures of the process, or nothing when the probe could not run there
// (the reason goes to standard error). process needs PROCESS_CREATE_THREAD,
// PROCESS_QUERY_INFORMATION, PROCESS_VM_OPERATION and PROCESS_VM_WRITE.
std::optional<HeapFigures> probeHeaps(HANDLE process, DWORD processId,
                                      const std::wstring& probePath);

}  // namespace tavrin::gui_test
