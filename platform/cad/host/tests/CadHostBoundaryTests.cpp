// A scripted session of the host: REGION and -BOUNDARY on a room drawn with walls running past
// their corners and a round column, the drawing saved and read by python3-ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "TestPaths.h"
#include <win/CodePage.h>

namespace {

void add(AcDbDatabase& db, AcDbEntity* e) {
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
  ms->appendAcDbEntity(e);
  e->close();
}

// A 6000 x 4000 room of walls that run 500 past each corner, a column of radius 300 in it, a
// layer for areas, and apart from it a 1000 x 2000 rectangle of four lines.
void writeRoom(const std::string& file) {
  AcDbDatabase db;
  {
    AcDbLayerTablePointer lt(&db, AcDb::kForWrite);
    auto* l = new AcDbLayerTableRecord();
    l->setName(L"面积");
    lt->add(l);
    l->close();
  }
  add(db, new AcDbLine(AcGePoint3d(-500, 0, 0), AcGePoint3d(6500, 0, 0)));
  add(db, new AcDbLine(AcGePoint3d(6000, -500, 0), AcGePoint3d(6000, 4500, 0)));
  add(db, new AcDbLine(AcGePoint3d(6500, 4000, 0), AcGePoint3d(-500, 4000, 0)));
  add(db, new AcDbLine(AcGePoint3d(0, 4500, 0), AcGePoint3d(0, -500, 0)));
  add(db, new AcDbCircle(AcGePoint3d(3000, 2000, 0), AcGeVector3d::kZAxis, 300));
  add(db, new AcDbLine(AcGePoint3d(10000, 0, 0), AcGePoint3d(11000, 0, 0)));
  add(db, new AcDbLine(AcGePoint3d(11000, 0, 0), AcGePoint3d(11000, 2000, 0)));
  add(db, new AcDbLine(AcGePoint3d(11000, 2000, 0), AcGePoint3d(10000, 2000, 0)));
  add(db, new AcDbLine(AcGePoint3d(10000, 2000, 0), AcGePoint3d(10000, 0, 0)));
  ASSERT_EQ(db.saveAs(CodePage::FromUtf8(file).c_str()), Acad::eOk);
}
}  // namespace

TEST(CadHostBoundary, ScriptedBoundaryAndRegionAreReadByEzdxf) {
  const cadtest::CadHostRun host("boundary");
  const std::string d = host.dir();
  writeRoom(d + "/room.dxf");
  // REGION keeps its sources (DELOBJ 0): the column and the rectangle become regions. BOUNDARY
  // then picks in the room beside the column, and outside everything (refused).
  std::ostringstream session;
  session << "SETVAR DELOBJ 0\n"
          << "REGION ALL\n\n"
          << "SETVAR CLAYER 面积\n"
          << "-BOUNDARY 1000,1000\n20000,20000\n\n"
          << "SAVEAS " << d << "/out.dxf\n";
  auto r = host.run({host.path("room.dxf"), "-s", host.write("session.scr", session.str())});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  int status = 0;
  EXPECT_NE(out.find("已创建 2 个面域。"), std::string::npos) << out;
  EXPECT_NE(out.find("未找到有效的图案填充边界。"), std::string::npos) << out;
  EXPECT_NE(out.find("BOUNDARY 已创建 2 个多段线"), std::string::npos) << out;

  std::string seen = ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                             "/platform/cad/host/tests/ezdxf_boundary.py' '" + d + "/out.dxf' 2>&1",
                                         &status);
  ASSERT_EQ(status, 0) << seen;
  std::istringstream lines(seen);
  std::string kind, layer;
  int regions = 0, polylines = 0;
  std::vector<double> areas;
  while (lines >> kind >> layer) {
    if (kind == "REGION") {
      ++regions;
      continue;
    }
    int closed = 0, vertices = 0;
    double area = 0;
    lines >> closed >> vertices >> area;
    ++polylines;
    EXPECT_EQ(layer, "面积");
    EXPECT_EQ(closed, 1);
    areas.push_back(area);
  }
  EXPECT_EQ(regions, 2) << seen;
  ASSERT_EQ(polylines, 2) << seen;
  std::sort(areas.rbegin(), areas.rend());
  EXPECT_NEAR(areas[0], 6000.0 * 4000.0, 1e-3) << "the room, without the walls running on";
  EXPECT_NEAR(areas[1], M_PI * 300 * 300, 1e-3) << "the column, its island";
}
