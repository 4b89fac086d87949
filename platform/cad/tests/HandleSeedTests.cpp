// The handle seed at the top of the handles: the largest handle is given out once, then new
// objects are refused (never a handle in use); the writer, needing handles for the records it
// writes with an object, refuses the save and leaves the file as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "CadTestUtil.h"
#include "cad/AcDbStub.h"
#include "cad/CadDxfWriter.h"

using namespace cadtest;

namespace {

std::string readAll(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(HandleSeed, TheLargestHandleIsGivenOnceThenNewObjectsAreRefused) {
  AcDbDatabase db;
  db.setHandseed(AcDbHandle(UINT64_MAX - 1));
  std::set<uint64_t> given;
  for (int i = 0; i < 2; ++i) {
    AcDbObjectId id = add(db, new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    ASSERT_FALSE(id.isNull());
    given.insert(id.handle().value());
  }
  EXPECT_EQ(given, (std::set<uint64_t>{UINT64_MAX - 1, UINT64_MAX}));
  EXPECT_TRUE(db.handseed().isNull()) << "no handle is left";

  auto* refused = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0));
  AcDbObjectId id;
  EXPECT_EQ(db.addAcDbObject(id, refused), Acad::eHandleExists);
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(refused->isNewObject());
  delete refused;
  // A seed given later, or a handle taken below, brings nothing back.
  db.setHandseed(AcDbHandle(5));
  db.setHandseedAbove(AcDbHandle(7));
  EXPECT_TRUE(db.handseed().isNull());
  // Every handle of the database once only.
  std::set<uint64_t> all;
  size_t slots = 0;
  db.forEachSlot([&](AcDbStub* s) {
    ++slots;
    all.insert(s->handle.value());
  });
  EXPECT_EQ(all.size(), slots);
  EXPECT_EQ(all.count(0), 0u);
}

TEST(HandleSeed, ASaveNeedingHandlesPastTheLargestIsRefusedAndTheFileKept) {
  const std::string dir = tempDir("handle-seed");
  const std::string file = dir + "/plan.dxf";
  std::ofstream(file) << "old drawing";
  AcDbDatabase db;
  // A polyline's vertices and its end are written with handles the writer gives them.
  db.setHandseed(AcDbHandle(UINT64_MAX));
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(10, 0, 0));
  ASSERT_FALSE(add(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, pts)).isNull());
  EXPECT_TRUE(db.handseed().isNull());
  CadDxfWriter writer(&db);
  EXPECT_EQ(writer.writeFile(wide(file).c_str()), Acad::eFilerError);
  EXPECT_NE(writer.error().find(L"句柄已用到最大值"), std::wstring::npos) << CodePage::ToUtf8(writer.error());
  EXPECT_EQ(readAll(file), "old drawing");

  // Without such records the drawing saves, its seed the largest handle.
  AcDbDatabase lines;
  lines.setHandseed(AcDbHandle(UINT64_MAX - 200));
  ASSERT_FALSE(add(lines, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0))).isNull());
  std::string text;
  ASSERT_EQ(CadDxfWriter(&lines).writeString(text), Acad::eOk);
  EXPECT_NE(text.find("$HANDSEED\n  5\nFFFFFFFFFFFFFF"), std::string::npos);
}
