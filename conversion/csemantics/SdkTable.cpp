#include "csemantics/SdkTable.h"

#include <algorithm>

namespace tavrin::csemantics {
namespace {

// The entry named `name` in a span sorted by name, or null.
template <typename Entry>
const Entry* findByName(std::span<const Entry> entries, std::string_view name) noexcept {
  const auto found = std::lower_bound(
      entries.begin(), entries.end(), name,
      [](const Entry& entry, std::string_view sought) { return entry.name < sought; });
  return found != entries.end() && found->name == name ? &*found : nullptr;
}

}  // namespace

const SdkMacro* SdkTable::findMacro(std::string_view name) const noexcept {
  return findByName(macros_, name);
}

const SdkEnumerator* SdkTable::findEnumerator(std::string_view name) const noexcept {
  return findByName(enumerators_, name);
}

const SdkType* SdkTable::findType(std::string_view name) const noexcept {
  return findByName(types_, name);
}

}  // namespace tavrin::csemantics
