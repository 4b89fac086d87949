// The groups' reserve: every place of the room it gives can be written and read back, at its
// ends too, and giving back the groups read past leaves the later ones as they were.
#include <gtest/gtest.h>

#include "../src/dxf/DxfTagBuffer.h"

namespace {
DxfTag tagFor(size_t i) { return DxfTag{(int16_t)(i % 1000), (uint16_t)(i % 7), (uint32_t)i}; }
}  // namespace

TEST(DxfTagBuffer, RoomGivenHoldsWhatIsWrittenToItsEnds) {
  // Less than a large page, a few large pages and not a whole number of them.
  for (size_t n : {size_t(10), size_t(1) << 19, (size_t(3) << 20) + 5}) {
    SCOPED_TRACE(n);
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTag* w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i);
    b.setSize(n);
    for (size_t i : {size_t(0), size_t(1), n / 2, n - 1}) {
      EXPECT_EQ(b[i].offset, (uint32_t)i);
      EXPECT_EQ(b[i].code, (int16_t)(i % 1000));
    }
    // Groups read past are given back; those after them stay.
    b.releaseBefore(n / 2);
    for (size_t i = n / 2; i < n; i += 4099) EXPECT_EQ(b[i].offset, (uint32_t)i);
    EXPECT_EQ(b[n - 1].offset, (uint32_t)(n - 1));
  }
}

// Once the groups are all written, the room past them is given back (it reads as zeros again)
// and every group up to the last stays, whether they end within a small page or a large one.
TEST(DxfTagBuffer, TrimmingTheRoomKeepsEveryGroupWritten) {
  for (size_t kept : {size_t(3), size_t(300001), (size_t(1) << 19) + 1}) {
    SCOPED_TRACE(kept);
    const size_t n = size_t(1) << 20;  // a reserve of large pages
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTag* w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i + 1);
    b.setSize(kept);
    b.trimRoom();
    for (size_t i : {size_t(0), kept / 2, kept - 1}) EXPECT_EQ(b[i].offset, (uint32_t)(i + 1));
    const DxfTag* room = b.writable();
    EXPECT_EQ(room[n - 1].offset, 0u);
    EXPECT_EQ(room[kept + 4096].offset, 0u);
  }
}
