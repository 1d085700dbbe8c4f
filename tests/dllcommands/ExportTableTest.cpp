#include "dllcommands/ExportTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tavrin::dllcommands {
namespace {

// Names whose import libraries say it plainly: the DLL in the library's
// .idata$7 and the symbol's decoration (`nm /usr/i686-w64-mingw32/lib/libuser32.a`
// lists `_MessageBoxA@16` and `_wsprintfA`). Where several libraries import
// a name, the DLL that programs link is chosen, and the others are listed.
TEST(ExportTableTest, FindsTheDllAndTheConvention) {
  const struct Case {
    const char* name;
    const char* dll;
    CallingConvention convention;
    int argumentBytes;
    const char* alsoExportedBy;  // one of the others, or ""
  } kCases[] = {
      {"MessageBoxA", "USER32.dll", CallingConvention::Stdcall, 16, ""},
      {"WindowFromPoint", "USER32.dll", CallingConvention::Stdcall, 8, ""},  // a POINT by value
      {"GetTickCount", "KERNEL32.dll", CallingConvention::Stdcall, 0, ""},
      {"wsprintfA", "USER32.dll", CallingConvention::Other, 0, ""},
      {"OpenPrinterA", "WINSPOOL.DRV", CallingConvention::Stdcall, 12, ""},
      {"send", "WS2_32.dll", CallingConvention::Stdcall, 16, "WSOCK32.DLL"},
      {"BCryptOpenAlgorithmProvider", "bcrypt.dll", CallingConvention::Stdcall, 16, "ncrypt.dll"},
      {"CryptAcquireContextA", "ADVAPI32.dll", CallingConvention::Stdcall, 20, "CRYPTSP.dll"},
  };
  const ExportTable& table = windowsExportTable();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Export> found = table.find(c.name);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->dll, c.dll);
    EXPECT_EQ(found->convention, c.convention);
    EXPECT_EQ(found->argumentBytes, c.argumentBytes);
    if (*c.alsoExportedBy != '\0') {
      EXPECT_NE(std::find(found->alsoExportedBy.begin(), found->alsoExportedBy.end(), c.alsoExportedBy),
                found->alsoExportedBy.end());
    }
    for (std::string_view other : found->alsoExportedBy) EXPECT_NE(other, found->dll);
  }
  EXPECT_FALSE(table.find("NoSuchFunction"));
  EXPECT_FALSE(table.find("messageboxa"));  // C names are case-sensitive
  EXPECT_FALSE(table.find(""));
}

// The lookup is a binary search: the rows must be sorted by their bytes,
// each name once, and every index must be in range.
TEST(ExportTableTest, RowsAreSortedAndIndexesInRange) {
  const ExportTableData data = windowsExportTableData();
  ASSERT_GT(data.exports.size(), 20000u);
  for (std::size_t i = 0; i < data.exports.size(); ++i) {
    const ExportEntry& entry = data.exports[i];
    if (i > 0) {
      ASSERT_LT(data.exports[i - 1].name, entry.name) << entry.name;
    }
    ASSERT_LT(entry.dll, data.dlls.size()) << entry.name;
    ASSERT_LE(entry.alsoFrom + entry.alsoCount, data.alsoExportedBy.size()) << entry.name;
    ASSERT_GE(entry.argumentBytes, ExportEntry::kData) << entry.name;
  }
  for (const std::uint16_t dll : data.alsoExportedBy) ASSERT_LT(dll, data.dlls.size());
}

}  // namespace
}  // namespace tavrin::dllcommands
