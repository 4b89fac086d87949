// A scripted session of the host: a drawing changed in many ways and taken back to a mark is
// written out byte for byte as it was read, and REDO brings the changes back byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CadHostRun.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadRbChain.h"
#include "TestPaths.h"
#include <win/CodePage.h>

namespace {

// A plan: walls on a layer of their own, a door block with an attribute definition and a
// reference of it with its attribute and extended data, a text style.
void writePlan(const std::string& file) {
  AcDbDatabase db;
  acdbRegApp(L"KTN_QTY", &db);
  AcDbObjectId wall;
  {
    AcDbLayerTablePointer lt(&db, AcDb::kForWrite);
    auto* l = new AcDbLayerTableRecord();
    l->setName(L"墙");
    l->setColorIndex(2);
    lt->add(wall, l);
    l->close();
  }
  AcDbObjectId door;
  {
    AcDbBlockTablePointer bt(&db, AcDb::kForWrite);
    auto* blk = new AcDbBlockTableRecord();
    blk->setName(L"门");
    bt->add(door, blk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    blk->appendAcDbEntity(line);
    line->close();
    auto* def = new AcDbAttributeDefinition(AcGePoint3d(), L"M1", L"编号", L"门编号");
    blk->appendAcDbEntity(def);
    def->close();
    blk->close();
  }
  {
    AcDbTextStyleTablePointer st(&db, AcDb::kForWrite);
    auto* s = new AcDbTextStyleTableRecord();
    s->setName(L"仿宋");
    s->setTextSize(3.5);
    AcDbObjectId id;
    st->add(id, s);
    s->close();
  }
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
  for (double y : {0.0, 30.0}) {
    auto* w = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(50, y, 0));
    w->setLayer(wall);
    ms->appendAcDbEntity(w);
    w->close();
  }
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
  ASSERT_EQ(db.saveAs(CodePage::FromUtf8(file).c_str()), Acad::eOk);
}
}  // namespace

TEST(CadHostUndo, BackToAMarkWritesTheDrawingOutByteForByteAndRedoBringsTheChangesBack) {
  const cadtest::CadHostRun host("undo-back");
  const std::string d = host.dir();
  writePlan(d + "/plan.dxf");
  // Drawing, erasing, layers made, renamed and coloured, a block inserted, extended data and
  // extension records put on every entity, the view zoomed and panned, variables set; saved before the mark,
  // after the changes, after going back, and after REDO.
  std::ostringstream session;
  session << "SAVEAS " << d << "/a.dxf\n"
          << "UNDO M\n"
          << "LINE 0,0 100,100 100,0\n\n"
          << "CIRCLE 50,50 10\n"
          << "ERASE L\n\n"
          << "-LAYER M 新层\n\n"
          << "-LAYER R 墙\n墙体\n\n"
          << "-LAYER C 1\n墙体\n\n"
          << "-INSERT 门\n20,20\n2\n\n30\n"
          << "XDATAPUT\n"
          << "ZOOM 2X\n"
          << "PAN 0,0 10,10\n"
          << "SETVAR FILLETRAD 5\n"
          << "SETVAR TEXTSTYLE 仿宋\n"
          << "SAVEAS " << d << "/changed.dxf\n"
          << "UNDO B\n"
          << "REDO\n"
          << "SAVEAS " << d << "/redone.dxf\n"
          << "UNDO B\n"
          << "SAVEAS " << d << "/back.dxf\n";
  auto r = host.run({host.path("plan.dxf"), "-l", cadtest::CadHostRun::bin() + "/cadtest/CadTestXData.arx", "-s",
                     host.write("session.scr", session.str())});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("XDATAPUT 6 0"), std::string::npos) << out;
  std::string before = host.read("a.dxf"), changed = host.read("changed.dxf");
  ASSERT_FALSE(before.empty()) << out;
  EXPECT_NE(changed, before);
  {
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(CodePage::FromUtf8(d + "/changed.dxf").c_str()), Acad::eOk);
    AcDbLayerTablePointer t(&db, AcDb::kForRead);
    EXPECT_TRUE(t->has(L"墙体") && t->has(L"新层") && !t->has(L"墙")) << "the changes were saved";
  }
  EXPECT_TRUE(host.read("back.dxf") == before) << "going back to the mark leaves the drawing as it was\n" << out;
  EXPECT_TRUE(host.read("redone.dxf") == changed) << "REDO brings every change back\n" << out;
}
