#include <win/LargePageArena.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Block {
  unsigned char* at;
  size_t size;
};

// Fills each block with a byte of its own, then checks every block still holds it: blocks that
// overlapped would have overwritten each other.
void FillAndCheck(const std::vector<Block>& blocks) {
  for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i].at, static_cast<int>(i % 251), blocks[i].size);
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t k = 0; k < blocks[i].size; ++k) ASSERT_EQ(blocks[i].at[k], i % 251) << "block " << i;
}

}  // namespace

// Blocks of many sizes, more than one run holds, small ones and one with a run of its own: each
// aligned, none overlapping, and every run given back once the arena is gone and the last block
// is freed, on whichever thread.
TEST(LargePageArenaTest, RunsOutliveTheArenaUntilTheirLastBlockIsFreed) {
  if (!CLargePageArena::Serves()) GTEST_SKIP() << "this build's allocator must see every block";
  const size_t before = CLargePageArena::RunsHeld();
  std::vector<Block> blocks;
  {
    CLargePageArena arena;
    for (size_t i = 0; i < 3000; ++i) {
      const size_t size = 1 + (i * 7919) % 2500;
      auto* at = static_cast<unsigned char*>(arena.Allocate(size));
      ASSERT_NE(at, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % 16, 0u);
      blocks.push_back({at, size});
    }
    const size_t big = 5 * CLargePageArena::kRun / 2;
    auto* own = static_cast<unsigned char*>(arena.Allocate(big));
    ASSERT_NE(own, nullptr);
    blocks.push_back({own, big});
    FillAndCheck(blocks);
    // 3.7 MB of small blocks take two runs at least, the large block one more.
    EXPECT_GE(CLargePageArena::RunsHeld(), before + 3);
  }
  // The arena is gone; its blocks still hold their runs.
  EXPECT_GE(CLargePageArena::RunsHeld(), before + 3);
  FillAndCheck(blocks);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; ++t)
    threads.emplace_back([&blocks, t] {
      for (size_t i = t; i < blocks.size(); i += 4) CLargePageArena::Free(blocks[i].at);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(CLargePageArena::RunsHeld(), before);
  CLargePageArena::Free(nullptr);
}

// An arena that cut nothing holds nothing; one whose blocks are all freed gives its last run back
// as it goes. It cuts blocks for its own thread alone.
TEST(LargePageArenaTest, AnArenaHoldsItsLastRunUntilItGoes) {
  if (!CLargePageArena::Serves()) GTEST_SKIP() << "this build's allocator must see every block";
  const size_t before = CLargePageArena::RunsHeld();
  { CLargePageArena unused; }
  EXPECT_EQ(CLargePageArena::RunsHeld(), before);
  {
    CLargePageArena arena;
    void* block = arena.Allocate(100);
    ASSERT_NE(block, nullptr);
    CLargePageArena::Free(block);
    EXPECT_EQ(CLargePageArena::RunsHeld(), before + 1);
    // The run serves the next block; another thread is not served.
    void* next = arena.Allocate(100);
    EXPECT_EQ(CLargePageArena::RunsHeld(), before + 1);
    void* elsewhere = &arena;
    std::thread([&] { elsewhere = arena.Allocate(100); }).join();
    EXPECT_EQ(elsewhere, nullptr);
    CLargePageArena::Free(next);
  }
  EXPECT_EQ(CLargePageArena::RunsHeld(), before);
}
