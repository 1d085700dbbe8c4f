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

// The figures of the process, or nothing when the probe could not run there
// (the reason goes to standard error). process needs PROCESS_CREATE_THREAD,
// PROCESS_QUERY_INFORMATION, PROCESS_VM_OPERATION and PROCESS_VM_WRITE.
std::optional<HeapFigures> probeHeaps(HANDLE process, DWORD processId,
                                      const std::wstring& probePath);

}  // namespace tavrin::gui_test
