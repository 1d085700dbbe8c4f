// Arena: copies of texts and of arrays of plain records, kept in blocks that
// never move and are freed all at once, with the arena.
//
//   Arena arena;
//   std::string_view name = arena.keep(std::string("MessageBoxA"));  // outlives the string
//   std::span<const Item> items = arena.keep(std::span<const Item>(vector));
//
// What a reading keeps for later (the prototypes of a header: tens of
// thousands of small texts and lists) costs a few large blocks this way,
// not a heap allocation each, which the reading's short-lived allocations
// would scatter among their own: at 16 MB of header, that scattering kept
// twice the kept bytes resident.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tavrin::csemantics {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) noexcept = default;
  Arena& operator=(Arena&&) noexcept = default;

  // A copy of `text`; an empty text costs nothing.
  [[nodiscard]] std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    char* const copy = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
  }

  // A copy of `items`, which the arena frees without destroying them.
  template <typename T>
  [[nodiscard]] std::span<const T> keep(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (items.empty()) return {};
    T* const copy = static_cast<T*>(allocate(items.size_bytes(), alignof(T)));
    std::memcpy(static_cast<void*>(copy), items.data(), items.size_bytes());
    return {copy, items.size()};
  }

  // The bytes its blocks hold, used or not.
  [[nodiscard]] std::size_t capacity() const { return capacity_; }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  void* allocate(std::size_t bytes, std::size_t align);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tavrin::csemantics
