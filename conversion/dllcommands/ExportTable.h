// ExportTable: which DLL exports a function, and how a program calls it,
// as mingw-w64's 32-bit import libraries say (scripts/generate-export-table.py).
//
//   MessageBoxA   USER32.dll    stdcall, 16 bytes of arguments (_MessageBoxA@16)
//   wsprintfA     USER32.dll    another convention (_wsprintfA: cdecl)
//
// The table is generated at build time; a name that several DLLs export is
// given the one a program most likely means, and lists the others.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavrin::dllcommands {

// One row of the generated table. argumentBytes is the stdcall decoration's
// N, or one of the values below.
struct ExportEntry {
  static constexpr std::int32_t kOtherConvention = -1;  // no `@N`: cdecl or another
  static constexpr std::int32_t kData = -2;             // a variable, not a function

  std::string_view name;
  std::uint16_t dll;           // index into the DLLs' names
  std::int32_t argumentBytes;
  std::uint32_t alsoFrom;      // the other DLLs that export it: alsoExportedBy[alsoFrom, +alsoCount)
  std::uint16_t alsoCount;
};

struct ExportTableData {
  std::span<const ExportEntry> exports;  // sorted by name's bytes, each once
  std::span<const std::string_view> dlls;
  std::span<const std::uint16_t> alsoExportedBy;
};

// The generated table's data (tavrin_export_table).
[[nodiscard]] ExportTableData windowsExportTableData();

enum class CallingConvention : std::uint8_t { Stdcall, Other, Data };

struct Export {
  std::string_view dll;  // as the import library spells it: "USER32.dll"
  CallingConvention convention = CallingConvention::Stdcall;
  int argumentBytes = 0;  // for Stdcall
  std::vector<std::string_view> alsoExportedBy;
};

class ExportTable {
 public:
  explicit ExportTable(ExportTableData data) : data_(data) {}
  [[nodiscard]] std::optional<Export> find(std::string_view name) const;
  [[nodiscard]] std::size_t size() const { return data_.exports.size(); }

 private:
  ExportTableData data_;
};

// The table of the SDK's import libraries.
[[nodiscard]] const ExportTable& windowsExportTable();

}  // namespace tavrin::dllcommands
