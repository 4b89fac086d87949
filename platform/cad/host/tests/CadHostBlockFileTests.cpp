// Block drawings from scripts: WBLOCK of a selection, INSERT of the file written, PURGE.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "CadHostRun.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadRbChain.h"
#include "TestPaths.h"
#include <win/CodePage.h>

namespace {
using cadtest::CadHostRun;
std::wstring wide(const std::string& s) { return CodePage::FromUtf8(s); }

// Gives the id that getAt finds for the name. The tests read a null id as "no such block", so
// nothing here checks getAt's status.
AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTablePointer bt(&db, AcDb::kForRead);
  AcDbObjectId id;
  bt->getAt(name, id);
  return id;
}

// A drawing with a reference of "门" (an attribute definition inside) that has an attribute
// and extended data, and a block "闲" nothing uses.
void writeDoorDrawing(const std::string& file) {
  AcDbDatabase db;
  acdbRegApp(L"KTN_QTY", &db);
  AcDbObjectId door;
  {
    AcDbBlockTablePointer bt(&db, AcDb::kForWrite);
    // Both blocks get the same line from 0,0 to 1,0. Only 门 also gets an attribute definition, so
    // 闲 stays a block that nothing references.
    for (const wchar_t* name : {L"门", L"闲"}) {
      auto* blk = new AcDbBlockTableRecord();
      blk->setName(name);
      AcDbObjectId id;
      bt->add(id, blk);
      auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
      blk->appendAcDbEntity(line);
      line->close();
      // name is a pointer, so comparing it with a wstring compares the text rather than the
      // addresses.
      if (name == std::wstring(L"门")) {
        door = id;
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(), L"M1", L"编号", L"门编号");
        blk->appendAcDbEntity(def);
        def->close();
      }
      blk->close();
    }
  }
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
  // The reference stands at 10,5, the same point the WBLOCK test gives as its base, so the written
  // block's origin can be checked against it.
  auto* ref = new AcDbBlockReference(AcGePoint3d(10, 5, 0), door);
  ms->appendAcDbEntity(ref);
  auto* att = new AcDbAttribute();
  att->setTag(L"编号");
  att->setTextString(L"M2");
  ref->appendAttribute(att);
  att->close();
  CadRbChain xd;
  // Group 1001 names the registered application and group 1000 carries its string; the round-trip
  // test reads back the string as the second link of the chain.
  xd.append(cadRbText(1001, L"KTN_QTY"));
  xd.append(cadRbText(1000, L"木门"));
  ref->setXData(xd.head());
  ref->close();
  ms.close();
  ASSERT_EQ(db.saveAs(wide(file).c_str()), Acad::eOk);
}
}  // namespace

TEST(CadHostBlockFiles, WblockThenInsertOfTheFileRoundTripsABlockWithAttributesAndExtendedData) {
  const CadHostRun host("wblock-insert");
  const std::string d = host.dir();
  writeDoorDrawing(d + "/plan.dxf");
  // WBLOCK writes the selection (ALL, which is the single reference) to 门块 with base 10,5. INSERT
  // then places the written 门块.dwg at 100,0, and the blank lines answer the prompts that follow.
  // The host saves the result to out.dxf, which is read back below.
  auto r = host.runScript("-WBLOCK " + d + "/门块\n\n10,5\nALL\n\n" + "-INSERT " + d + "/门块.dwg\n100,0\n\n\n\n",
                          "plan.dxf");
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  // The target file is new, so the script must not meet the "already exists" question; an answer
  // spent on it would shift the rest of the script.
  EXPECT_EQ(out.find("已存在"), std::string::npos) << "no question for a new file\n" << out;

  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  AcDbDatabase& db = *saved;
  // The inserted block takes its name from the file name, and its origin is the WBLOCK base point.
  AcDbObjectId block = blockNamed(db, L"门块");
  ASSERT_FALSE(block.isNull());
  AcDbBlockTableRecordPointer def(block, AcDb::kForRead);
  EXPECT_TRUE(def->origin().isEqualTo(AcGePoint3d(10, 5, 0)));
  ASSERT_EQ(def->entityIds().size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> inner(def->entityIds()[0], AcDb::kForRead);
  ASSERT_EQ(inner.openStatus(), Acad::eOk);
  EXPECT_EQ(inner->blockTableRecord(), blockNamed(db, L"门"));
  ASSERT_EQ(inner->attributeIds().size(), 1u);
  AcDbObjectPointer<AcDbAttribute> att(inner->attributeIds()[0], AcDb::kForRead);
  EXPECT_STREQ(att->textStringConst(), L"M2");
  // The chain's first link names the application and the next one holds the string; the caller
  // frees the chain with acutRelRb.
  resbuf* xd = inner->xData(L"KTN_QTY");
  ASSERT_TRUE(xd && xd->rbnext);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"木门");
  acutRelRb(xd);
  // The new reference stands where it was put, and the drawing's own blocks are as they were.
  size_t refs = 0;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  // Only references to the new block are counted; the original reference to 门 is outside this
  // check.
  for (const auto& id : ms->entityIds()) {
    AcDbObjectPointer<AcDbBlockReference> r(id, AcDb::kForRead);
    if (r.openStatus() == Acad::eOk && r->blockTableRecord() == block) {
      ++refs;
      EXPECT_TRUE(r->position().isEqualTo(AcGePoint3d(100, 0, 0)));
    }
  }
  EXPECT_EQ(refs, 1u);
}

TEST(CadHostBlockFiles, WblockAsksBeforeReplacingAFileAndKeepsItOnNo) {
  const CadHostRun host("wblock-replace");
  const std::string d = host.dir();
  writeDoorDrawing(d + "/plan.dxf");
  // old.dwg holds text rather than a drawing, so an unchanged file after N shows that nothing was
  // written over it.
  host.write("old.dwg", "旧内容");
  // After the "N" the command is over: the block name that follows is no answer of it.
  auto r = host.run({host.path("plan.dxf"), "-s", host.write("no.scr", "-WBLOCK " + d + "/old.dwg\nN\n门\n")});
  EXPECT_NE(r.transcript.find("已存在"), std::string::npos) << r.transcript;
  EXPECT_EQ(host.read("old.dwg"), "旧内容");

  r = host.run({host.path("plan.dxf"), "-s", host.write("yes.scr", "-WBLOCK " + d + "/old.dwg\nY\n门\n")});
  const std::string& out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  auto written = host.readDrawing("old.dwg");
  ASSERT_TRUE(written) << out;
  AcDbDatabase& db = *written;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  // With Y, the block 门 is written as the file's model space: its line and its attribute
  // definition, 2 entities.
  EXPECT_EQ(ms->entityIds().size(), 2u) << "the line and the attribute definition of 门";
}

TEST(CadHostBlockFiles, InsertOfAFileThatIsNotADrawingFailsAndChangesNothing) {
  const CadHostRun host("insert-bad");
  const std::string d = host.dir();
  writeDoorDrawing(d + "/plan.dxf");
  host.write("notes.dwg", "这不是图形\n");
  // The file is not a drawing, so the run must fail with a nonzero status and report that it
  // cannot read the drawing. It must still save out.dxf, with no block named after the file.
  auto r = host.runScript("-INSERT " + d + "/notes.dwg\n", "plan.dxf");
  const std::string& out = r.transcript;
  EXPECT_GT(r.status, 0) << out;
  EXPECT_NE(out.find("无法读取图形"), std::string::npos) << out;
  auto db = host.readDrawing("out.dxf");
  ASSERT_TRUE(db) << out;
  EXPECT_TRUE(blockNamed(*db, L"notes").isNull());
}

TEST(CadHostBlockFiles, PurgeErasesUnusedBlocksOnly) {
  const CadHostRun host("purge");
  writeDoorDrawing(host.path("plan.dxf"));
  // PURGE of blocks, with a blank line and N as answers: 闲, which nothing references, goes, and 门,
  // which the reference uses, stays.
  auto r = host.runScript("-PURGE B\n\nN\n", "plan.dxf");
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  auto db = host.readDrawing("out.dxf");
  ASSERT_TRUE(db);
  EXPECT_TRUE(blockNamed(*db, L"闲").isNull()) << out;
  EXPECT_FALSE(blockNamed(*db, L"门").isNull());
}
