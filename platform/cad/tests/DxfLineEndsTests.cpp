// The line ends the DXF reader cuts a drawing's text at: each answer the same as memchr's,
// wherever the line ends fall against the 64-byte steps the search takes, and no byte read
// past the end of the text (each text sits in a block of its own exact size, which the
// address sanitizer guards).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../src/dxf/DxfLineEnds.h"

namespace {

// A text with a line end at each of the places, in a text of that length (other bytes 'x').
std::string endsAt(size_t length, std::initializer_list<size_t> places) {
  std::string s(length, 'x');
  for (size_t at : places) s[at] = '\n';
  return s;
}

struct Text {
  const char* name;
  std::string bytes;
};

std::vector<Text> texts() {
  std::vector<Text> t = {
      {"empty", ""},
      {"one line end", "\n"},
      {"no line end", "SECTION"},
      {"groups", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"},
      {"CRLF groups", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"},
      {"no line end after the last value", "  0\nEOF"},
      {"GBK bytes next to line ends", "  8\n\xc7\xbd\xcc\xe5\n  1\n\xb5\xd8\xc3\xe6\xb5\xd8\xd7\xa9\n"},
      {"line ends around the first step", endsAt(130, {62, 63, 64, 65})},
      {"line ends at the last byte of each step", endsAt(192, {63, 127, 191})},
      {"line ends at the first byte of each step", endsAt(193, {0, 64, 128, 192})},
      {"a text of exactly one step", endsAt(64, {10, 63})},
      {"a text one byte short of a step", endsAt(63, {5, 62})},
      {"a text one byte past a step", endsAt(65, {64})},
      {"a line of 300 bytes", endsAt(400, {2, 303, 399})},
      {"a last line longer than a step", endsAt(250, {3})},
  };
  std::mt19937 random(11);
  std::string mixed;
  for (int i = 0; i < 5000; ++i) {
    unsigned r = random() % 10;
    mixed += r < 2 ? '\n' : r < 3 ? '\r' : r < 4 ? char(0x80 + random() % 0x7f) : char('0' + random() % 10);
  }
  t.push_back({"5000 random bytes", mixed});
  return t;
}

// The text copied into a block of exactly its size.
std::unique_ptr<char[]> exactCopy(const std::string& s) {
  std::unique_ptr<char[]> b(new char[s.size() ? s.size() : 1]);
  if (!s.empty()) std::memcpy(b.get(), s.data(), s.size());
  return b;
}

const char* plainNext(const char* p, const char* end) {
  return static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)));
}

}  // namespace

TEST(DxfLineEnds, LinesReadInTurnEndWhereMemchrSays) {
  for (const Text& t : texts()) {
    SCOPED_TRACE(t.name);
    auto block = exactCopy(t.bytes);
    const char* begin = block.get();
    const char* end = begin + t.bytes.size();
    DxfLineEnds ends(begin, end);
    const char* p = begin;
    size_t lines = 0;
    for (;;) {
      const char* expected = plainNext(p, end);
      ASSERT_EQ(ends.next(p), expected) << "line " << lines;
      if (!expected) break;
      p = expected + 1;
      ++lines;
    }
    EXPECT_EQ(lines, (size_t)std::count(t.bytes.begin(), t.bytes.end(), '\n'));
    EXPECT_EQ(ends.next(end), nullptr);
  }
}

TEST(DxfLineEnds, AnyPlaceAskedForwardOrBackAnswersAsMemchr) {
  for (const Text& t : texts()) {
    SCOPED_TRACE(t.name);
    auto block = exactCopy(t.bytes);
    const char* begin = block.get();
    const char* end = begin + t.bytes.size();
    DxfLineEnds ends(begin, end);
    // Every place in order, then every third place from the end back (a reader going back to
    // a record's start asks again).
    for (size_t at = 0; at <= t.bytes.size(); ++at) ASSERT_EQ(ends.next(begin + at), plainNext(begin + at, end)) << at;
    for (size_t at = t.bytes.size() + 1; at-- > 0;) {
      if (at % 3 == 0) {
        ASSERT_EQ(ends.next(begin + at), plainNext(begin + at, end)) << at;
      }
    }
  }
}

// Line ends given in turn, from the text's start and from every place in it: each the one memchr
// finds just past the last, then none, however often asked again.
TEST(DxfLineEnds, InTurnFromAnyPlaceGivesEveryLineEndAfterIt) {
  for (const Text& t : texts()) {
    SCOPED_TRACE(t.name);
    auto block = exactCopy(t.bytes);
    const char* begin = block.get();
    const char* end = begin + t.bytes.size();
    const size_t step = t.bytes.size() > 400 ? 37 : 1;
    for (size_t from = 0; from <= t.bytes.size(); from += step) {
      DxfLineEnds ends(begin, end);
      ends.startTurns(begin + from);
      const char* p = begin + from;
      for (;;) {
        const char* expected = p <= end ? plainNext(p, end) : nullptr;
        ASSERT_EQ(ends.nextInTurn(), expected) << "from " << from;
        if (!expected) break;
        p = expected + 1;
      }
      ASSERT_EQ(ends.nextInTurn(), nullptr) << "from " << from;
    }
  }
}
