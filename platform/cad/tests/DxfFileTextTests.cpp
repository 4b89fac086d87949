// A drawing file's text as the reader holds it: read into memory of its own or mapped, it is the
// file's bytes, whatever the file's size against the pages it fills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../src/dxf/DxfFileText.h"
#include "CadTestUtil.h"

namespace {

// Bytes that show a shifted or lost page: each position's own pattern, no two pages alike.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)('0' + (i * 7 + i / 4096) % 75);
  return s;
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

struct Fd {
  int fd;
  explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

TEST(DxfFileText, HoldsTheFilesBytesCopiedOrMapped) {
  std::string dir = cadtest::tempDir("dxf-file-text");
  const size_t kLarge = DxfFileText::kLargePagesFrom;
  for (size_t size : {size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(2) << 20, kLarge - 1, kLarge,
                      kLarge + 4099}) {
    const std::string bytes = patterned(size);
    const std::string path = writeFile(dir, "t" + std::to_string(size), bytes);
    for (bool mapped : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (mapped ? " mapped" : " copied"));
      Fd f(path);
      ASSERT_GE(f.fd, 0);
      DxfFileText text;
      // At the limit a file is still copied; one byte over it, it is mapped.
      ASSERT_TRUE(text.open(f.fd, size, mapped ? size - 1 : size));
      EXPECT_EQ(text.mapped(), mapped);
      EXPECT_TRUE(text.text() == bytes);
    }
  }
}

TEST(DxfFileText, EmptyShortenedAndUnreadableFiles) {
  std::string dir = cadtest::tempDir("dxf-file-text-odd");
  {
    Fd f(writeFile(dir, "empty", ""));
    DxfFileText text;
    ASSERT_TRUE(text.open(f.fd, 0, 1 << 20));
    EXPECT_TRUE(text.text().empty());
  }
  {
    // A file that ends before the size it was found to have (cut meanwhile): what it holds,
    // read rather than mapped past its end.
    const std::string bytes = patterned(5000);
    Fd f(writeFile(dir, "short", bytes));
    DxfFileText text;
    ASSERT_TRUE(text.open(f.fd, 9000, 1 << 20));
    EXPECT_FALSE(text.mapped());
    EXPECT_TRUE(text.text() == bytes);
    // Opened again on another file, it holds that one's bytes alone.
    Fd g(writeFile(dir, "other", "0\nEOF\n"));
    ASSERT_TRUE(text.open(g.fd, 6, 1 << 20));
    EXPECT_EQ(text.text(), "0\nEOF\n");
  }
  {
    // A large text is read in two halves at once where it may be: a file cut short before, at or
    // past the half of the size it was found to have holds what it holds all the same.
    const size_t kLarge = DxfFileText::kLargePagesFrom;
    for (size_t held : {kLarge - 100, 2 * kLarge, 2 * kLarge + 5000}) {
      SCOPED_TRACE(held);
      const std::string bytes = patterned(held);
      Fd f(writeFile(dir, "large-short", bytes));
      DxfFileText text;
      ASSERT_TRUE(text.open(f.fd, 4 * kLarge, 8 * kLarge));
      EXPECT_FALSE(text.mapped());
      EXPECT_TRUE(text.text() == bytes);
    }
  }
  {
    DxfFileText text;
    EXPECT_FALSE(text.open(-1, 100, 1 << 20));
    EXPECT_FALSE(text.open(-1, 100, 0));
    EXPECT_FALSE(text.open(-1, 4 * DxfFileText::kLargePagesFrom, 8 * DxfFileText::kLargePagesFrom));
    EXPECT_TRUE(text.text().empty());
  }
}
