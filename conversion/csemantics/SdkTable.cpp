#include "csemantics/SdkTable.h"

#include <algorithm>

namespace tavrin::csemantics {
namespace {

// The entry named `name` in a span sorted by name, or null: through the
// index when there is one, else by a binary search of the names.
template <typename Entry>
const Entry* findByName(std::span<const Entry> entries, const SdkIndex& index, std::string_view name) noexcept {
  if (!index.hashes.empty()) {
    const auto [from, to] = std::equal_range(index.hashes.begin(), index.hashes.end(), sdkNameHash(name));
    for (auto at = from; at != to; ++at) {
      const Entry& entry = entries[index.entries[static_cast<std::size_t>(at - index.hashes.begin())]];
      if (entry.name == name) return &entry;
    }
    return nullptr;
  }
  const auto found = std::lower_bound(
      entries.begin(), entries.end(), name,
      [](const Entry& entry, std::string_view sought) { return entry.name < sought; });
  return found != entries.end() && found->name == name ? &*found : nullptr;
}

}  // namespace

const SdkMacro* SdkTable::findMacro(std::string_view name) const noexcept {
  return findByName(macros_, indexes_.macros, name);
}

const SdkEnumerator* SdkTable::findEnumerator(std::string_view name) const noexcept {
  return findByName(enumerators_, indexes_.enumerators, name);
}

const SdkType* SdkTable::findType(std::string_view name) const noexcept {
  return findByName(types_, indexes_.types, name);
}

const SdkRecord* SdkTable::findRecord(std::string_view name) const noexcept {
  return findByName(records_, indexes_.records, name);
}

const SdkMember* findMember(const SdkRecord& record, std::string_view name) noexcept {
  const auto found = std::ranges::find(record.members, name, &SdkMember::name);
  return found != record.members.end() ? &*found : nullptr;
}

}  // namespace tavrin::csemantics
