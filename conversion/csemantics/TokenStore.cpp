/*
 * Packs each token or comment into one eight-byte record, kept in blocks of 16384 records. push is
 * the only writer; add and addComment just build the bits, and token, comment and lengthOf read
 * them back. A length too large for the packed field goes to a side list sorted by index, which
 * lengthOf searches.
 */
#include "csemantics/TokenStore.h"

#include <algorithm>

namespace tavrin::csemantics {

void TokenStore::push(std::uint32_t offset, std::size_t length, std::uint32_t bits) {
  // A new block starts whenever the count is a multiple of the block size (at 0, 16384, 32768), so
  // index 16384 lands in block 1, slot 0.
  if ((size_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Packed[]>(kBlockSize));
  if (length >= kLongLength) {
    // The field then holds the all-ones marker. Indices only grow, so longLengths_ stays sorted
    // for lengthOf's binary search.
    longLengths_.emplace_back(size_, length);
    length = kLongLength;
  }
  blocks_.back()[size_ & (kBlockSize - 1)] = Packed{offset, bits | static_cast<std::uint32_t>(length)};
  ++size_;
}

void TokenStore::add(const PpToken& token, std::size_t origin) {
  std::uint32_t bits = static_cast<std::uint32_t>(token.kind) << kKindShift;
  if (token.spaceBefore) bits |= kSpaceBit;
  if (token.unterminated) bits |= kUnterminatedBit;
  if (token.digraph) bits |= kDigraphBit;
  bits |= static_cast<std::uint32_t>(token.punctuator) << kPunctShift;
  // A punctuator views its usual spelling, not the text: its length is that
  // of what was written.
  const std::size_t length = token.kind == PpKind::Punctuator ? token.spelling().size() : token.text.size();
  // A place before the origin wraps in the 32-bit cast, and placeOf reads it back as negative.
  push(static_cast<std::uint32_t>(token.offset - origin), length, bits);
}

void TokenStore::addComment(std::size_t offset, std::size_t length, std::size_t origin) {
  push(static_cast<std::uint32_t>(offset - origin), length, kCommentKind << kKindShift);
}

std::size_t TokenStore::lengthOf(std::size_t index) const {
  const std::uint32_t length = at(index).bits & kLongLength;
  if (length != kLongLength) return length;
  const auto found = std::lower_bound(longLengths_.begin(), longLengths_.end(), index,
                                      [](const auto& entry, std::size_t i) { return entry.first < i; });
  return found->second;
}

PpToken TokenStore::token(std::size_t index, const char* origin) const {
  const Packed& packed = at(index);
  PpToken token;
  token.kind = static_cast<PpKind>(kindBits(packed));
  token.spaceBefore = (packed.bits & kSpaceBit) != 0;
  token.unterminated = (packed.bits & kUnterminatedBit) != 0;
  token.digraph = (packed.bits & kDigraphBit) != 0;
  token.punctuator = static_cast<Punct>(packed.bits >> kPunctShift);
  // Tokens come after their origin (only a comment may stand before it).
  token.offset = static_cast<std::size_t>(placeOf(packed));
  token.text = token.kind == PpKind::Punctuator ? kPunctSpellings[static_cast<std::size_t>(token.punctuator)]
                                                : std::string_view(origin + placeOf(packed), lengthOf(index));
  return token;
}

}  // namespace tavrin::csemantics
