// The host's slide files: every record kind written and read back, the compact forms the writer
// chooses, what the reader keeps, and the files it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "CadTestUtil.h"
#include "cad/CadSlideFile.h"

using namespace cadtest;
using Record = CadSlideFile::Record;

namespace {
std::string header(int highX = 1599, int highY = 899) {
  CadSlideFile s(highX + 1, highY + 1);
  std::string b = s.bytes();
  return b.substr(0, CadSlideFile::kHeaderSize);
}
const std::string kEnd("\x00\xFC", 2);
}  // namespace

TEST(SlideFile, HeaderIsTheHostsLayout) {
  std::string b = CadSlideFile(1600, 900).bytes();
  ASSERT_EQ(b.size(), CadSlideFile::kHeaderSize + 2);
  EXPECT_EQ(b.substr(0, 17), std::string("AutoCAD Slide\r\n\x1a\0", 17));
  EXPECT_EQ((uint8_t)b[17], 0x56);
  EXPECT_EQ((uint8_t)b[18], 2);
  // Highest dots, little-endian at 19 and 21 (what the gallery's renderer reads).
  EXPECT_EQ((uint8_t)b[19] | ((uint8_t)b[20] << 8), 1599);
  EXPECT_EQ((uint8_t)b[21] | ((uint8_t)b[22] << 8), 899);
  // 1600 / 900 times ten million, then the fill flag and the byte-order test number.
  uint32_t aspect = (uint8_t)b[23] | ((uint8_t)b[24] << 8) | ((uint8_t)b[25] << 16) | ((uint32_t)(uint8_t)b[26] << 24);
  EXPECT_EQ(aspect, 17777778u);
  EXPECT_EQ((uint8_t)b[29], 0x34);
  EXPECT_EQ((uint8_t)b[30], 0x12);
  EXPECT_EQ(b.substr(31), kEnd);
}

TEST(SlideFile, WriterChoosesCompactRecordsAndReaderResolvesThem) {
  CadSlideFile s;
  s.setColor(1);
  s.addVector(1000, 500, 1400, 800);  // far from the last point (0,0): a full vector
  s.addVector(1400, 800, 1450, 820);  // starts where the last one's written start is: common end
  s.addVector(1460, 790, 1500, 700);  // near the last point at both ends: offset vector, from (1500,700)
  s.addVector(1400, 650, 1500, 700);  // ends at the last point: turned round, common end
  s.setColor(1);                      // the current colour: no record
  s.setColor(3);
  s.addFill({{10, 10}, {200, 10}, {100, 150}});
  s.addVector(20, 20, 20, 20);  // a dot

  CadSlideFile back;
  ASSERT_TRUE(back.parse(s.bytes())) << CodePage::ToUtf8(back.lastError());
  std::vector<Record::Kind> kinds;
  for (const Record& r : back.records()) kinds.push_back(r.kind);
  const std::vector<Record::Kind> expected = {Record::kColor,        Record::kVector,         Record::kCommonEndpoint,
                                              Record::kOffsetVector, Record::kCommonEndpoint, Record::kColor,
                                              Record::kFill,         Record::kFill,           Record::kFill,
                                              Record::kFill,         Record::kFill,           Record::kVector};
  EXPECT_EQ(kinds, expected);

  auto v = back.vectors();
  ASSERT_EQ(v.size(), 5u);
  // Each vector covers the same two ends as added, in either direction, in its colour.
  struct Want {
    int x0, y0, x1, y1, color;
  } want[] = {{1000, 500, 1400, 800, 1},
              {1400, 800, 1450, 820, 1},
              {1460, 790, 1500, 700, 1},
              {1400, 650, 1500, 700, 1},
              {20, 20, 20, 20, 3}};
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    bool same = v[i].x0 == want[i].x0 && v[i].y0 == want[i].y0 && v[i].x1 == want[i].x1 && v[i].y1 == want[i].y1;
    bool reversed = v[i].x0 == want[i].x1 && v[i].y0 == want[i].y1 && v[i].x1 == want[i].x0 && v[i].y1 == want[i].y0;
    EXPECT_TRUE(same || reversed) << v[i].x0 << "," << v[i].y0 << " " << v[i].x1 << "," << v[i].y1;
    EXPECT_EQ(v[i].color, want[i].color);
  }
  auto f = back.fills();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].color, 3);
  EXPECT_EQ(f[0].points, (std::vector<std::pair<int, int>>{{10, 10}, {200, 10}, {100, 150}}));

  // What was read is written back byte for byte.
  EXPECT_EQ(back.bytes(), s.bytes());
}

TEST(SlideFile, ReaderKeepsUnknownBytesAndStopsAtTheEndRecord) {
  // A colour; a record of a kind this host does not use (0x90), which is one byte long, so the
  // kind byte is the next record's low byte: a common-endpoint vector (-112, -10) from the
  // origin; the end record, and bytes after it that are not part of the slide.
  std::string body = std::string("\x05\xFF", 2) + std::string("\x00\x90\xFE\xF6", 4) + kEnd + "junk";
  CadSlideFile s;
  ASSERT_TRUE(s.parse(header() + body)) << CodePage::ToUtf8(s.lastError());
  ASSERT_EQ(s.records().size(), 3u);
  EXPECT_EQ(s.records()[1].kind, Record::kUnknown);
  auto v = s.vectors();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].x1, -112);
  EXPECT_EQ(v[0].y1, -10);
  EXPECT_EQ(v[0].color, 5);
  // The unknown byte goes back where it was.
  EXPECT_EQ(s.bytes(), header() + body.substr(0, body.size() - 4));

  // An unknown record's kind byte that is the low byte of the end record, and a fill's unused
  // byte, go back as they were.
  for (std::string tail : {std::string("\xFA\xDA\xFC", 3), std::string("\x09\xFD\x01\x00\x02\x00\x00\xFC", 8)}) {
    ASSERT_TRUE(s.parse(header() + tail)) << CodePage::ToUtf8(s.lastError());
    EXPECT_EQ(s.bytes(), header() + tail);
  }
}

TEST(SlideFile, RefusesBadAndTruncatedFiles) {
  const std::string vec("\x10\x00\x20\x00\x30\x00\x40\x00", 8);
  std::string noWidth = header();
  noWidth[19] = noWidth[20] = 0;
  struct Case {
    const char* what;
    std::string bytes;
    const wchar_t* message;
  } cases[] = {
      {"empty", "", L"不是幻灯片文件"},
      {"another file", "GIF89a and more bytes than a header holds....", L"不是幻灯片文件"},
      {"header cut short", header().substr(0, 25), L"文件头被截断"},
      {"no screen width", noWidth + kEnd, L"屏幕大小"},
      {"odd byte at the end", header() + vec + "\x01", L"最后的记录被截断"},
      {"colour cut short", header() + "\x05", L"最后的记录被截断"},
      {"vector cut short", header() + vec.substr(0, 5), L"矢量记录被截断"},
      {"offset vector cut short", header() + std::string("\x01\xFB\x02", 3), L"偏移矢量记录被截断"},
      {"fill cut short", header() + std::string("\x00\xFD\x03\x00", 4), L"填充记录被截断"},
      {"common end cut short", header() + std::string("\x01\xFE", 2), L"共端点矢量记录被截断"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CadSlideFile s;
    s.addVector(1, 1, 2, 2);
    EXPECT_FALSE(s.parse(c.bytes));
    EXPECT_NE(s.lastError().find(c.message), std::wstring::npos) << CodePage::ToUtf8(s.lastError());
    EXPECT_TRUE(s.records().empty());
  }
}

TEST(SlideFile, ReaderTakesWhatTheFormatAllowsAndWritesItBack) {
  const std::string vec("\x10\x00\x20\x00\x30\x00\x40\x00", 8);
  std::string otherLevel = header();
  otherLevel[18] = 1;
  std::string otherOrder = header();
  std::swap(otherOrder[29], otherOrder[30]);
  struct Case {
    const char* what;
    std::string bytes;
    std::string written;
  } cases[] = {
      {"another level", otherLevel + vec + kEnd, otherLevel + vec + kEnd},
      {"another byte-order word", otherOrder + vec + kEnd, otherOrder + vec + kEnd},
      {"no end record", header() + vec, header() + vec + kEnd},
      {"only a header", header(), header() + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CadSlideFile s;
    ASSERT_TRUE(s.parse(c.bytes)) << CodePage::ToUtf8(s.lastError());
    EXPECT_EQ(s.vectors().size(), c.bytes.size() > CadSlideFile::kHeaderSize ? 1u : 0u);
    EXPECT_EQ(s.bytes(), c.written);
  }
}

TEST(SlideFile, FileReadAndWriteNameTheFileAndKeepTheOldOneOnFailure) {
  std::string dir = tempDir("slide-file");
  std::wstring file = wide(dir + "/a.sld");
  CadSlideFile s;
  s.addVector(0, 0, 100, 100);
  ASSERT_TRUE(s.write(file)) << CodePage::ToUtf8(s.lastError());
  CadSlideFile back;
  ASSERT_TRUE(back.read(file));
  EXPECT_EQ(back.vectors().size(), 1u);

  EXPECT_FALSE(back.read(wide(dir + "/missing.sld")));
  EXPECT_NE(back.lastError().find(L"missing.sld"), std::wstring::npos);
  // A folder that is not there: nothing written, nothing left behind.
  EXPECT_FALSE(s.write(wide(dir + "/no/such/folder/b.sld")));
  EXPECT_NE(s.lastError().find(L"b.sld"), std::wstring::npos);

  std::ofstream(dir + "/bad.sld", std::ios::binary) << "not a slide";
  EXPECT_FALSE(back.read(wide(dir + "/bad.sld")));
  EXPECT_NE(back.lastError().find(L"bad.sld"), std::wstring::npos);
  EXPECT_NE(back.lastError().find(L"不是幻灯片文件"), std::wstring::npos);
}
