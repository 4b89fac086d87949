// Drawings that are not whole: refused with the line and the reason, read recovering with what
// was left out listed, and never grown without bound, hung or crashed on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "CadTestUtil.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include <win/CodePage.h>
#include <win/Process.h>

#include "../src/dxf/DxfTags.h"

using namespace cadtest;

namespace {

// A whole drawing: header, a layer, a block with a line, two entities, the named objects.
const std::string kWhole =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nWALL\n 70\n0\n 62\n1\n"
    "  6\nContinuous\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nDOOR\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n9.0\n 21\n0.0\n 31\n0.0\n  0\nENDBLK\n  8\n0\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  5\n2A\n  8\nWALL\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n100.0\n 21\n50.0\n 31\n0.0\n"
    "  0\nCIRCLE\n  5\n2B\n  8\nWALL\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 40\n2.5\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n"
    "  0\nEOF\n";

// The whole drawing with one text replaced.
std::string withReplaced(const std::string& what, const std::string& by) {
  // Only the first match is replaced. For " 62\n1\n" that is the layer's color in TABLES, and for
  // "2.5" it is the circle's radius. If the text is absent, the EXPECT fails and the drawing is
  // returned unchanged.
  std::string s = kWhole;
  size_t at = s.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) s.replace(at, what.size(), by);
  return s;
}

// The line of the text on which a piece of it begins (1-based).
size_t lineOf(const std::string& text, const std::string& piece, size_t after = 0) {
  size_t at = text.find(piece, after);
  return 1 + std::count(text.begin(), text.begin() + (ptrdiff_t)at, '\n');
}

// Gives -1 when model space cannot be opened, so a count check can tell that apart from an empty
// drawing.
int entitiesIn(AcDbDatabase& db) {
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  return ms.openStatus() == Acad::eOk ? (int)ms->entityIds().size() : -1;
}

// Read in binary so the bytes compare exactly with kWhole; a file that cannot be opened gives an
// empty string.
std::string readFileText(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DxfDamaged, EachFaultIsRefusedWithItsLineAndReasonAndTheDrawingStaysAsItWas) {
  struct Case {
    const char* what;
    std::string text;
    size_t line;         // 0: no line given
    const wchar_t* why;  // a piece of the reason
  };
  // The first "100.0" is the model-space line's " 11" value (the block's line ends at 9.0), so the
  // text ends just after that group code and the expected line is the code's, one before the
  // value's.
  std::string cutAfterCode = kWhole.substr(0, kWhole.find("100.0"));
  // Drops "  0\nEOF\n", so the text ends on the OBJECTS section's ENDSEC, which is the line before
  // the EOF's "  0".
  std::string noEof = kWhole.substr(0, kWhole.rfind("  0\nEOF"));
  std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
  // The TABLES section from its SECTION through its ENDSEC, stopping where BLOCKS begins.
  std::string tables =
      kWhole.substr(kWhole.find("  0\nSECTION\n  2\nTABLES"),
                    kWhole.find("  0\nSECTION\n  2\nBLOCKS") - kWhole.find("  0\nSECTION\n  2\nTABLES"));
  // Lines are counted in kWhole and shifted by what each edit removes. Dropping ENDSEC before
  // OBJECTS moves that SECTION up two lines, hence -2. Dropping the last ENDSEC puts EOF on its
  // old line, and dropping ENDTAB or ENDBLK puts the next ENDSEC on that line. A bad value is
  // reported on its own line (" 62" +1), a bad group code on the code's line.
  const std::vector<Case> cases = {
      {"empty", "", 0, L"图形文件是空的"},
      {"blank lines only", "\n\r\n  \n", 0, L"图形文件是空的"},
      {"a number that is not one", withReplaced("100.0", "abc"), lineOf(kWhole, "100.0"),
       L"组码 11 的值 \"abc\" 不是数字"},
      {"an integer that is not one", withReplaced(" 62\n1\n", " 62\nred\n"), lineOf(kWhole, " 62\n1\n") + 1,
       L"组码 62"},
      {"not a finite number", withReplaced("2.5", "nan"), lineOf(kWhole, "2.5"), L"\"nan\" 不是数字"},
      {"infinite", withReplaced("2.5", "inf"), lineOf(kWhole, "2.5"), L"\"inf\" 不是数字"},
      {"too large for a number", withReplaced("2.5", "1e400"), lineOf(kWhole, "2.5"), L"\"1e400\" 不是数字"},
      {"a group code that is not a number", withReplaced(" 40\n2.5", "4O\n2.5"), lineOf(kWhole, " 40\n2.5"),
       L"组码 \"4O\" 不是数字"},
      {"a group code the format has not", withReplaced(" 40\n2.5", "3300\n2.5"), lineOf(kWhole, " 40\n2.5"),
       L"组码 3300 不存在"},
      {"cut after a group code", cutAfterCode, lineOf(kWhole, "100.0") - 1, L"之后中断"},
      {"no EOF", noEof, lineOf(kWhole, "  0\nEOF") - 1, L"缺少结尾的 EOF"},
      {"a section cut short", withReplaced("  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  2\nOBJECTS"),
       lineOf(kWhole, "  0\nSECTION\n  2\nOBJECTS") - 2, L"段 ENTITIES 没有以 ENDSEC 结束"},
      {"the last section cut short", withReplaced("  0\nENDSEC\n  0\nEOF", "  0\nEOF"),
       lineOf(kWhole, "  0\nENDSEC\n  0\nEOF"), L"段 OBJECTS 没有以 ENDSEC 结束"},
      {"sections out of order", entities + "  0\nENDSEC\n" + tables + "  0\nEOF\n", 7, L"段 TABLES 的位置不对"},
      {"a section twice", entities + "  0\nENDSEC\n" + entities + "  0\nENDSEC\n  0\nEOF\n", 7,
       L"段 ENTITIES 重复出现"},
      {"a section without a name", "  0\nSECTION\n  0\nENDSEC\n  0\nEOF\n", 1, L"缺少段名"},
      {"a record outside any section", "  0\nLINE\n  8\n0\n" + kWhole, 1, L"记录 LINE 不在任何段内"},
      {"a table without ENDTAB", withReplaced("  0\nENDTAB\n", ""), lineOf(kWhole, "  0\nENDTAB"),
       L"开始的表没有以 ENDTAB 结束"},
      {"a block without ENDBLK", withReplaced("  0\nENDBLK\n  8\n0\n", ""), lineOf(kWhole, "  0\nENDBLK"),
       L"开始的块没有以 ENDBLK 结束"},
  };
  // Each case gets a fresh database holding one line, so the count of 1 afterwards shows a refused
  // read added and removed nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbDatabase db;
    add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    CadDxfReader reader(&db);
    EXPECT_NE(reader.readString(c.text), Acad::eOk);
    const std::wstring& e = reader.error();
    EXPECT_NE(e.find(c.why), std::wstring::npos) << CodePage::ToUtf8(e);
    // The line is looked for only when the case gives one, as the number inside the reason's line
    // phrase.
    if (c.line) EXPECT_NE(e.find(L"第 " + std::to_wstring(c.line) + L" 行"), std::wstring::npos) << CodePage::ToUtf8(e);
    EXPECT_EQ(entitiesIn(db), 1) << "a refused drawing leaves the database as it was";
  }
  // The whole drawing itself reads, with nothing to report.
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(kWhole), Acad::eOk) << CodePage::ToUtf8(reader.error());
  EXPECT_EQ(entitiesIn(db), 2);
  // A whole drawing read strictly leaves no notes, unlike the recovering reads below.
  EXPECT_TRUE(reader.notes().empty());
}

TEST(DxfDamaged, ADrawingCutAnywhereIsRefusedAndRecoveredAsFarAsItGoes) {
  // Our own writer's drawing, cut at every line and in the middle of lines.
  AcDbDatabase source;
  acdbHostApplicationServices()->setWorkingDatabase(&source);
  for (int i = 0; i < 20; ++i) add(source, new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 10, 0)));
  std::string whole;
  CadDxfWriter(&source).writeString(whole);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  std::vector<size_t> cuts;
  // Cuts fall at every line start, beginning at offset 0. The writer's text is expected to end
  // with a newline, so the last step lands exactly on its size.
  for (size_t at = 0; at < whole.size(); at = whole.find('\n', at) + 1) {
    cuts.push_back(at);
    // A second cut three bytes into the line, e.g. just after a right-aligned "  0" code before
    // its newline, is kept only while it lies inside the text.
    if (at + 3 < whole.size()) cuts.push_back(at + 3);
  }
  // Starts below any count, so the first recovered piece passes the check that counts never fall.
  int recoveredLines = -1;
  for (size_t cut : cuts) {
    std::string text = whole.substr(0, cut);
    // A cut past the EOF marker is a whole drawing, not a damaged one.
    if (text.find("\nEOF") != std::string::npos) continue;  // cut after its end: whole
    SCOPED_TRACE(cut);
    AcDbDatabase db(false);
    CadDxfReader strict(&db);
    ASSERT_NE(strict.readString(text), Acad::eOk);
    ASSERT_FALSE(strict.error().empty());
    // The same database is reused; the strict refusal above must have left it as it was.
    CadDxfReader recovering(&db);
    recovering.setRecover(true);
    // Pieces too short for recovery to read anything are allowed to fail, but every piece it does
    // read must list notes and be writable again.
    if (recovering.readString(text) != Acad::eOk) continue;  // nothing readable yet
    EXPECT_FALSE(recovering.notes().empty()) << "what was left out is listed";
    std::string written;
    EXPECT_EQ(CadDxfWriter(&db).writeString(written), Acad::eOk);
    int lines = entitiesIn(db);
    // Pieces grow with each cut, so the recovered entity count may only rise.
    EXPECT_GE(lines, recoveredLines) << "a longer piece recovers no fewer entities";
    recoveredLines = lines;
  }
  // The last piece read is the longest one cut before EOF, which holds all twenty lines.
  EXPECT_EQ(recoveredLines, 20) << "cut after its entities, all of them are recovered";
}

TEST(DxfDamaged, RecoveringLeavesOutWhatCannotBeReadAndListsIt) {
  // Four kinds of damage together: ENTITIES left open, OBJECTS cut before its ENDSEC, the line's
  // 100.0 made "abc", and a bad group code "4O" before CIRCLE.
  std::string text = withReplaced("  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  2\nOBJECTS");
  // After the replacement, the last ENDSEC is the one closing OBJECTS, so cutting there also drops
  // EOF and leaves the dictionary record at the very end.
  text = text.substr(0, text.rfind("  0\nENDSEC"));
  size_t at = text.find("100.0");
  text.replace(at, 5, "abc");
  text.insert(text.find("  0\nCIRCLE"), "4O\nx\n");
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  reader.setRecover(true);
  ASSERT_EQ(reader.readString(text), Acad::eOk) << CodePage::ToUtf8(reader.error());
  // Both entities kept (the line without its bad value), the layer table and the block read,
  // the line's layer kept; the dictionary cut short at the end left out.
  EXPECT_EQ(entitiesIn(db), 2);
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  AcDbEntityPointer line(ms->entityIds()[0], AcDb::kForRead);
  ASSERT_EQ(line.openStatus(), Acad::eOk);
  ACHAR* layer = line->layer();
  EXPECT_STREQ(layer, L"WALL");
  acad_free(layer);
  AcDbLayerTablePointer layers(&db, AcDb::kForRead);
  EXPECT_TRUE(layers->has(L"WALL"));
  AcDbBlockTablePointer blocks(&db, AcDb::kForRead);
  EXPECT_TRUE(blocks->has(L"DOOR"));
  std::vector<std::wstring> notes = reader.notes();
  // Five notes, in the order the reader meets them in the text, from the bad value through to the
  // cut dictionary.
  ASSERT_EQ(notes.size(), 5u);
  const wchar_t* expected[] = {L"\"abc\" 不是数字", L"组码 \"4O\" 不是数字", L"段 ENTITIES 没有以 ENDSEC 结束",
                               L"段 OBJECTS 中断", L"记录 DICTIONARY 在文件结尾处中断，已跳过"};
  for (size_t i = 0; i < notes.size(); ++i)
    EXPECT_NE(notes[i].find(expected[i]), std::wstring::npos) << CodePage::ToUtf8(notes[i]);
  // The first note names the line of "abc" in the damaged text, not in kWhole.
  EXPECT_NE(notes[0].find(L"第 " + std::to_wstring(lineOf(text, "abc")) + L" 行"), std::wstring::npos);
}

TEST(DxfDamaged, FilesThatAreNoDrawingAreRefusedWithAMessage) {
  std::string dir = tempDir("dxf-not-drawing");
  struct Case {
    std::string file;
    const wchar_t* why;
  };
  // A folder, a device that reads empty, an endless device of zero bytes, and a path that does not
  // exist. The zero device's expected reason names offset 0, so its read has to stop at the first
  // byte.
  const std::vector<Case> cases = {
      {dir, L"是文件夹"},
      {"/dev/null", L"图形文件是空的"},
      {"/dev/zero", L"不是文本文件（偏移 0 处是空字节）"},
      {dir + "/missing.dxf", L"找不到图形文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    AcDbDatabase db;
    EXPECT_NE(db.readDwgFile(wide(c.file).c_str()), Acad::eOk);
    EXPECT_NE(db.lastError().find(c.why), std::wstring::npos) << CodePage::ToUtf8(db.lastError());
    // A refused file still leaves the database with its model space.
    EXPECT_FALSE(db.modelSpaceId().isNull());
  }
}

TEST(DxfDamaged, DrawingsLargerThanTheSettingAreRefused) {
  std::string dir = tempDir("dxf-limit");
  std::ofstream(dir + "/plan.dxf", std::ios::binary) << kWhole;
  // The variable's value is kept so it can be put back (or unset) at the end.
  const char* before = std::getenv("KTN_DXF_MAX_BYTES");
  std::string saved = before ? before : "";
  // Checked before the variable is set here, so this holds only when the environment does not set
  // it.
  EXPECT_EQ(CadDxfReader::maxBytes(), 2ull << 30) << "2 GiB unless set";
  // One byte below the file's size refuses it; set to exactly the size below, the same file reads,
  // so a file as large as the limit passes.
  setenv("KTN_DXF_MAX_BYTES", std::to_string(kWhole.size() - 1).c_str(), 1);
  AcDbDatabase db;
  EXPECT_EQ(db.readDwgFile(wide(dir + "/plan.dxf").c_str()), Acad::eCannotOpenFile);
  EXPECT_NE(db.lastError().find(L"KTN_DXF_MAX_BYTES"), std::wstring::npos);
  // Through a pipe, which has no size to look at first, the same.
  std::string fifo = dir + "/pipe.dxf";
  // A pipe has no size to check first, so the limit must also hold while reading. `cat` runs in
  // the background to feed it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(std::system(("cat '" + dir + "/plan.dxf' > '" + fifo + "' &").c_str()), 0);
  EXPECT_EQ(db.readDwgFile(wide(fifo).c_str()), Acad::eCannotOpenFile);
  EXPECT_NE(db.lastError().find(L"KTN_DXF_MAX_BYTES"), std::wstring::npos);
  setenv("KTN_DXF_MAX_BYTES", std::to_string(kWhole.size()).c_str(), 1);
  EXPECT_EQ(db.readDwgFile(wide(dir + "/plan.dxf").c_str()), Acad::eOk) << CodePage::ToUtf8(db.lastError());
  if (before)
    setenv("KTN_DXF_MAX_BYTES", saved.c_str(), 1);
  else
    unsetenv("KTN_DXF_MAX_BYTES");
}

TEST(DxfDamaged, BlocksThatInsertThemselvesThroughAnotherEndEverywhere) {
  // A inserts B, B inserts A; A also inserts itself.
  std::string text =
      "  0\nSECTION\n  2\nBLOCKS\n"
      "  0\nBLOCK\n  2\nA\n 10\n0\n 20\n0\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nINSERT\n  2\nB\n 10\n5\n 20\n0\n  0\nINSERT\n  2\nA\n 10\n9\n 20\n0\n  0\nENDBLK\n"
      "  0\nBLOCK\n  2\nB\n 10\n0\n 20\n0\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n2\n"
      "  0\nINSERT\n  2\nA\n 10\n0\n 20\n5\n  0\nENDBLK\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nA\n 10\n100\n 20\n100\n  0\nENDSEC\n  0\nEOF\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(text), Acad::eOk) << CodePage::ToUtf8(reader.error());
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms->entityIds().size(), 1u);
  AcDbEntityPointer insert(ms->entityIds()[0], AcDb::kForRead);
  ASSERT_EQ(insert.openStatus(), Acad::eOk);
  AcDbExtents ext;
  ASSERT_EQ(insert->getGeomExtents(ext), Acad::eOk);
  // The line of A, B's circle at (105, 100), A again inside B adds nothing new.
  EXPECT_DOUBLE_EQ(ext.minPoint().x, 100);
  EXPECT_DOUBLE_EQ(ext.maxPoint().x, 107);
  EXPECT_DOUBLE_EQ(ext.minPoint().y, 98);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(insert->explode(pieces), Acad::eOk);
  // Exploding goes one level: A's line and its two inserts.
  EXPECT_EQ(pieces.length(), 3);
  // The exploded pieces belong to the caller and are deleted here.
  for (void* p : pieces) delete static_cast<AcDbObject*>(p);
  std::string written;
  EXPECT_EQ(CadDxfWriter(&db).writeString(written), Acad::eOk);
  EXPECT_NE(written.find("\nEOF"), std::string::npos);
}

TEST(DxfDamaged, AFileCutInHalfIsRefusedAndOpensRecovering) {
  std::string dir = tempDir("dxf-target");
  std::ofstream(dir + "/cut.dxf", std::ios::binary) << kWhole.substr(0, kWhole.size() / 2);
  std::ofstream(dir + "/target.dxf", std::ios::binary) << kWhole;
  AcDbDatabase db;
  // The cut file is refused, and the separate target.dxf beside it must still hold the whole
  // drawing unchanged.
  EXPECT_EQ(db.readDwgFile(wide(dir + "/cut.dxf").c_str()), Acad::eBadDxfSequence);
  EXPECT_EQ(readFileText(dir + "/target.dxf"), kWhole);
  EXPECT_EQ(db.recoverDxfIn(wide(dir + "/cut.dxf").c_str()), Acad::eOk);
  EXPECT_FALSE(db.readNotes().empty());
}

// A large drawing is cut into groups on a thread of its own while it is read (here any drawing):
// a fault found late in it refuses it with the line and reason it would have without that, and
// what was read of it is dropped (the database holds an empty drawing, as when its handles run
// out). The layer the reader makes for an entity that names one the drawing lacks takes a handle
// above every record's, though a record after that entity has one above the drawing's $HANDSEED.
TEST(DxfDamaged, ADrawingCutWhileItIsReadIsRefusedAsBeforeAndItsOwnObjectsTakeNoRecordsHandle) {
  if (ktn::process::AllowedProcessors() < 2) GTEST_SKIP() << "one processor: a text is cut before it is read";
  // Sets the size from which a text is cut on its own thread to 0, so any text is, and restores
  // the default when destroyed.
  struct AnySize {
    AnySize() { DxfTags::setCutAheadFrom(0); }
    ~AnySize() { DxfTags::setCutAheadFrom(DxfTags::kCutAheadFrom); }
  };
  // Each text is read twice, first with the default size and then cut while read. The check gets
  // which pass it is.
  auto readBothWays = [](const std::string& text, auto check) {
    for (bool whileRead : {false, true}) {
      SCOPED_TRACE(whileRead ? "cut while read" : "cut before");
      std::optional<AnySize> anySize;
      if (whileRead) anySize.emplace();
      AcDbDatabase db;
      add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
      CadDxfReader reader(&db);
      const Acad::ErrorStatus es = reader.readString(text);
      check(whileRead, es, reader, db);
    }
  };
  const std::vector<std::string> faulty = {
      withReplaced(" 40\n2.5\n", " 40\n2.x\n"),                  // a number that is not one, in the last entity
      withReplaced("  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  2\nOBJECTS"),  // a section not closed
      kWhole.substr(0, kWhole.rfind("  0\nEOF")),                 // no EOF
  };
  for (const std::string& text : faulty) {
    // Holds the first pass's error so the second pass can compare its message to it; this relies
    // on the pass order false then true.
    std::wstring before;
    readBothWays(text, [&](bool whileRead, Acad::ErrorStatus es, CadDxfReader& reader, AcDbDatabase& db) {
      EXPECT_EQ(es, Acad::eBadDxfSequence);
      if (!whileRead) {
        before = reader.error();
        return;
      }
      EXPECT_EQ(CodePage::ToUtf8(reader.error()), CodePage::ToUtf8(before));
      // The database started with one line, so 0 shows that the drawing's read objects and the
      // line already there are gone.
      EXPECT_EQ(entitiesIn(db), 0) << "what was read is dropped";
    });
  }
  // $HANDSEED 30, an entity on a layer the tables lack, then one with handle 40.
  const std::string seeded = withReplaced(
      "  0\nLINE\n  5\n2A\n  8\nWALL\n",
      "  0\nPOINT\n  5\n2C\n  8\nNEW\n 10\n1.0\n 20\n2.0\n 30\n0.0\n  0\nLINE\n  5\n40\n  8\nWALL\n");
  // $HANDSEED 30 goes in before the first ENDSEC, which closes HEADER. The POINT (handle 2C) names
  // the missing layer NEW, and the LINE after it takes handle 40, above the seed.
  const std::string withSeed = seeded.substr(0, seeded.find("  0\nENDSEC")) + "  9\n$HANDSEED\n  5\n30\n" +
                               seeded.substr(seeded.find("  0\nENDSEC"));
  AcDbHandle madeBefore;
  readBothWays(withSeed, [&](bool whileRead, Acad::ErrorStatus es, CadDxfReader& reader, AcDbDatabase& db) {
    ASSERT_EQ(es, Acad::eOk) << CodePage::ToUtf8(reader.error());
    EXPECT_EQ(entitiesIn(db), 3);
    AcDbLayerTablePointer layers(db.layerTableId(), AcDb::kForRead);
    AcDbObjectId made;
    ASSERT_EQ(layers->getAt(L"NEW", made), Acad::eOk);
    // The layer made for NEW must take a handle above 40, and both passes must give it the same
    // one.
    EXPECT_TRUE(AcDbHandle(uint64_t(0x40)) < made.handle()) << "above the record's handle 40";
    if (!whileRead) madeBefore = made.handle();
    else EXPECT_EQ(made.handle().value(), madeBefore.value());
  });
}
