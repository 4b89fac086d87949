// The editor helpers against the host's paths that are easy to miss: a command still running,
// paper space, entities picked at a point.
#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "DwgkitFixture.h"
#include "MoxSSGet.h"

using namespace AcUiUtils;

namespace {
// The command function stores EndCommand's return value here, so the test can check it after the
// script has finished. It stays 0 if ENDER never runs.
int g_endResult = 0;
// Registered below as the body of ENDER, so EndCommand is called while a command of its own is
// still running.
void endFromInside() { g_endResult = EndCommand(); }
// Starts and ends of commands, in order.
struct StartsAndEnds : AcEditorReactor {
  // Each start and end is pushed in arrival order with a "start " or "end " prefix, and the test
  // compares the whole list at once.
  std::vector<std::wstring> events;
  // The reactor is added on construction and removed on destruction, so events holds only what
  // happens while the local object lives.
  StartsAndEnds() { acedEditor->addReactor(this); }
  ~StartsAndEnds() override { acedEditor->removeReactor(this); }
  void commandWillStart(const ACHAR* c) override { events.push_back(std::wstring(L"start ") + c); }
  void commandEnded(const ACHAR* c) override { events.push_back(std::wstring(L"end ") + c); }
};
}  // namespace

TEST_F(DwgkitTest, EndCommandInsideACommandDoesNotRunTheNextLine) {
  acedRegCmds()->addCommand(L"T", L"ENDER", L"ENDER", ACRX_CMD::kMODAL, endFromInside);
  StartsAndEnds log;
  // ENDER ends itself, and then the next line must still run as a separate -LAYER command whose M
  // option makes the named layer current. The blank line ends the LAYER prompt.
  script(L"ENDER\n-LAYER M 外层\n\n");
  EXPECT_EQ(g_endResult, RTNORM);
  // The order shows that ENDER ended before LAYER started, so LAYER did not run nested inside
  // ENDER.
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start ENDER", L"end ENDER", L"start LAYER", L"end LAYER"}));
  EXPECT_EQ(GetCADStrVar(L"CLAYER"), CString(L"外层")) << "the line after ran as a command of its own";
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 0);
  // Removing the group keeps ENDER out of later tests that share the host.
  acedRegCmds()->removeGroup(L"T");
}

TEST_F(DwgkitTest, TheCurrentSpaceIsPaperSpaceWithoutTiles) {
  // TILEMODE 0 makes paper space current. It is set back to 1 at the end, which model space must
  // then follow.
  SetCADVar(L"TILEMODE", 0);
  EXPECT_EQ(AcDbUtils::GetCurrentSpaceBlockId(db), db->paperSpaceId());
  // The record is only read, and it is closed before AddToCurrentSpace runs.
  AcDbBlockTableRecord* rec = AcDbUtils::OpenCurrentSpaceBlock(AcDb::kForRead, db);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->objectId(), db->paperSpaceId());
  rec->close();
  auto* point = new AcDbPoint(AcGePoint3d(1, 2, 0));
  ASSERT_EQ(AcDbUtils::AddToCurrentSpace(point), Acad::eOk);
  EXPECT_EQ(point->ownerId(), db->paperSpaceId());
  // The point is still open after it is added, and closing it is left to the caller.
  point->close();
  // Append always goes to model space.
  auto* inModel = new AcDbPoint();
  AcDbObjectId id;
  ASSERT_EQ(AcDbUtils::Append(inModel, id), Acad::eOk);
  EXPECT_EQ(inModel->ownerId(), db->modelSpaceId());
  inModel->close();
  SetCADVar(L"TILEMODE", 1);
  EXPECT_EQ(AcDbUtils::GetCurrentSpaceBlockId(db), db->modelSpaceId());
}

TEST_F(DwgkitTest, AnEntityPickedAtAPointGivesTheSegmentPicked) {
  auto* pl = new AcDbPolyline();
  pl->addVertexAt(0, AcGePoint2d(0, 0));
  pl->addVertexAt(1, AcGePoint2d(10, 0));
  pl->addVertexAt(2, AcGePoint2d(10, 10));
  AcDbObjectId id = add(pl);
  CMoxSSGet s;
  // (10.5, 6) lies 0.5 to the right of the segment from (10,0) to (10,10), which gives marker 2.
  // Below, (4, -0.5) lies 0.5 under the first segment, which gives marker 1.
  ASSERT_EQ(s.PointSelect(AcGePoint3d(10.5, 6, 0)), RTNORM);
  int marker = -1;
  EXPECT_TRUE(s.SubEntMarkerAt(0, id, marker));
  EXPECT_EQ(marker, 2);
  ASSERT_EQ(s.PointSelect(AcGePoint3d(4, -0.5, 0)), RTNORM);
  EXPECT_TRUE(s.SubEntMarkerAt(0, id, marker));
  EXPECT_EQ(marker, 1);
  // There is only one selected member, so index 1 gives false.
  EXPECT_FALSE(s.SubEntMarkerAt(1, id, marker)) << "no second member";
}
