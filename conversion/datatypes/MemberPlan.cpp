/*
 * Turns a record's flattened C members into member lines that reproduce the compiler's offsets.
 * planMembers sorts the members by offset and groups those whose bytes overlap into runs. It puts
 * numbered fillers in the gaps between runs and at the end. Each run of more than one member, and
 * each lone bit-field, goes to merged. merged writes one storage-unit integer for bit-fields, the
 * covering alternative for a union, or else a byte array of the run's size.
 */
#include "datatypes/MemberPlan.h"

#include <algorithm>
#include <numeric>

#include "csemantics/ValueFormatter.h"
#include "datatypes/EasyType.h"

namespace tavrin::datatypes {
namespace {

constexpr std::string_view kFiller = "\xCC\xEE\xB3\xE4";                 // 填充
constexpr std::string_view kUnionRemark = "\xB9\xB2\xD3\xC3\xCC\xE5\xA3\xBA";  // 共用体：
constexpr std::string_view kBitFieldRemark = "\xCE\xBB\xD3\xF2\xA3\xBA";      // 位域：
constexpr std::string_view kListSeparator = "\xA1\xA2";                  // 、

// The element size is multiplied by every bound; a zero bound, as in a flexible array, gives 0.
std::uint64_t sizeOf(const CMember& member) {
  return std::accumulate(member.dimensions.begin(), member.dimensions.end(), member.elementSize,
                         [](std::uint64_t size, std::uint64_t bound) { return size * bound; });
}

// For example, bounds {2, 3} give "2,3", and a scalar gives the empty string.
std::string dimensionsOf(const CMember& member) {
  std::string out;
  for (const std::uint64_t bound : member.dimensions) {
    if (!out.empty()) out += ',';
    out += std::to_string(bound);
  }
  return out;
}

EasyMember asIs(const CMember& member) {
  return {member.name, member.typeName, dimensionsOf(member), member.remark};
}


// Members that share bytes, from `begin` to `end` of the record.
EasyMember merged(const std::vector<const CMember*>& members, std::uint64_t begin, std::uint64_t end) {
  // The run counts as a bit-field unit only when every member is a bit-field whose unit starts at
  // begin and spans the whole run.
  const bool bitFields = std::all_of(members.begin(), members.end(), [&](const CMember* member) {
    return member->isBitField && member->offset == begin && sizeOf(*member) == end - begin;
  });
  std::string list;
  const CMember* named = nullptr;
  for (const CMember* member : members) {
    // Unnamed bit-fields are left out of the list, and the first named member names the result;
    // with no named member, the unnumbered filler name is used.
    if (member->name.empty()) continue;
    if (named == nullptr) named = member;
    if (!list.empty()) list += kListSeparator;
    list += member->name;
    if (bitFields) list += ':' + std::to_string(member->width);
  }
  // A unit of 1, 2, 4 or 8 bytes becomes that integer; any other size falls through to the union
  // path.
  const std::optional<EasyType> unit = integerOfSize(end - begin);
  if (bitFields && unit) {
    EasyMember out{named != nullptr ? named->name : std::string(kFiller), std::string(easyTypeName(*unit)), {}, {}};
    out.remark = std::string(kBitFieldRemark) + list;
    return out;
  }
  // The alternative that covers every byte stands for them all.
  for (const CMember* member : members) {
    // A bit-field never stands for the run, and the first covering member in sorted order wins,
    // keeping its own remark with the list joined after it.
    if (member->offset == begin && sizeOf(*member) == end - begin && !member->isBitField) {
      EasyMember out = asIs(*member);
      out.remark = csemantics::joinRemarks({out.remark, std::string(kUnionRemark) + list});
      return out;
    }
  }
  // With no covering alternative, the run becomes a byte array of end - begin bytes, so the
  // record's size stays exact.
  EasyMember out{named != nullptr ? named->name : std::string(kFiller), std::string(easyTypeName(EasyType::Byte)),
                 std::to_string(end - begin), std::string(kUnionRemark) + list};
  return out;
}

}  // namespace

std::vector<EasyMember> planMembers(const std::vector<CMember>& members, std::uint64_t size) {
  std::vector<const CMember*> order;
  order.reserve(members.size());
  for (const CMember& member : members) order.push_back(&member);
  // A stable sort keeps declaration order among members at one offset, so union alternatives and
  // the fields of one unit stay in source order.
  std::stable_sort(order.begin(), order.end(),
                   [](const CMember* a, const CMember* b) { return a->offset < b->offset; });
  std::vector<EasyMember> out;
  int fillers = 0;
  // Fillers are numbered from 1 across the whole record, and a gap of no width adds nothing.
  const auto fill = [&](std::uint64_t from, std::uint64_t to) {
    if (to <= from) return;
    out.push_back({std::string(kFiller) + std::to_string(++fillers), std::string(easyTypeName(EasyType::Byte)),
                   std::to_string(to - from), {}});
  };
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < order.size();) {
    const std::uint64_t begin = order[i]->offset;
    std::uint64_t end = begin + sizeOf(*order[i]);
    std::vector<const CMember*> shared{order[i]};
    std::size_t next = i + 1;
    // Members that begin before this one ends share its bytes; so does a
    // bit-field in the same unit, and a member of no size at the same place.
    while (next < order.size() && (order[next]->offset < end || order[next]->offset == begin)) {
      // The end grows to the farthest byte any member reaches, so a chain of overlaps becomes one
      // run.
      end = std::max(end, order[next]->offset + sizeOf(*order[next]));
      shared.push_back(order[next]);
      ++next;
    }
    // In the header's example, c ends at 1 and i begins at 4, which gives a 3-byte filler.
    fill(at, begin);
    if (shared.size() == 1 && !shared.front()->isBitField) {
      if (end > begin) out.push_back(asIs(*shared.front()));  // a flexible array adds nothing
    } else {
      out.push_back(merged(shared, begin, end));
    }
    // at marks the first byte not yet laid out, which is where the next filler may start.
    at = std::max(at, end);
    i = next;
  }
  // This is the tail padding: in the header's example, s ends at 10 of 12 bytes, which gives a
  // 2-byte filler.
  fill(at, size);
  return out;
}

}  // namespace tavrin::datatypes
