// Block drawings from scripts: WBLOCK of a selection, INSERT of the file written, PURGE.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "TestCommands.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadRbChain.h"
#include "TestPaths.h"
#include <win/CodePage.h>

namespace {
std::string run(const std::string& args, int* status) {
  return ktntest::RunCommand(std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>&1", status);
}
std::string dir(const std::string& name) {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost/" + name;
  std::string c = "rm -rf '" + d + "' && mkdir -p '" + d + "/registry'";
  if (std::system(c.c_str()) != 0) return "/tmp";
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  return d;
}
std::wstring wide(const std::string& s) { return CodePage::FromUtf8(s); }
std::string contents(const std::string& file) {
  std::ifstream f(file);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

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
    for (const wchar_t* name : {L"门", L"闲"}) {
      auto* blk = new AcDbBlockTableRecord();
      blk->setName(name);
      AcDbObjectId id;
      bt->add(id, blk);
      auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
      blk->appendAcDbEntity(line);
      line->close();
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
  auto* ref = new AcDbBlockReference(AcGePoint3d(10, 5, 0), door);
  ms->appendAcDbEntity(ref);
  auto* att = new AcDbAttribute();
  att->setTag(L"编号");
  att->setTextString(L"M2");
  ref->appendAttribute(att);
  att->close();
  CadRbChain xd;
  xd.append(cadRbText(1001, L"KTN_QTY"));
  xd.append(cadRbText(1000, L"木门"));
  ref->setXData(xd.head());
  ref->close();
  ms.close();
  ASSERT_EQ(db.saveAs(wide(file).c_str()), Acad::eOk);
}
}  // namespace

TEST(CadHostBlockFiles, WblockThenInsertOfTheFileRoundTripsABlockWithAttributesAndExtendedData) {
  std::string d = dir("wblock-insert");
  writeDoorDrawing(d + "/plan.dxf");
  std::ofstream(d + "/blocks.scr") << "-WBLOCK " << d << "/门块\n\n10,5\nALL\n\n"
                                   << "-INSERT " << d << "/门块.dwg\n100,0\n\n\n\n";
  int status = 0;
  std::string out = run(d + "/plan.dxf -s " + d + "/blocks.scr -o " + d + "/out.dxf", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("已存在"), std::string::npos) << "no question for a new file\n" << out;

  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(wide(d + "/out.dxf").c_str()), Acad::eOk);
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
  resbuf* xd = inner->xData(L"KTN_QTY");
  ASSERT_TRUE(xd && xd->rbnext);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"木门");
  acutRelRb(xd);
  // The new reference stands where it was put, and the drawing's own blocks are as they were.
  size_t refs = 0;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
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
  std::string d = dir("wblock-replace");
  writeDoorDrawing(d + "/plan.dxf");
  std::ofstream(d + "/old.dwg") << "旧内容";
  // After the "N" the command is over: the block name that follows is no answer of it.
  std::ofstream(d + "/no.scr") << "-WBLOCK " << d << "/old.dwg\nN\n门\n";
  int status = 0;
  std::string out = run(d + "/plan.dxf -s " + d + "/no.scr", &status);
  EXPECT_NE(out.find("已存在"), std::string::npos) << out;
  EXPECT_EQ(contents(d + "/old.dwg"), "旧内容");

  std::ofstream(d + "/yes.scr") << "-WBLOCK " << d << "/old.dwg\nY\n门\n";
  out = run(d + "/plan.dxf -s " + d + "/yes.scr", &status);
  EXPECT_EQ(status, 0) << out;
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(wide(d + "/old.dwg").c_str()), Acad::eOk) << out;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  EXPECT_EQ(ms->entityIds().size(), 2u) << "the line and the attribute definition of 门";
}

TEST(CadHostBlockFiles, InsertOfAFileThatIsNotADrawingFailsAndChangesNothing) {
  std::string d = dir("insert-bad");
  writeDoorDrawing(d + "/plan.dxf");
  std::ofstream(d + "/notes.dwg") << "这不是图形\n";
  std::ofstream(d + "/bad.scr") << "-INSERT " << d << "/notes.dwg\n";
  int status = 0;
  std::string out = run(d + "/plan.dxf -s " + d + "/bad.scr -o " + d + "/out.dxf", &status);
  EXPECT_NE(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("无法读取图形"), std::string::npos) << out;
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(wide(d + "/out.dxf").c_str()), Acad::eOk) << out;
  EXPECT_TRUE(blockNamed(db, L"notes").isNull());
}

TEST(CadHostBlockFiles, PurgeErasesUnusedBlocksOnly) {
  std::string d = dir("purge");
  writeDoorDrawing(d + "/plan.dxf");
  std::ofstream(d + "/purge.scr") << "-PURGE B\n\nN\n";
  int status = 0;
  std::string out = run(d + "/plan.dxf -s " + d + "/purge.scr -o " + d + "/out.dxf", &status);
  ASSERT_EQ(status, 0) << out;
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(wide(d + "/out.dxf").c_str()), Acad::eOk);
  EXPECT_TRUE(blockNamed(db, L"闲").isNull()) << out;
  EXPECT_FALSE(blockNamed(db, L"门").isNull());
}
