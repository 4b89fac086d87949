// The placement monitors with the host's recording draw context: the table between its first
// corner and the cursor, the block reference scaled or turned by the cursor, and the guard that
// keeps a monitor for one prompt.
#include <cmath>

#include "DrawBlkRefPointMonitor.h"
#include "DrawTablePointMonitor.h"
#include "InputPointMonitorGuard.h"
#include "SharedkitFixture.h"
#include "cad/AcApDocManager.h"
#include "cad/CadTransientGraphics.h"

using Primitive = CadTransientGraphics::Primitive;

namespace {
AcEdInputPointManager* manager() { return curDoc()->inputPointManager(); }
const std::vector<Primitive>& drawn() { return manager()->transientGraphics().primitives(); }

std::wstring num(double v) {
  wchar_t b[32];
  swprintf(b, 32, L"%g", std::round(v * 1e6) / 1e6 + 0.0);
  return b;
}
std::wstring xy(const AcGePoint3d& p) { return num(p.x) + L"," + num(p.y); }

// The box around every point drawn.
AcDbExtents drawnBox() {
  AcDbExtents e;
  for (const auto& p : drawn())
    for (const auto& q : p.points) e.addPoint(q);
  return e;
}

// Calls the monitor once with the cursor at `at`, as the host does when the mouse moves.
Acad::ErrorStatus moveTo(AcEdInputPointMonitor& m, const AcGePoint3d& at) {
  manager()->addPointMonitor(&m);
  manager()->cursorMoved(at, AcGePoint3d());
  manager()->removePointMonitor(&m);
  return manager()->lastAnswers().empty() ? Acad::eOk : manager()->lastAnswers()[0];
}
}  // namespace

class PlacementMonitorTest : public SharedkitTest {};

TEST_F(PlacementMonitorTest, TableMonitorShowsTheGridBetweenTheFirstCornerAndTheCursor) {
  CSmartTable t;
  t.m_nRows = 2;
  t.m_nCols = 2;
  ASSERT_TRUE(t.SetCellText(0, 0, L"不画"));
  CDrawTablePointMonitor m(AcGePoint3d(40, 10, 0), t);
  // The cursor below and left of the first corner: the corners are sorted.
  EXPECT_EQ(moveTo(m, AcGePoint3d(0, 30, 0)), Acad::eOk);
  EXPECT_EQ(xy(m.GetTable().m_ptLowerLeft), L"0,10");
  EXPECT_EQ(xy(m.GetTable().m_ptUpperRight), L"40,30");
  ASSERT_EQ(drawn().size(), 12u) << "edges only, no text";
  for (const auto& p : drawn()) {
    EXPECT_EQ(p.kind, Primitive::kPolyline);
    EXPECT_EQ(p.color, 256) << "the drawing's current colour: by layer";
    EXPECT_EQ(p.layer, db->clayer());
  }
  AcDbExtents box = drawnBox();
  EXPECT_EQ(xy(box.minPoint()) + L" " + xy(box.maxPoint()), L"0,10 40,30");
  EXPECT_EQ(xy(drawn()[0].points[0]) + L"-" + xy(drawn()[0].points[1]), L"0,20-0,30");
  // Nothing entered the drawing.
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  EXPECT_TRUE(ms->entityIds().empty());
}

// The block's preview follows the cursor with the block's own base point on the picked one: scale
// 1 when the cursor is half the block's diagonal from the base point, 0.001 at the base point, 1
// for a block without extent; in rotation mode the block turns to the cursor and keeps the scale
// it was given.
TEST_F(PlacementMonitorTest, BlockMonitorScalesAndTurnsTheReferenceByTheCursor) {
  AcDbObjectId box = makeBox(L"箱", 6, 8);  // diagonal 10
  AcDbObjectId dot = makeBlock(L"点", {new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0))});
  // The same box with its base point in its middle.
  AcDbObjectId centred = cadtest::makeBlock(*db, L"中箱",
                                            {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(6, 8, 0)),
                                             new AcDbLine(AcGePoint3d(6, 0, 0), AcGePoint3d(0, 8, 0))},
                                            AcGePoint3d(3, 4, 0));
  struct Case {
    const char* name;
    AcDbObjectId block;
    bool rotationMode, mirrorX;
    AcGePoint3d cursor;
    double scale, rotation;
    const wchar_t* box;  // what was drawn
  } cases[] = {
      {"half the diagonal away", box, false, false, {105, 0, 0}, 1, 0, L"100,0 106,8"},
      {"a whole diagonal away", box, false, false, {100, -10, 0}, 2, 0, L"100,0 112,16"},
      {"at the base point", box, false, false, {100, 0, 0}, 0.001, 0, L"100,0 100.006,0.008"},
      {"mirrored in ZX", box, false, true, {105, 0, 0}, 1, 0, L"100,-8 106,0"},
      {"no extent to measure", dot, false, false, {150, 0, 0}, 1, 0, L"101,1 101,1"},
      {"its base point on the base point", centred, false, false, {105, 0, 0}, 1, 0, L"97,-4 103,4"},
      {"turned to the cursor above", box, true, false, {100, 5, 0}, 0.5, M_PI / 2, L"96,0 100,3"},
      {"turned to the cursor left", box, true, false, {90, 0, 0}, 0.5, M_PI, L"97,-4 100,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawBlkRefPointMonitor m;
    m.m_blkTblRcdId = c.block;
    m.m_ptBase = AcGePoint3d(100, 0, 0);
    m.m_bMirrorX = c.mirrorX;
    m.m_bRotationMode = c.rotationMode;
    if (c.rotationMode) m.m_dXScale = m.m_dYScale = 0.5;
    EXPECT_EQ(moveTo(m, c.cursor), Acad::eOk);
    EXPECT_NEAR(m.m_dXScale, c.scale, 1e-9);
    EXPECT_NEAR(m.m_dYScale, c.scale, 1e-9);
    EXPECT_NEAR(m.m_dRotation, c.rotation, 1e-9);
    EXPECT_FALSE(drawn().empty());
    AcDbExtents e = drawnBox();
    EXPECT_EQ(xy(e.minPoint()) + L" " + xy(e.maxPoint()), c.box);
  }
  // Nothing entered the drawing.
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  EXPECT_TRUE(ms->entityIds().empty());
}

TEST_F(PlacementMonitorTest, BlockMonitorWithoutABlockDrawsNothing) {
  AcDbObjectId gone = makeBox(L"废", 1, 1);
  {
    AcDbObjectPointer<AcDbBlockTableRecord> g(gone, AcDb::kForWrite);
    ASSERT_EQ(g->erase(), Acad::eOk);
  }
  CDrawBlkRefPointMonitor none;
  EXPECT_EQ(moveTo(none, AcGePoint3d(5, 5, 0)), Acad::eOk);
  EXPECT_TRUE(drawn().empty());
  // A definition that is gone: no reference can be made, the host hears status 3.
  CDrawBlkRefPointMonitor erased;
  erased.m_blkTblRcdId = gone;
  EXPECT_EQ(moveTo(erased, AcGePoint3d(5, 5, 0)), Acad::eInvalidInput);
  EXPECT_EQ((int)Acad::eInvalidInput, 3);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(PlacementMonitorTest, GuardKeepsTheMonitorForItsScopeInItsDocument) {
  CDrawBlkRefPointMonitor m;
  AcApDocument* first = curDoc();
  {
    CInputPointMonitorGuard guard(&m);
    EXPECT_EQ(manager()->numPointMonitors(), 1);
  }
  EXPECT_EQ(manager()->numPointMonitors(), 0);
  {
    CInputPointMonitorGuard guard(&m);
    // Another drawing becomes current while the prompt waits: the monitor still leaves the
    // document it was added to.
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    ASSERT_NE(curDoc(), first);
  }
  EXPECT_EQ(first->inputPointManager()->numPointMonitors(), 0);
  {
    CInputPointMonitorGuard guard(&m);
    acDocManager->closeDocument(curDoc());  // closed with the monitor in it
  }
}
