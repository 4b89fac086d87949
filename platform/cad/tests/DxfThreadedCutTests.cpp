// A large drawing's text is cut into groups on other threads: in pieces, a thread each, or in one
// pass on a thread of its own while the reader takes the groups as they come. Whatever the text,
// what comes out (the groups, their count, the records, the largest handle, the faults with
// their lines, what recovering leaves out) must be what one pass over it gives. Each text here
// is cut so however small it is.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../src/dxf/DxfTags.h"
#include <win/CodePage.h>
#include <win/Process.h>

namespace {

struct Cut {
  bool ok = false;
  std::wstring error;
  std::vector<std::wstring> skipped;
  std::vector<DxfTag> tags;
  size_t records = 0;
  uint64_t maxHandle = 0;
  unsigned pieces = 0;
};

Cut cut(const std::string& text, bool recover, unsigned pieces, bool inTurn = false) {
  DxfTags tags;
  tags.setPieces(pieces, inTurn);
  Cut c;
  c.ok = tags.read(text, recover, c.error, &c.skipped);
  c.pieces = tags.piecesCut();
  if (!c.ok) return c;
  c.tags.assign(tags.data(), tags.data() + tags.size());
  c.records = tags.records();
  c.maxHandle = tags.maxHandle();
  return c;
}

// Texts of any size are cut on a thread of their own while one lives.
struct CutAheadOfAnySize {
  CutAheadOfAnySize() { DxfTags::setCutAheadFrom(0); }
  ~CutAheadOfAnySize() { DxfTags::setCutAheadFrom(DxfTags::kCutAheadFrom); }
};

// A text in memory of its own from a large page's start on, as a large file read for the reader
// is: pages of it given back read as zeros.
class OwnText {
 public:
  static constexpr size_t kLarge = size_t(2) << 20;
  explicit OwnText(const std::string& s) : m_bytes(((s.size() + 4095) & ~size_t(4095)) + kLarge) {
    m_region = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_region == MAP_FAILED) return;
    char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m_region) + kLarge - 1) & ~(kLarge - 1));
    std::memcpy(start, s.data(), s.size());
    m_text = std::string_view(start, s.size());
  }
  ~OwnText() {
    if (m_region != MAP_FAILED) munmap(m_region, m_bytes);
  }
  OwnText(const OwnText&) = delete;
  OwnText& operator=(const OwnText&) = delete;
  std::string_view text() const { return m_text; }

 private:
  size_t m_bytes;
  void* m_region = MAP_FAILED;
  std::string_view m_text;
};

// Starts cutting the text on a thread of its own, strictly, as the reader of a file does (the
// text's pages may be given back): false when it did not start so.
bool startCutOfOwnText(DxfTags& tags, std::string_view text) {
  CutAheadOfAnySize anySize;
  tags.setPieces(1);
  tags.setTextReleasable(true);
  std::wstring error;
  return !text.empty() && tags.startRead(text, false, error) && tags.cuttingAhead();
}

// The text read strictly, cut on a thread of its own: its groups taken one by one as they come
// (as the reader takes them), then how the cut ended.
Cut cutWhileRead(const std::string& text) {
  CutAheadOfAnySize anySize;
  DxfTags tags;
  tags.setPieces(1);
  Cut c;
  if (!tags.startRead(text, false, c.error, &c.skipped)) return c;
  EXPECT_EQ(tags.cuttingAhead(), ktn::process::AllowedProcessors() >= 2) << "cut on a thread of its own";
  std::vector<DxfTag> seen;
  for (size_t i = 0; tags.has(i); ++i) seen.push_back(tags[i]);
  c.ok = tags.finishCut(c.error);
  c.pieces = tags.piecesCut();
  if (!c.ok) return c;
  EXPECT_EQ(seen.size(), tags.size()) << "every group was there to be read";
  c.tags = std::move(seen);
  c.records = tags.records();
  c.maxHandle = tags.maxHandle();
  return c;
}

void expectSameGroups(const Cut& one, const Cut& other) {
  EXPECT_EQ(other.ok, one.ok);
  EXPECT_EQ(CodePage::ToUtf8(other.error), CodePage::ToUtf8(one.error));
  EXPECT_EQ(other.skipped.size(), one.skipped.size());
  for (size_t k = 0; k < std::min(other.skipped.size(), one.skipped.size()); ++k)
    EXPECT_EQ(CodePage::ToUtf8(other.skipped[k]), CodePage::ToUtf8(one.skipped[k])) << "fault " << k;
  EXPECT_EQ(other.records, one.records);
  EXPECT_EQ(other.maxHandle, one.maxHandle);
  EXPECT_EQ(other.tags.size(), one.tags.size());
  size_t differ = 0;
  for (size_t k = 0; k < std::min(other.tags.size(), one.tags.size()); ++k) {
    const DxfTag &a = one.tags[k], &b = other.tags[k];
    if (a.code != b.code || a.length != b.length || a.offset != b.offset) {
      if (differ++ == 0) ADD_FAILURE() << "group " << k << " differs: code " << b.code << " at " << b.offset;
    }
  }
}

// The same text cut in one pass, in pieces (on threads, and in turn on one thread) and, read
// strictly, in one pass on a thread of its own while its groups are read comes out the same,
// read strictly and recovering. The number of pieces the last cut took.
unsigned expectSameCut(const std::string& text, unsigned pieces) {
  unsigned took = 0;
  for (bool recover : {false, true}) {
    SCOPED_TRACE(recover ? "recovering" : "strict");
    Cut one = cut(text, recover, 1);
    EXPECT_EQ(one.pieces, 1u);
    if (!recover) {
      SCOPED_TRACE("cut while read");
      expectSameGroups(one, cutWhileRead(text));
    }
    for (bool inTurn : {false, true}) {
      SCOPED_TRACE(inTurn ? "pieces in turn" : "pieces on threads");
      Cut many = cut(text, recover, pieces, inTurn);
      expectSameGroups(one, many);
      if (took && many.pieces != took) ADD_FAILURE() << "in turn and on threads the text went in different pieces";
      took = many.pieces;
    }
  }
  return took;
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// A drawing of every section, with tables, a block and n entities; $HANDSEED is larger than any
// handle a record gives, and texts hold values ("0", a type's name) a piece's start is looked for by.
std::string drawing(int n) {
  std::string s =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\nFFFFFF\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nCLASSES\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n 70\n1\n"
      "  0\nLAYER\n  5\n10\n  2\nWALLS\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n20\n  8\n0\n  2\nDOOR\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      "  0\nLINE\n  5\n21\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nENDBLK\n  5\n22\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n";
  for (int k = 0; k < n; ++k) {
    std::string h = hex(0x100 + (unsigned)k);
    switch (k % 3) {
      case 0:
        s += "  0\nLINE\n  5\n" + h + "\n  8\nWALLS\n 10\n" + std::to_string(k) + ".5\n 20\n-" + std::to_string(k) +
             "\n 30\n0.0\n 11\n1e3\n 21\n" + std::to_string(k * 7) + "\n 31\n0.0\n";
        break;
      case 1:
        s += "  0\nTEXT\n  5\n" + h + "\n  8\nWALLS\n 10\n1\n 20\n2\n 40\n2.5\n  1\n0\n  7\nSTANDARD\n";
        break;
      default:
        s += "  0\nINSERT\n  5\n" + h + "\n  8\n0\n  2\nDOOR\n 10\n" + std::to_string(k) + "\n 20\n0\n"
             "1001\nAPP\n1000\nLINE\n1040\n0.25\n";
        break;
    }
  }
  s += "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n  3\nACAD_GROUP\n350\nD\n"
       "  0\nENDSEC\n  0\nEOF\n";
  return s;
}

// A drawing whose blocks section holds most of it: n blocks of a line each, then one entity.
std::string blocksDrawing(int n) {
  std::string s =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n";
  for (int k = 0; k < n; ++k) {
    const std::string h = hex(0x100 + 3 * (unsigned)k);
    s += "  0\nBLOCK\n  5\n" + h + "\n  8\n0\n  2\nB" + std::to_string(k) +
         "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  0\nLINE\n  5\n" + hex(0x101 + 3 * (unsigned)k) +
         "\n  8\n0\n 10\n0\n 20\n0\n 11\n" + std::to_string(k) + "\n 21\n0\n  0\nENDBLK\n  5\n" +
         hex(0x102 + 3 * (unsigned)k) + "\n  8\n0\n";
  }
  s += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  5\n10\n  8\n0\n  2\nB0\n"
       "  0\nENDSEC\n  0\nEOF\n";
  return s;
}

std::string replaced(std::string s, const std::string& what, const std::string& with, size_t from = 0) {
  size_t at = s.find(what, from);
  if (at == std::string::npos) ADD_FAILURE() << "no " << what;
  else s.replace(at, what.size(), with);
  return s;
}

std::string crlf(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

}  // namespace

TEST(DxfChunkedCut, WellFormedTextsAreCutInPiecesAsOnePassCutsThem) {
  const std::string whole = drawing(300);
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a whole drawing", whole},
      {"lines ending in CR LF", crlf(whole)},
      {"codes without blanks, blanks around values", replaced(replaced(whole, "  0\nLINE", "0\n LINE "), " 10\n1\n",
                                                                "10 \n 1 \n")},
      {"a value longer than a group's length field holds",
       replaced(whole, "  1\n0\n", "  1\n" + std::string(70000, 'w') + "\n")},
      {"no line end after EOF", whole.substr(0, whole.size() - 1)},
      {"anything after EOF", whole + "  0\nLINE\nnot a code\n\n  9\n"},
      {"a handle after a variable's name, late in the text",
       replaced(whole, "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nENDSEC\n  0\nSECTION\n  2\nX\n  9\n$H\n  5\nFFFFFFF\n"
                                                              "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS")},
      {"comments outside the sections", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", "999\nnote\n  0\nSECTION\n  2\nOBJECTS")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned pieces : {2u, 3u, 6u}) {
      SCOPED_TRACE(pieces);
      EXPECT_EQ(expectSameCut(c.text, pieces), pieces) << "the pieces were taken";
    }
  }
}

TEST(DxfChunkedCut, FaultsAnywhereAreReportedAsOnePassReportsThem) {
  const std::string whole = drawing(300);
  const size_t late = whole.size() * 3 / 4;  // in the last of several pieces
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
  struct Case {
    const char* what;
    std::string text;
    bool inPieces = false;  // taken in pieces: only the structure is at fault
  };
  const std::vector<Case> cases = {
      // Faults of a group: the one pass reports them.
      {"a number that is not one, late", replaced(whole, "1e3", "1x3", late)},
      {"a group code that is not a number, late", replaced(whole, " 40\n2.5", " 4O\n2.5", late)},
      {"a group code the format has not, late", replaced(whole, " 40\n2.5", "3300\n2.5", late)},
      {"a value \"0\" before a line of letters", replaced(whole, "  7\nSTANDARD", "STANDARD", late)},
      {"a group line missing: codes and values change places", replaced(whole, "  8\nWALLS\n", "WALLS\n", late)},
      {"cut after a group code", whole.substr(0, whole.find("1e3", late) - 1)},
      {"cut after a record's type", whole.substr(0, whole.find("TEXT\n", late) + 5)},
      {"no EOF", whole.substr(0, whole.rfind("  0\nEOF"))},
      {"blank lines instead of EOF", whole.substr(0, whole.rfind("  0\nEOF")) + "\n\n"},
      // Faults of the structure: found over the pieces' records in order.
      {"a section cut short", replaced(whole, "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  2\nOBJECTS"), true},
      {"the last section cut short", replaced(whole, "  0\nENDSEC\n  0\nEOF", "  0\nEOF"), true},
      {"a section twice", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", entities + "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"), true},
      {"sections out of order", replaced(whole, "  0\nEOF", "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nEOF"), true},
      {"a section without a name, late", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"), true},
      {"a record outside any section, late", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", "  0\nLINE\n  8\n0\n  0\nSECTION\n  2\nOBJECTS"), true},
      {"a group outside any section, late", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", "  8\n0\n  0\nSECTION\n  2\nOBJECTS"), true},
      {"a record before any section", "  0\nLINE\n  8\n0\n" + whole, true},
      {"a table without ENDTAB", replaced(whole, "  0\nENDTAB\n", ""), true},
      {"a block without ENDBLK", replaced(whole, "  0\nENDBLK\n  5\n22\n  8\n0\n", ""), true},
      {"an ENDBLK among the entities, late", replaced(whole, "  0\nTEXT", "  0\nENDBLK\n  0\nTEXT", late), true},
      {"ENDSEC outside any section, late", replaced(whole, "  0\nSECTION\n  2\nOBJECTS", "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned pieces : {2u, 5u}) {
      SCOPED_TRACE(pieces);
      unsigned took = expectSameCut(c.text, pieces);
      if (c.inPieces) {
        EXPECT_EQ(took, pieces) << "cut in pieces, the structure checked after";
      }
    }
  }
}

TEST(DxfChunkedCut, ATextCutOrDamagedAnywhereComesOutAsOnePassGivesIt) {
  const std::string whole = drawing(40);
  for (size_t at = 1; at < whole.size(); at += 53) {
    SCOPED_TRACE(at);
    expectSameCut(whole.substr(0, at), 3);
    std::string damaged = whole;
    damaged[at] = damaged[at] == '\n' ? 'x' : '\n';  // a line end lost or one too many
    expectSameCut(damaged, 4);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(DxfChunkedCut, APieceBegunOnAValueLineIsNotTaken) {
  // A text's value "0" followed by a line of letters where a group code should stand (its code
  // line lost) looks like the start of a record. A comment of some length before the drawing
  // moves the middle of the text, where the second of two pieces is looked for from, over the
  // lines before that value: for some length the value is the first such place found.
  const std::string whole = drawing(120);
  const size_t z = whole.rfind("  1\n0\n  7\nSTANDARD\n", whole.size() * 2 / 5) + 4;  // the "0" line
  std::string damaged = whole;
  damaged.erase(z + 2, 4);  // "  7\n"
  const size_t around = damaged.size() - 2 * z - 5;  // the comment that puts the middle on z
  for (size_t pad = around - 80; pad <= around + 20; pad += 2) {
    SCOPED_TRACE(pad);
    expectSameCut("999\n" + std::string(pad, 'c') + "\n" + damaged, 2);
    if (::testing::Test::HasFailure()) break;
  }
}

// A reader that stops early (a drawing refused for what it holds, or the host closing) drops the
// groups while the text is still being cut: the cut stops, and nothing waits on it for long.
TEST(DxfCutAhead, GroupsDroppedWhileTheTextIsCutStopTheCut) {
  if (ktn::process::AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the text is cut before it is read";
  const std::string whole = drawing(60000);
  CutAheadOfAnySize anySize;
  for (size_t read : {size_t(0), size_t(1), size_t(5000)}) {
    SCOPED_TRACE(read);
    const auto started = std::chrono::steady_clock::now();
    {
      DxfTags tags;
      tags.setPieces(1);
      std::wstring error;
      ASSERT_TRUE(tags.startRead(whole, false, error));
      ASSERT_TRUE(tags.cuttingAhead());
      for (size_t i = 0; i < read; ++i) ASSERT_TRUE(tags.has(i));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  }
  // Read again, one after another, by one set of groups: each read is the text's own.
  DxfTags tags;
  tags.setPieces(1);
  std::wstring error;
  ASSERT_TRUE(tags.startRead(whole, false, error));
  ASSERT_TRUE(tags.has(10));
  const std::string small = drawing(3);
  ASSERT_TRUE(tags.startRead(small, false, error));
  size_t n = 0;
  while (tags.has(n)) ++n;
  ASSERT_TRUE(tags.finishCut(error)) << CodePage::ToUtf8(error);
  EXPECT_EQ(n, cut(small, false, 1).tags.size());
}

// Once the cut is done, the groups and the text the reader has read past go back too (a large
// drawing is not held whole to the end of its reading).
TEST(DxfCutAhead, OnceTheCutIsDoneWhatWasReadGoesBack) {
  if (ktn::process::AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the text is cut before it is read";
  const std::string whole = drawing(120000);
  ASSERT_GT(whole.size(), size_t(6) << 20);
  const OwnText own(whole);
  const std::string_view text = own.text();
  {
    DxfTags tags;
    ASSERT_TRUE(startCutOfOwnText(tags, text));
    std::wstring error;
    size_t n = 0;
    while (tags.has(n)) ++n;  // every group read: the cut is done
    ASSERT_TRUE(tags.cuttingAhead()) << "the reader has not asked how the cut ended";
    tags.releaseBefore(n - 1);
    EXPECT_FALSE(tags.cuttingAhead());
    // (a text this large goes back in whole large pages)
    EXPECT_TRUE(text.substr(0, 4096) == std::string(4096, '\0')) << "the text read past went back";
    ASSERT_TRUE(tags.finishCut(error)) << CodePage::ToUtf8(error);
    EXPECT_EQ(tags.size(), n);
  }
}

// While the text is still being cut on its thread, the groups and the text the reader has read
// past go back as it goes (the text and all its groups are never held at once, however far ahead
// of the reader the cut runs), and the cut, checking the drawing's structure past what went back
// (a blocks section that began there), still finds it whole and gives every group as one pass does.
TEST(DxfCutAhead, WhatWasReadGoesBackWhileTheTextIsCut) {
  if (ktn::process::AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the text is cut before it is read";
  const std::string whole = blocksDrawing(120000);
  const Cut one = cut(whole, false, 1);
  ASSERT_TRUE(one.ok) << CodePage::ToUtf8(one.error);
  const size_t large = OwnText::kLarge;
  // (a quarter of the groups fill two large pages and more)
  const size_t quarter = one.tags.size() / 4;
  ASSERT_GT(quarter * sizeof(DxfTag), 2 * large);
  // (its first records lie in the first large page to go back)
  const OwnText own(whole);
  const std::string_view text = own.text();
  {
    DxfTags tags;
    ASSERT_TRUE(startCutOfOwnText(tags, text));
    std::wstring error;
    ASSERT_TRUE(tags.has(quarter));
    tags.releaseBefore(quarter);
    // (the groups too lie from a large page's start)
    const DxfTag* groups = tags.data();
    EXPECT_TRUE(groups[0].code == 0 && groups[0].offset == 0 && groups[large / sizeof(DxfTag) - 1].offset == 0)
        << "the groups read past did not go back";
    EXPECT_TRUE(text.substr(0, 4096) == std::string(4096, '\0')) << "the text read past did not go back";
    size_t n = quarter, differ = 0;
    for (; tags.has(n); ++n)
      if (n < one.tags.size() && (tags[n].code != one.tags[n].code || tags[n].offset != one.tags[n].offset) && !differ++)
        ADD_FAILURE() << "group " << n << " differs";
    ASSERT_TRUE(tags.finishCut(error)) << CodePage::ToUtf8(error);
    EXPECT_EQ(n, one.tags.size());
    EXPECT_EQ(tags.records(), one.records);
    EXPECT_EQ(tags.maxHandle(), one.maxHandle);
  }
}

// What is to run once the text is cut runs when the cut's thread is joined (not merely when the
// groups are all there), once, on the reading thread; at once for a text not cut on a thread;
// never for a reading given up first.
TEST(DxfCutAhead, WorkGivenForTheCutsEndRunsOnceItsThreadIsJoined) {
  if (ktn::process::AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the text is cut before it is read";
  const std::string whole = drawing(30000);
  struct Seen {
    int runs = 0;
    bool cutting = true;
    size_t groups = 0;
    std::thread::id thread;
  };
  for (const bool releasing : {false, true}) {
    SCOPED_TRACE(releasing ? "joined as groups are given back" : "joined by asking how the cut ended");
    CutAheadOfAnySize anySize;
    DxfTags tags;
    tags.setPieces(1);
    std::wstring error;
    ASSERT_TRUE(tags.startRead(whole, false, error));
    ASSERT_TRUE(tags.cuttingAhead());
    Seen seen;
    tags.whenCut([&] {
      ++seen.runs;
      seen.cutting = tags.cuttingAhead();
      seen.groups = tags.size();
      seen.thread = std::this_thread::get_id();
    });
    size_t n = 0;
    while (tags.has(n)) ++n;
    EXPECT_EQ(seen.runs, 0) << "every group is there, but the cut's thread is not joined yet";
    if (releasing)
      tags.releaseBefore(n - 1);
    else
      ASSERT_TRUE(tags.finishCut(error)) << CodePage::ToUtf8(error);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_FALSE(seen.cutting);
    EXPECT_EQ(seen.groups, n);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    ASSERT_TRUE(tags.finishCut(error));
    EXPECT_EQ(seen.runs, 1) << "run once only";
  }
  int runs = 0;
  {
    DxfTags tags;
    std::wstring error;
    ASSERT_TRUE(tags.startRead(drawing(3), false, error));
    ASSERT_FALSE(tags.cuttingAhead());
    tags.whenCut([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "a text cut before it is read: at once";
  }
  {
    CutAheadOfAnySize anySize;
    DxfTags tags;
    tags.setPieces(1);
    std::wstring error;
    ASSERT_TRUE(tags.startRead(whole, false, error));
    tags.whenCut([&] { ++runs; });
    ASSERT_TRUE(tags.has(10));
  }
  EXPECT_EQ(runs, 1) << "a reading given up runs nothing";
}
