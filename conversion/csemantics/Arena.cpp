#include "csemantics/Arena.h"

#include <cstdint>

namespace tavrin::csemantics {

void* Arena::allocate(std::size_t bytes, std::size_t align) {
  // new[] aligns a block for any of the records kept here.
  const auto newBlock = [&](std::size_t size) {
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    capacity_ += size;
    return blocks_.back().get();
  };
  // What would take a large share of a block has one of its own, and the
  // block in use goes on.
  if (bytes > kBlock / 4) return newBlock(bytes);
  const auto misaligned = [&] { return reinterpret_cast<std::uintptr_t>(next_) % align; };
  std::size_t pad = next_ != nullptr && misaligned() != 0 ? align - misaligned() : 0;
  if (next_ == nullptr || pad + bytes > left_) {
    next_ = newBlock(kBlock);
    left_ = kBlock;
    pad = 0;
  }
  std::byte* const at = next_ + pad;
  next_ = at + bytes;
  left_ -= pad + bytes;
  return at;
}

}  // namespace tavrin::csemantics
