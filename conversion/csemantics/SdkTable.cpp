#include "csemantics/SdkTable.h"

#include <algorithm>

namespace tavrin::csemantics {
namespace {

// The first place in `hashes` (ascending) whose hash is `hash` or more. The
// hashes are spread evenly over 32 bits, so that a hash's place is close to
// its share of that range: the search starts there and gallops outwards,
// reading a few neighbouring cache lines, where a binary search over the
// whole index would read one line at each of its seventeen steps.
std::size_t firstAtLeast(std::span<const std::uint32_t> hashes, std::uint32_t hash) noexcept {
  const std::size_t size = hashes.size();
  const auto guess = static_cast<std::size_t>((std::uint64_t{hash} * size) >> 32);
  std::size_t from = 0;
  std::size_t to = size;  // the place is in [from, to]
  if (hashes[guess] < hash) {
    std::size_t below = guess;  // hashes[below] < hash
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = guess + step;
      if (probe >= size) break;
      if (hashes[probe] >= hash) {
        to = probe;
        break;
      }
      below = probe;
    }
    from = below + 1;
  } else {
    std::size_t atLeast = guess;  // hashes[atLeast] >= hash
    for (std::size_t step = 1; step <= guess; step *= 2) {
      const std::size_t probe = guess - step;
      if (hashes[probe] < hash) {
        from = probe + 1;
        break;
      }
      atLeast = probe;
    }
    to = atLeast;
  }
  const auto first = std::lower_bound(hashes.begin() + static_cast<std::ptrdiff_t>(from),
                                      hashes.begin() + static_cast<std::ptrdiff_t>(to), hash);
  return static_cast<std::size_t>(first - hashes.begin());
}

// The entry named `name` in a span sorted by name, or null: through the
// index when there is one, else by a binary search of the names.
template <typename Entry>
const Entry* findByName(std::span<const Entry> entries, const SdkIndex& index, std::string_view name) noexcept {
  if (!index.hashes.empty()) {
    const std::uint32_t hash = sdkNameHash(name);
    for (std::size_t at = firstAtLeast(index.hashes, hash); at < index.hashes.size() && index.hashes[at] == hash;
         ++at) {
      const Entry& entry = entries[index.entries[at]];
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
