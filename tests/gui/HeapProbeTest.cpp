// heap_probe, run in this test's own process: its figures move by what the
// test allocates and frees, and it does not stay loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "GuiTestSupport.h"
#include "HeapProbe.h"

namespace tavrin::gui_test {
namespace {

constexpr SIZE_T kBlock = 2048;
constexpr int kBlocks = 64;
// What the test process itself may allocate or free while it is probed: the
// probe's thread, the loader's records of the DLL.
constexpr std::int64_t kSlack = 16 * 1024;

HeapFigures probeThisProcess() {
  const std::optional<HeapFigures> figures =
      probeHeaps(GetCurrentProcess(), GetCurrentProcessId(), buildPath(TAVRIN_HEAP_PROBE));
  if (!figures) throw std::runtime_error("the heap probe did not run");
  return *figures;
}

// Blocks of under a page each, freed every other one, leave holes that no
// heap can give back to the system: a free block between two in use. The
// heap is made without serialisation, which keeps Windows' low-fragmentation
// front end out of it, so that its blocks are the ones HeapWalk shows.
TEST(HeapProbeTest, CountsTheBlocksInUseAndTheHolesBetweenThem) {
  const HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 0, 0);
  ASSERT_NE(heap, nullptr);
  std::vector<void*> blocks;
  for (int index = 0; index < kBlocks; ++index) {
    blocks.push_back(HeapAlloc(heap, 0, kBlock));
    ASSERT_NE(blocks.back(), nullptr);
  }
  const HeapFigures before = probeThisProcess();
  for (int index = 0; index < kBlocks; index += 2) HeapFree(heap, 0, blocks[index]);
  const HeapFigures after = probeThisProcess();
  for (int index = 1; index < kBlocks; index += 2) HeapFree(heap, 0, blocks[index]);
  HeapDestroy(heap);

  const std::int64_t freed = static_cast<std::int64_t>(kBlock) * kBlocks / 2;
  const std::int64_t lessInUse = static_cast<std::int64_t>(before.busy - after.busy);
  const std::int64_t moreFree = static_cast<std::int64_t>(after.free - before.free);
  EXPECT_NEAR(lessInUse, freed, kSlack);
  EXPECT_NEAR(moreFree, freed, kSlack);
  EXPECT_GE(after.heaps, 2u);  // the process heap and this test's
}

TEST(HeapProbeTest, LeavesNoModuleBehind) {
  probeThisProcess();
  EXPECT_EQ(GetModuleHandleW(L"heap_probe.dll"), nullptr);
}

}  // namespace
}  // namespace tavrin::gui_test
