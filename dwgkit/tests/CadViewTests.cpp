#include <cmath>
#include <type_traits>

#include "AcUiUtils.h"
#include "CCadView.h"
#include "CIntVarOverride.h"
#include "DwgkitFixture.h"
#include "FixmeExpectations.h"
#include "cad/CadView.h"

using namespace AcUiUtils;

namespace {
const CadView& hostView() { return CadHost::instance().variables().view(); }

// The start view: centre (210, 148.5), height 297, width 528 on the 16:9 screen.
void expectStartView(const char* what) {
  // Only centre and height are compared; the width 528 is 297 × 16 / 9.
  EXPECT_NEAR(hostView().center().x, 210, 1e-9) << what;
  EXPECT_NEAR(hostView().center().y, 148.5, 1e-9) << what;
  EXPECT_NEAR(hostView().height(), 297, 1e-9) << what;
}

// Its width of 10 is far narrower than its height of 80 on a 16:9 screen. The restore test shows
// the saved view reporting 80 × 16 / 9 instead, while twist 0.7 is what a restore must carry back.
AcDbViewTableRecord twistedView() {
  AcDbViewTableRecord v;
  v.setCenterPoint(AcGePoint2d(30, -20));
  v.setHeight(80);
  v.setWidth(10);
  v.setViewTwist(0.7);
  v.setTarget(AcGePoint3d(5, 6, 0));
  return v;
}
}  // namespace

static_assert(!std::is_copy_constructible_v<CCadView> && !std::is_copy_assignable_v<CCadView>,
              "a copy would put the saved view back a second time");

// For the off-centre 40 by 20 windows, the spare half sizes are the view's halves less the
// window's: 264 − 20 = 244 and 148.5 − 10 = 138.5. A window centred at x 450 lies 240 from 210 and
// is kept; one centred at 460 lies 250 away and zooms. A window exactly the view's size at its
// centre is kept as well.
TEST_F(DwgkitTest, ZoomsOnlyToARegionThatDoesNotFitUnlessForced) {
  struct Case {
    const char* what;
    AcGePoint2d a, b;
    int force;
    bool zooms;
  };
  // Spare half sizes around the centre (210, 148.5): 244 across, 138.5 up and down.
  const Case cases[] = {
      {"small window inside", {200, 140}, {220, 160}, 0, false},
      {"small window inside, forced", {200, 140}, {220, 160}, 1, true},
      {"off centre within the spare width", {430, 100}, {470, 120}, 0, false},
      {"off centre beyond the spare width", {440, 100}, {480, 120}, 0, true},
      {"off centre beyond the spare height", {200, 290}, {220, 300}, 0, true},
      {"taller than the view", {200, -200}, {210, 400}, 0, true},
      {"wider than the view", {-400, 140}, {700, 150}, 0, true},
      {"the whole view", {-54, 0}, {474, 297}, 0, false},
  };
  for (const Case& c : cases) {
    // Each case runs as two 2D corners, as 3D corners at z 7 and −3, and as the box they span. All
    // three constructors must agree, and z must not matter.
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(std::string(c.what) + (form == 0 ? " (2D)" : form == 1 ? " (3D)" : " (extents)"));
      CadHost::instance().variables().view().reset();
      {
        AcGePoint3d a(c.a.x, c.a.y, 7), b(c.b.x, c.b.y, -3);
        // Each CCadView lives only for its if statement and is destroyed at once. With no restore
        // flag, its zoom stays behind to be checked.
        if (form == 0) CCadView v(c.a, c.b, c.force);
        if (form == 1) CCadView v(a, b, c.force);
        if (form == 2)
          CCadView v(AcDbExtents(AcGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), -3),
                                 AcGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), 7)),
                     c.force);
      }
      if (!c.zooms) {
        expectStartView("kept");
        continue;
      }
      double w = std::fabs(c.b.x - c.a.x), h = std::fabs(c.b.y - c.a.y);
      EXPECT_NEAR(hostView().center().x, (c.a.x + c.b.x) / 2, 1e-9);
      EXPECT_NEAR(hostView().center().y, (c.a.y + c.b.y) / 2, 1e-9);
      // A window is fitted by the larger of its height and the height its width needs on a 16:9
      // screen. The "wider than the view" window is 1100 by 10, so 1100 × 9 / 16 = 618.75 wins.
      EXPECT_NEAR(hostView().height(), std::max(h, w * 9 / 16), 1e-9);
    }
  }
}

TEST_F(DwgkitTest, RestoreFlagPutsTheSavedTwistedViewBack) {
  AcDbViewTableRecord start = twistedView();
  ASSERT_EQ(acedSetCurrentView(&start, nullptr), Acad::eOk);
  AcDbViewTableRecord before;
  hostView().get(before);
  for (int restore = 0; restore < 2; ++restore) {
    SCOPED_TRACE(restore ? "restoring" : "not restoring");
    ASSERT_EQ(acedSetCurrentView(&start, nullptr), Acad::eOk);
    {
      CCadView v(AcGePoint2d(1000, 1000), AcGePoint2d(1010, 1004), 0, restore);
      EXPECT_NEAR(v.SavedView().viewTwist(), 0.7, 1e-12);
      EXPECT_NEAR(v.SavedView().height(), 80, 1e-9);
      // The saved width follows the height and the screen ratio, not the record's own width of 10.
      EXPECT_NEAR(v.SavedView().width(), 80 * 16.0 / 9, 1e-9);
      EXPECT_NEAR(v.SavedView().centerPoint().x, 30, 1e-9);
      EXPECT_NEAR(v.SavedView().centerPoint().y, -20, 1e-9);
      EXPECT_NEAR(hostView().center().x, 1005, 1e-9) << "zoomed";
      EXPECT_EQ(hostView().twist(), 0) << "the window is a plan view";
    }
    AcDbViewTableRecord after;
    hostView().get(after);
    if (!restore) {
      EXPECT_NEAR(after.centerPoint().x, 1005, 1e-9);
      continue;
    }
    EXPECT_NEAR(after.centerPoint().x, before.centerPoint().x, 1e-9);
    EXPECT_NEAR(after.centerPoint().y, before.centerPoint().y, 1e-9);
    EXPECT_NEAR(after.height(), before.height(), 1e-9);
    EXPECT_NEAR(after.viewTwist(), before.viewTwist(), 1e-12);
    EXPECT_TRUE(after.target().isEqualTo(before.target()));
    EXPECT_TRUE(after.viewDirection().isEqualTo(before.viewDirection()));
  }
  // A view record as the region, restored afterwards.
  {
    CCadView v(twistedView(), 1, 1);
    EXPECT_NEAR(hostView().twist(), 0.7, 1e-12);
    EXPECT_NEAR(hostView().center().x, 30, 1e-9);
  }
  // The loop's last pass already restored the twisted view, so the view put back here also has
  // centre x 30.
  EXPECT_NEAR(hostView().center().x, 30, 1e-9);
}

TEST_F(DwgkitTest, EntitiesGiveTheirWindowAndNothingReadableLeavesTheView) {
  AcDbObjectId a = add(new AcDbLine(AcGePoint3d(1000, 0, 0), AcGePoint3d(1100, 10, 0)));
  AcDbObjectId b = add(new AcDbCircle(AcGePoint3d(1200, 50, 5), AcGeVector3d::kZAxis, 10));
  AcDbObjectId gone = add(new AcDbLine(AcGePoint3d(-5000, 0, 0), AcGePoint3d(-4000, 0, 0)));
  {
    AcDbObjectPointer<AcDbEntity> e(gone, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->erase();
  }
  // Nothing to read: an empty array (forced: the saved view again), erased or null ids, an empty box.
  AcDbObjectIdArray none, unreadable;
  unreadable.append(gone);
  unreadable.append(AcDbObjectId());
  { CCadView v(none, 1); }
  expectStartView("empty array");
  { CCadView v(unreadable, 1); }
  expectStartView("unreadable entities");
  { CCadView v(AcDbExtents(), 1); }
  expectStartView("empty extents");
  // The union of what can be read; the erased line is left out.
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(gone);
  ids.append(b);
  { CCadView v(ids); }
  // The line spans x 1000 to 1100 and y 0 to 10; the circle spans x 1190 to 1210 and y 40 to 60.
  // Their union is 210 by 60, centred at (1105, 30), and 210 × 9 / 16 = 118.125 exceeds 60.
  EXPECT_NEAR(hostView().center().x, 1105, 1e-9);
  EXPECT_NEAR(hostView().center().y, 30, 1e-9);
  EXPECT_NEAR(hostView().height(), 210 * 9 / 16.0, 1e-9) << "fitted by its width";
}

TEST_F(DwgkitTest, IntVarOverrideSetsForItsLifetime) {
  struct Case {
    const char* what;
    int start, wanted, during;
  } cases[] = {
      {"another value", 3, 10, 10},
      {"the same value", 3, 3, 3},
      {"narrowed to 16 bits", 3, 70000, (short)70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetCADVar(L"PICKBOX", c.start), RTNORM);
    {
      CIntVarOverride o(L"PICKBOX", c.wanted);
      EXPECT_EQ(o.OldValue(), c.start);
      EXPECT_EQ(GetCADIntVar(L"PICKBOX"), c.during);
      // Changed meanwhile: put back only when the override itself changed it.
      SetCADVar(L"PICKBOX", 42);
    }
    // With start and wanted both 3, the override changed nothing, so the 42 set meanwhile stays.
    // Otherwise the start value is written back over it.
    EXPECT_EQ(GetCADIntVar(L"PICKBOX"), c.start == c.wanted ? 42 : c.start);
  }
}

TEST_F(DwgkitTest, IntVarOverridePutsBackOnlyWhatItRead) {
  // A real variable is not read as an integer: set for the lifetime, never "restored" to -1.
  ASSERT_EQ(SetCADVar(L"THICKNESS", 2.5), RTNORM);
  {
    CIntVarOverride o(L"THICKNESS", 5);
    // The real value cannot be read as an integer, so OldValue reports -1 and nothing is written
    // back on destruction; the 5 remains.
    EXPECT_EQ(o.OldValue(), -1);
    EXPECT_EQ(GetCADDblVar(L"THICKNESS"), 5);
  }
  EXPECT_EQ(GetCADDblVar(L"THICKNESS"), 5);
  // A variable the host does not know: nothing to read, nothing put back.
  ktntest::ScopedFixmeExpectation unknown(L"system variable NOSUCHVAR");
  { CIntVarOverride o(L"NOSUCHVAR", 1); }
}
