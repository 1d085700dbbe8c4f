#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csemantics/Arena.h"

namespace tavrin::csemantics {
namespace {

struct Item {
  std::uint64_t wide = 0;
  std::string_view text;
  std::uint8_t narrow = 0;
};

// Texts and arrays of every size, mixed, read back after many blocks have
// been filled: nothing kept moves, is overwritten or shares bytes with its
// source, and each array is aligned for its items.
TEST(ArenaTest, WhatIsKeptStaysAsItWasAcrossBlocks) {
  Arena arena;
  std::vector<std::string> texts;
  std::vector<std::string_view> keptTexts;
  std::vector<std::vector<Item>> lists;
  std::vector<std::span<const Item>> keptLists;
  for (std::size_t i = 0; i < 5000; ++i) {
    // Sizes from one byte to beyond a quarter of a block (a block of its own).
    std::string text(1 + (i * 37) % 300 + (i % 997 == 0 ? 40000 : 0), static_cast<char>('a' + i % 26));
    text += std::to_string(i);
    texts.push_back(text);
    keptTexts.push_back(arena.keep(std::string_view(text)));
    std::vector<Item> list(i % 5);
    for (std::size_t k = 0; k < list.size(); ++k) list[k] = {i * 1000 + k, keptTexts.back(), std::uint8_t(k)};
    keptLists.push_back(arena.keep(std::span<const Item>(list)));
    lists.push_back(std::move(list));
  }
  for (std::string& text : texts) text.assign(text.size(), '#');  // the sources are gone
  for (std::size_t i = 0; i < keptTexts.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(keptTexts[i].size(), texts[i].size());
    EXPECT_EQ(keptTexts[i].back(), std::to_string(i).back());
    EXPECT_EQ(keptTexts[i].find('#'), std::string_view::npos);
    ASSERT_EQ(keptLists[i].size(), lists[i].size());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(keptLists[i].data()) % alignof(Item), 0u);
    for (std::size_t k = 0; k < lists[i].size(); ++k) {
      EXPECT_EQ(keptLists[i][k].wide, i * 1000 + k);
      EXPECT_EQ(keptLists[i][k].text, keptTexts[i]);
      EXPECT_EQ(keptLists[i][k].narrow, k);
    }
  }
  // The blocks hold what was kept with little room to spare.
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) bytes += texts[i].size() + lists[i].size() * sizeof(Item);
  EXPECT_GE(arena.capacity(), bytes);
  EXPECT_LE(arena.capacity(), bytes + bytes / 4 + 64 * 1024);
}

TEST(ArenaTest, EmptyCostsNothing) {
  Arena arena;
  EXPECT_TRUE(arena.keep(std::string_view()).empty());
  EXPECT_TRUE(arena.keep(std::span<const Item>()).empty());
  EXPECT_EQ(arena.capacity(), 0u);
}

TEST(ArenaTest, MovedArenaKeepsItsTexts) {
  Arena arena;
  const std::string_view kept = arena.keep(std::string_view("MessageBoxA"));
  Arena moved = std::move(arena);
  EXPECT_EQ(kept, "MessageBoxA");
  EXPECT_EQ(moved.keep(std::string_view("x")), "x");
}

}  // namespace
}  // namespace tavrin::csemantics
