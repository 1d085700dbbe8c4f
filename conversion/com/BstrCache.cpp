#include "com/BstrCache.h"

#include <windows.h>

namespace tavrin {

void turnOffBstrCache() noexcept {
  const HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  if (!automation) return;
  // Not in every import library, so it is looked up by name.
  using SetOaNoCacheFunction = void(WINAPI*)();
  const auto setOaNoCache = reinterpret_cast<SetOaNoCacheFunction>(
      reinterpret_cast<void*>(GetProcAddress(automation, "SetOaNoCache")));
  if (setOaNoCache) setOaNoCache();
  // oleaut32 stays loaded: the program uses it until it ends.
}

}  // namespace tavrin
