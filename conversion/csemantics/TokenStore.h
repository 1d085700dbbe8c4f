// TokenStore: tokens lexed once and kept in eight bytes each, with the
// comments that stood among them.
//
//   TokenStore store;
//   store.add(token, origin);         // "0x10", lexed from `text`
//   store.addComment(12, 5, origin);  // " one" of "/* one */" at 10
//   store.token(0, text.data() + origin)  -> the token again, viewing `text`
//
// A kept token is its place from an origin in the text it was lexed from
// (the name of the definition it belongs to, so that the name itself need
// not be kept; a comment before the name stands before the origin) and one
// word of length, kind, flags and punctuator. The text itself is not copied:
// whoever keeps the store keeps the text alive, and gives the origin back
// when a token is read. A comment is kept as the place of its text between
// its delimiters. Tokens of 512 KiB or more (a name can be that long) keep their
// length apart. The store grows in blocks that never move: adding costs no
// copy of what is kept, and no block is twice what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "csemantics/PpToken.h"

namespace tavrin::csemantics {

class TokenStore {
 public:
  [[nodiscard]] std::size_t size() const { return size_; }

  // Keeps `token`, whose `offset` is where it stands in its text, placed
  // from `origin` in that text.
  void add(const PpToken& token, std::size_t origin);
  // Keeps a comment whose text (its delimiters left out) stands at `offset`.
  void addComment(std::size_t offset, std::size_t length, std::size_t origin);

  [[nodiscard]] bool isComment(std::size_t index) const { return kindBits(at(index)) == kCommentKind; }
  // The token `index` as it was added, viewing its text, whose origin is at
  // `origin`; its offset is the one from the origin, and its hide set is
  // empty.
  [[nodiscard]] PpToken token(std::size_t index, const char* origin) const;
  // The comment `index`'s text, in the text whose origin is at `origin`.
  [[nodiscard]] std::string_view comment(std::size_t index, const char* origin) const {
    return {origin + placeOf(at(index)), lengthOf(index)};
  }

 private:
  struct Packed {
    std::uint32_t offset;  // from the origin, two's complement
    // length (19 bits), kind (4), spaceBefore, unterminated, digraph,
    // punctuator (6)
    std::uint32_t bits;
  };
  static_assert(sizeof(Packed) == 8);
  static constexpr std::uint32_t kLengthBits = 19;
  static constexpr std::uint32_t kLongLength = (1u << kLengthBits) - 1;  // the length is kept apart
  static constexpr std::uint32_t kKindShift = kLengthBits;
  static constexpr std::uint32_t kSpaceBit = 1u << (kKindShift + 4);
  static constexpr std::uint32_t kUnterminatedBit = kSpaceBit << 1;
  static constexpr std::uint32_t kDigraphBit = kSpaceBit << 2;
  static constexpr std::uint32_t kPunctShift = kKindShift + 7;
  static constexpr std::uint32_t kCommentKind = 15;  // no PpKind
  static_assert(static_cast<std::uint32_t>(PpKind::End) < kCommentKind);
  static_assert(static_cast<std::uint32_t>(Punct::kCount) <= (1u << (32 - kPunctShift)));
  static constexpr std::size_t kBlockBits = 14;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;  // tokens, 128 KiB

  [[nodiscard]] const Packed& at(std::size_t index) const {
    return blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
  }
  [[nodiscard]] static std::ptrdiff_t placeOf(const Packed& packed) {
    return static_cast<std::int32_t>(packed.offset);
  }
  [[nodiscard]] static std::uint32_t kindBits(const Packed& packed) { return (packed.bits >> kKindShift) & 15u; }
  [[nodiscard]] std::size_t lengthOf(std::size_t index) const;
  void push(std::uint32_t offset, std::size_t length, std::uint32_t bits);

  std::vector<std::unique_ptr<Packed[]>> blocks_;
  std::size_t size_ = 0;
  // The lengths of the long tokens, by index, in the order added.
  std::vector<std::pair<std::size_t, std::size_t>> longLengths_;
};

}  // namespace tavrin::csemantics
