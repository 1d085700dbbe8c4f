// Whether a test runs under Wine, a second implementation of Windows that
// differs from Windows in corners; tests leave such corners out of their
// assertions, and say why where they do.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavrin::test_support {

inline bool runningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace tavrin::test_support
