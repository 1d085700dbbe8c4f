#include "HeapProbe.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "TestHandles.h"

namespace tavrin::gui_test {

std::optional<HeapFigures> probeHeaps(HANDLE process, DWORD processId,
                                      const std::wstring& probePath) {
  const auto failed = [](const char* what) -> std::optional<HeapFigures> {
    std::fprintf(stderr, "the heap probe did not run: %s (error %lu)\n", what,
                 static_cast<unsigned long>(GetLastError()));
    return std::nullopt;
  };
  wchar_t name[48];
  heapProbeSectionName(processId, name);
  const UniqueKernelHandle section{CreateFileMappingW(
      INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(HeapFigures), name)};
  if (!section) return failed("no section for the figures");
  const std::unique_ptr<void, decltype(&UnmapViewOfFile)> view{
      MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, sizeof(HeapFigures)), &UnmapViewOfFile};
  if (!view) return failed("the section cannot be read");

  // The probe's path, written into the process for LoadLibraryW to read.
  const std::size_t bytes = (probePath.size() + 1) * sizeof(wchar_t);
  std::unique_ptr<void, std::function<void(void*)>> remotePath{
      VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE),
      [process](void* memory) { VirtualFreeEx(process, memory, 0, MEM_RELEASE); }};
  if (!remotePath) return failed("no memory in the process for the probe's path");
  if (!WriteProcessMemory(process, remotePath.get(), probePath.c_str(), bytes, nullptr)) {
    return failed("the probe's path cannot be written into the process");
  }
  // kernel32 lies at the same address in every process of a session, on
  // Windows and under Wine, so this process's LoadLibraryW is the other's.
  const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  const UniqueKernelHandle thread{
      CreateRemoteThread(process, nullptr, 0, loadLibrary, remotePath.get(), 0, nullptr)};
  if (!thread) return failed("no thread in the process");
  if (WaitForSingleObject(thread.get(), 30000) != WAIT_OBJECT_0) {
    // The thread may still read the path: it stays where it is.
    (void)remotePath.release();
    return failed("the probe did not end within 30 s");
  }
  const HeapFigures figures = *static_cast<const HeapFigures*>(view.get());
  if (!figures.complete) return failed("the probe was not loaded or found no heaps");
  return figures;
}

}  // namespace tavrin::gui_test
