/*
 * Looks up a function's name in the generated export table and turns its row into an Export: the
 * DLL's name, the convention or the stdcall argument bytes, and the other DLLs that also export
 * it.
 */
#include "dllcommands/ExportTable.h"

#include <algorithm>

namespace tavrin::dllcommands {

std::optional<Export> ExportTable::find(std::string_view name) const {
  // The binary search relies on rows sorted by the name's bytes; the exact-name check that follows
  // rejects the neighbour it lands on.
  const auto found = std::lower_bound(data_.exports.begin(), data_.exports.end(), name,
                                      [](const ExportEntry& entry, std::string_view key) { return entry.name < key; });
  if (found == data_.exports.end() || found->name != name) return std::nullopt;
  Export result;
  result.dll = data_.dlls[found->dll];
  switch (found->argumentBytes) {
    case ExportEntry::kOtherConvention: result.convention = CallingConvention::Other; break;
    case ExportEntry::kData: result.convention = CallingConvention::Data; break;
    default: result.argumentBytes = found->argumentBytes;
  }
  for (std::uint32_t i = 0; i < found->alsoCount; ++i) {
    result.alsoExportedBy.push_back(data_.dlls[data_.alsoExportedBy[found->alsoFrom + i]]);
  }
  return result;
}

const ExportTable& windowsExportTable() {
  // Built on the first call; every later call returns the same table.
  static const ExportTable table(windowsExportTableData());
  return table;
}

}  // namespace tavrin::dllcommands
