// The automation library's cache of freed strings, switched off.
//
//   turnOffBstrCache();  // once, at start-up, before any conversion
//
// oleaut32 keeps strings that SysFreeString gives back, a few of each size up
// to 64 KB, for the life of the process. A conversion hands VBScript.RegExp
// texts of every size, so over a long session the cache only grows: measured
// under Wine, 600 conversions of random header fragments left 2.5 MB in it.
// With the cache off, freed strings go back to the heap at once. Windows and
// Wine export SetOaNoCache for this; where it is missing, nothing happens.
#pragma once

namespace tavrin {

void turnOffBstrCache() noexcept;

}  // namespace tavrin
