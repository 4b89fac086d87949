// Window and crossing selection on the entities as they are drawn, within the current view.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbUcs.h"
#include "cad/CadView.h"

using namespace cadtest;

namespace {

// What acedSSGet selects with a mode and two corners (or a point list in a).
std::vector<AcDbObjectId> ssget(const wchar_t* mode, const AcGePoint3d& a, const AcGePoint3d& b) {
  // Any result other than RTNORM, including a selection that finds nothing, gives an empty list.
  // Callers treat a failed selection and an empty one the same. The set is freed after its members
  // are copied out.
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  ads_name ss;
  if (acedSSGet(mode, p, q, nullptr, ss) != RTNORM) return {};
  std::vector<AcDbObjectId> out = selectionMembers(ss);
  acedSSFree(ss);
  return out;
}

std::vector<AcDbObjectId> ssgetPolygon(const wchar_t* mode, const std::vector<AcGePoint3d>& pts) {
  resbuf* list = nullptr;
  // `tail` points at the link the next node goes into, so points are appended in order without
  // walking the chain.
  resbuf** tail = &list;
  for (const auto& p : pts) {
    *tail = acutNewRb(RT3DPOINT);
    (*tail)->resval.rpoint[0] = p.x;
    (*tail)->resval.rpoint[1] = p.y;
    (*tail)->resval.rpoint[2] = p.z;
    tail = &(*tail)->rbnext;
  }
  ads_name ss;
  std::vector<AcDbObjectId> out;
  // The chain goes in as the first point argument. It is released whether or not the selection
  // succeeds.
  if (acedSSGet(mode, list, nullptr, nullptr, ss) == RTNORM) {
    out = selectionMembers(ss);
    acedSSFree(ss);
  }
  acutRelRb(list);
  return out;
}

bool holds(const std::vector<AcDbObjectId>& ids, const AcDbObjectId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each pair is a vertex and the bulge of the segment that starts there. For example, {(0,0),1}
// then (10,0) gives a half circle about (5,0) of radius 5, bulging down to (5,-5).
AcDbPolyline* polyline(std::vector<std::pair<AcGePoint2d, double>> vertices, bool closed = false) {
  auto* pl = new AcDbPolyline();
  for (unsigned k = 0; k < vertices.size(); ++k) pl->addVertexAt(k, vertices[k].first, vertices[k].second);
  pl->setClosed(closed);
  return pl;
}

// Writes all three flags at once, so every call also clears the two it is not asked to set. A
// failed ASSERT returns only from this helper.
void setLayerState(const wchar_t* name, bool off, bool frozen, bool locked) {
  AcDbLayerTablePointer t(acdbHostApplicationServices()->workingDatabase(), AcDb::kForRead);
  AcDbObjectId id;
  ASSERT_EQ(t->getAt(name, id), Acad::eOk);
  AcDbLayerTableRecordPointer r(id, AcDb::kForWrite);
  r->setIsOff(off);
  r->setIsFrozen(frozen);
  r->setIsLocked(locked);
}
}  // namespace

class SelectionWindowTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    // The view shows x from about -177.8 to 177.8 and y from -100 to 100.
    ASSERT_EQ(view().showWindow(AcGePoint2d(-100, -100), AcGePoint2d(100, 100)), Acad::eOk);
  }
  static CadView& view() { return CadHost::instance().variables().view(); }
  // Does nothing if the entity will not open for write, so erasing an id twice is harmless.
  void erase(const AcDbObjectId& id) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    if (e.openStatus() == Acad::eOk) e->erase();
  }
  // Whether "W" and "C" with these corners select the entity.
  void expectWindows(const char* what, const AcDbObjectId& id, const AcGePoint3d& a, const AcGePoint3d& b,
                     bool byWindow, bool byCrossing) {
    // Only the expected answer is compared, so a wrong selection shows up under the label of the
    // mode that made it.
    EXPECT_EQ(holds(ssget(L"W", a, b), id), byWindow) << what << ": W";
    EXPECT_EQ(holds(ssget(L"C", a, b), id), byCrossing) << what << ": C";
    // The international forms and the corners given the other way round choose the same.
    EXPECT_EQ(holds(ssget(L"_W", b, a), id), byWindow) << what << ": _W";
    EXPECT_EQ(holds(ssget(L"_C", b, a), id), byCrossing) << what << ": _C";
  }
};

// Each case adds one entity, checks its windows and erases it again, so no earlier entity can
// answer a later case's windows.
TEST_F(SelectionWindowTest, CrossingAndWindowTestTheDrawnGeometryNotTheBoxes) {
  struct Window {
    const char* what;
    AcGePoint3d a, b;
    bool byWindow, byCrossing;
  };
  struct Case {
    const char* entity;
    std::function<AcDbObjectId(AcDbDatabase&)> make;
    std::vector<Window> windows;
  };
  Case cases[] = {
      {"circle",
       [](AcDbDatabase& d) { return add(d, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10)); },
       {{"only its box reaches the window", {8, 8, 0}, {12, 12, 0}, false, false},
        {"its curve crosses the window", {6, 6, 0}, {12, 12, 0}, false, true},
        {"the window inside the circle", {-2, -2, 0}, {2, 2, 0}, false, false},
        {"touched at one point", {10, -1, 0}, {12, 1, 0}, false, true},
        {"wholly inside the window", {-10, -10, 0}, {10, 10, 0}, true, true}}},
      {"diagonal line",
       [](AcDbDatabase& d) { return add(d, new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(10, 0, 0))); },
       {{"the window at its box's corner, off the line", {6, 6, 0}, {12, 12, 0}, false, false},
        {"the window across it", {4, 4, 0}, {12, 12, 0}, false, true}}},
      {"arc over the top",
       [](AcDbDatabase& d) { return add(d, new AcDbArc(AcGePoint3d(0, 0, 0), 10, M_PI / 4, 3 * M_PI / 4)); },
       {{"around it", {-8, 6, 0}, {8, 11, 0}, true, true},
        {"its ends inside, its bulge above", {-8, 6, 0}, {8, 9.9, 0}, false, true},
        {"across its top", {-3, 8, 0}, {3, 12, 0}, false, true},
        {"below it, inside its chord", {-3, 7.2, 0}, {3, 7.5, 0}, false, false}}},
      {"polyline with a bulge",
       [](AcDbDatabase& d) {
         // Its bulge runs from (0,0) to (10,0) and dips to (5,-5), below the box of its vertices.
         // A window from y=-1 misses the bulge's lowest part; one from y=-6 holds it all.
         return add(d, polyline({{{0, 0}, 1}, {{10, 0}, 0}, {{10, 10}, 0}}));
       },
       {{"the bulge below the window", {-1, -1, 0}, {11, 11, 0}, false, true},
        {"the bulge inside", {-1, -6, 0}, {11, 11, 0}, true, true},
        {"at the bulge's lowest point", {4, -6, 0}, {6, -4, 0}, false, true},
        {"inside the half circle, off its curve", {3, -3, 0}, {7, -1, 0}, false, false}}},
      {"polyline with widths, taken by its centre line",
       [](AcDbDatabase& d) {
         auto* pl = new AcDbPolyline();
         // Start and end widths of 8 are set, but the windows test only the centre line at y=0.
         // The window from y=1 to y=3 lies on the width alone and selects nothing.
         pl->addVertexAt(0, AcGePoint2d(30, 0), 0, 8, 8);
         pl->addVertexAt(1, AcGePoint2d(50, 0), 0, 8, 8);
         return add(d, pl);
       },
       {{"on its width, off its centre line", {35, 1, 0}, {45, 3, 0}, false, false},
        {"around its centre line", {29, -1, 0}, {51, 1, 0}, true, true}}},
      {"ellipse",
       [](AcDbDatabase& d) {
         // Semi-axes are 20 along x and 10 along y, with a box from x 40 to 80 and y -50 to -30.
         // At x=75 the curve is at y≈-33.4. A window whose lower edge is -32 misses it; one from
         // -35 reaches it.
         return add(d, new AcDbEllipse(AcGePoint3d(60, -40, 0), AcGeVector3d::kZAxis, AcGeVector3d(20, 0, 0), 0.5));
       },
       {{"only its box", {75, -32, 0}, {80, -28, 0}, false, false},
        {"its curve", {75, -35, 0}, {80, -28, 0}, false, true}}},
      {"spline",
       [](AcDbDatabase& d) {
         AcGePoint3dArray ctrl;
         for (auto p :
              {AcGePoint3d(-80, 60, 0), AcGePoint3d(-70, 80, 0), AcGePoint3d(-60, 80, 0), AcGePoint3d(-50, 60, 0)})
           ctrl.append(p);
         AcGeDoubleArray knots;
         // Four equal knots at each end make a single cubic Bezier. Its highest point, at the
         // middle parameter, is 0.125·60+0.375·80+0.375·80+0.125·60 = 75. A window from y=76
         // misses it; one from 74 crosses it.
         for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
         return add(d, new AcDbSpline(3, false, false, false, ctrl, knots, AcGeDoubleArray()));
       },
       {{"between its control points and its curve", {-70, 76, 0}, {-60, 85, 0}, false, false},
        {"its highest point", {-70, 74, 0}, {-60, 85, 0}, false, true}}},
      {"point",
       [](AcDbDatabase& d) { return add(d, new AcDbPoint(AcGePoint3d(60, 60, 0))); },
       {{"around it", {55, 55, 0}, {65, 65, 0}, true, true}, {"beside it", {61, 61, 0}, {65, 65, 0}, false, false}}},
      {"text turned a quarter",
       [](AcDbDatabase& d) {
         // Its box: x from -60 to -50, y from -50 to -26.
         return add(d, new AcDbText(AcGePoint3d(-50, -50, 0), L"ABCD", AcDbObjectId(), 10, M_PI / 2));
       },
       {{"a window inside its box", {-58, -45, 0}, {-52, -40, 0}, false, true},
        {"around its box", {-61, -51, 0}, {-49, -25, 0}, true, true},
        {"beside its box", {-49, -45, 0}, {-45, -40, 0}, false, false}}},
      {"hatch bounded by a circular edge",
       [](AcDbDatabase& d) {
         auto* h = new AcDbHatch();
         AcDbHatch::Edge ring;
         ring.type = AcDbHatch::kCirArc;
         ring.center = AcGePoint2d(-60, 20);
         ring.radius = 10;
         ring.startAngle = 0;
         ring.endAngle = 2 * M_PI;
         // The edge is a full circle of radius 10 about (-60,20). Its box corner (-50,30) is off
         // the curve, whose nearest point there is about (-52.9,27.1). Only the window reaching
         // down to (-54,24) holds that point.
         h->appendLoop(AcDbHatch::kExternal, std::vector<AcDbHatch::Edge>{ring});
         return add(d, h);
       },
       {{"only its box", {-52, 28, 0}, {-48, 32, 0}, false, false},
        {"across its edge", {-54, 24, 0}, {-48, 32, 0}, false, true},
        {"around it", {-71, 9, 0}, {-49, 31, 0}, true, true}}},
      {"hatch",
       [](AcDbDatabase& d) {
         auto* h = new AcDbHatch();
         AcGePoint2dArray v;
         for (auto p : {AcGePoint2d(-90, -90), AcGePoint2d(-80, -90), AcGePoint2d(-80, -80), AcGePoint2d(-90, -80)})
           v.append(p);
         // A square loop from -90 to -80. A window wholly inside the filled area crosses no
         // boundary and selects nothing, so the fill itself does not count.
         h->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, v, AcGeDoubleArray());
         return add(d, h);
       },
       {{"inside its boundary", {-87, -87, 0}, {-83, -83, 0}, false, false},
        {"across its boundary", {-82, -87, 0}, {-78, -83, 0}, false, true},
        {"around it", {-91, -91, 0}, {-79, -79, 0}, true, true}}},
  };
  for (const auto& c : cases) {
    AcDbObjectId id = c.make(*db);
    ASSERT_TRUE(id.isValid()) << c.entity;
    for (const auto& w : c.windows)
      expectWindows((std::string(c.entity) + ", " + w.what).c_str(), id, w.a, w.b, w.byWindow, w.byCrossing);
    erase(id);
  }
}

TEST_F(SelectionWindowTest, ReferencesAndDimensionsAreTestedByWhatDrawsThem) {
  // A block of one line (0,0)-(2,0) and one circle around (5,0), placed at (20,20) turned 45
  // degrees and ten times larger: the line runs to about (34.1,34.1).
  AcDbObjectId blk = makeBlock(*db, L"BLK", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0))});
  // The line (0,0)-(2,0), scaled by 10 and turned 45 degrees about (20,20), runs to about
  // (34.1,34.1). The window (30,20)-(34,24) lies under that diagonal, inside the reference's box.
  auto* ref = new AcDbBlockReference(AcGePoint3d(20, 20, 0), blk);
  ref->setRotation(M_PI / 4);
  ref->setScaleFactors(AcGeVector3d(10, 10, 10));
  AcDbObjectId turned = add(*db, ref);
  expectWindows("turned reference, inside its box off the line", turned, {30, 20, 0}, {34, 24, 0}, false, false);
  expectWindows("turned reference, across the line", turned, {25, 25, 0}, {28, 28, 0}, false, true);
  expectWindows("turned reference, around it", turned, {19, 19, 0}, {35, 35, 0}, true, true);
  erase(turned);

  // A unit circle scaled 10 by 5: an ellipse around (-40,40), whose chords must follow it.
  AcDbObjectId circleBlock = makeBlock(*db, L"RING", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1)});
  auto* stretched = new AcDbBlockReference(AcGePoint3d(-40, 40, 0), circleBlock);
  // A unit circle scaled (10,5) is an ellipse about (-40,40). At x=-33 its top is at y≈43.6, under
  // a window from y=44. At x=-35 it is at y≈44.3, inside the window from 44 to 46.
  stretched->setScaleFactors(AcGeVector3d(10, 5, 1));
  AcDbObjectId oval = add(*db, stretched);
  expectWindows("stretched circle, off its curve", oval, {-33, 44, 0}, {-30, 45, 0}, false, false);
  expectWindows("stretched circle, on its curve", oval, {-35, 44, 0}, {-33, 46, 0}, false, true);
  erase(oval);

  // An attribute far from the block's contents selects its reference.
  auto* withAtt = new AcDbBlockReference(AcGePoint3d(100, 0, 0), blk);
  auto* att = new AcDbAttribute();
  att->setPosition(AcGePoint3d(100, 50, 0));
  att->setHeight(5);
  att->setTextString(L"门");
  att->setTag(L"NAME");
  AcDbObjectId tagged = add(*db, withAtt);
  {
    AcDbObjectPointer<AcDbBlockReference> r(tagged, AcDb::kForWrite);
    // Once appended, the attribute belongs to the reference, and it is closed. The windows then
    // select the reference by text at (100,50), far from the block's line at (100,0)-(102,0).
    ASSERT_EQ(r->appendAttribute(att), Acad::eOk);
    att->close();
  }
  expectWindows("reference by its attribute", tagged, {99, 49, 0}, {103, 52, 0}, false, true);
  expectWindows("reference with its attribute", tagged, {98, -1, 0}, {106, 56, 0}, true, true);
  erase(tagged);

  // A block that holds two references to itself is drawn once, not without end.
  AcDbObjectId self = makeBlock(*db, L"SELF", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  {
    AcDbBlockTableRecordPointer b(self, AcDb::kForWrite);
    for (double x : {2.0, 4.0}) {
      auto* inner = new AcDbBlockReference(AcGePoint3d(x, 0, 0), self);
      // Each nested reference is closed after appending. The block then holds its own line and
      // references to itself at x=2 and x=4.
      b->appendAcDbEntity(inner);
      inner->close();
    }
  }
  AcDbObjectId looped = add(*db, new AcDbBlockReference(AcGePoint3d(-100, -50, 0), self));
  // Placed at (-100,-50), the block's own line runs from x=-100 to x=-99 and is crossed. The
  // nested copy at x=2 would draw from -98 to -97, and the window at -97.5 to -97.2 finds nothing
  // there, so the copies are not drawn.
  expectWindows("a block holding itself, its own line", looped, {-100.5, -50.5, 0}, {-99.5, -49.5, 0}, false, true);
  expectWindows("a block holding itself, where its copies would be", looped, {-97.5, -50.5, 0}, {-97.2, -49.5, 0},
                false, false);
  erase(looped);

  // A dimension is drawn by its block; its definition points alone do not select it.
  AcDbObjectId dimBlock = makeBlock(*db, L"*D1", {new AcDbLine(AcGePoint3d(100, -80, 0), AcGePoint3d(120, -80, 0))});
  // The definition points are at y=-60 and the text position at (110,-80). Only the block's line
  // at y=-80 is drawn, so only a window across it selects the dimension.
  auto* dim = new AcDbRotatedDimension(0, AcGePoint3d(100, -60, 0), AcGePoint3d(120, -60, 0), AcGePoint3d(110, -80, 0));
  dim->setDimBlockId(dimBlock);
  AcDbObjectId dimId = add(*db, dim);
  expectWindows("dimension, across its dimension line", dimId, {105, -82, 0}, {110, -78, 0}, false, true);
  expectWindows("dimension, at its definition points only", dimId, {98, -62, 0}, {122, -58, 0}, false, false);
}

TEST_F(SelectionWindowTest, OnlyWhatTheViewShowsCounts) {
  // The view ends near x = 177.8 and y = 100.
  AcDbObjectId halfOut = add(*db, new AcDbLine(AcGePoint3d(150, 0, 0), AcGePoint3d(300, 0, 0)));
  AcDbObjectId outside = add(*db, new AcDbLine(AcGePoint3d(300, 50, 0), AcGePoint3d(400, 50, 0)));
  // Radius 20 about (190,-50): only the arc left of about x=177.8 shows, from x=170. A window from
  // x=172 leaves the visible part between 170 and 172 outside it.
  AcDbObjectId edgeCircle = add(*db, new AcDbCircle(AcGePoint3d(190, -50, 0), AcGeVector3d::kZAxis, 20));
  expectWindows("the part in view inside the window", halfOut, {140, -10, 0}, {400, 10, 0}, true, true);
  expectWindows("the part out of view outside the window too", halfOut, {140, -10, 0}, {200, 10, 0}, true, true);
  expectWindows("the part in view reaching out of the window", halfOut, {140, -10, 0}, {170, 10, 0}, false, true);
  expectWindows("crossed only outside the view", halfOut, {200, -10, 0}, {400, 10, 0}, false, false);
  expectWindows("wholly outside the view", outside, {290, 40, 0}, {410, 60, 0}, false, false);
  expectWindows("a circle cut by the view's edge", edgeCircle, {160, -75, 0}, {250, -25, 0}, true, true);
  expectWindows("a circle's visible part left of the window", edgeCircle, {172, -75, 0}, {250, -25, 0}, false, true);
  // After a ZOOM that shows everything, the same windows see all of them.
  ASSERT_EQ(view().showWindow(AcGePoint2d(-500, -300), AcGePoint2d(500, 300)), Acad::eOk);
  expectWindows("zoomed out, half out no more", halfOut, {140, -10, 0}, {170, 10, 0}, false, true);
  expectWindows("zoomed out, wholly in view", outside, {290, 40, 0}, {410, 60, 0}, true, true);
}

TEST_F(SelectionWindowTest, LayersOffOrFrozenAreNeverSelectedLockedOnesAre) {
  addLayer(*db, L"关");
  addLayer(*db, L"冻");
  addLayer(*db, L"锁");
  auto lineOn = [&](const wchar_t* layer, double y) {
    auto* l = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0));
    l->setLayer(layer);
    return add(*db, l);
  };
  // The lines sit at y=0, 2, 4 and 6, so the window (-1,-1)-(11,7) covers all four. Only
  // visibility decides which are taken.
  AcDbObjectId off = lineOn(L"关", 0), frozen = lineOn(L"冻", 2), locked = lineOn(L"锁", 4), plain = lineOn(L"0", 6);
  setLayerState(L"关", true, false, false);
  setLayerState(L"冻", false, true, false);
  setLayerState(L"锁", false, false, true);
  for (const wchar_t* mode : {L"W", L"C"}) {
    std::vector<AcDbObjectId> got = ssget(mode, {-1, -1, 0}, {11, 7, 0});
    EXPECT_FALSE(holds(got, off));
    EXPECT_FALSE(holds(got, frozen));
    EXPECT_TRUE(holds(got, locked));
    EXPECT_TRUE(holds(got, plain));
  }
  // Nor does a pick choose what is not drawn: below, within reach of the lines that are off and
  // frozen only; then on the locked one.
  struct Pick {
    AcGePoint3d at;
    bool found;
  } picks[] = {{{5, -1, 0}, false}, {{5, 4, 0}, true}};
  for (const auto& p : picks) {
    // Both corners are the same point with a null mode, so the point is picked. The point at y=-1
    // is nearest the line that is off.
    EXPECT_EQ(!ssget(nullptr, p.at, p.at).empty(), p.found) << p.at.y;
  }
  // In a block: an entity on "0" is drawn on the reference's layer, others on their own.
  auto* onFrozen = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  onFrozen->setLayer(L"冻");
  // The second line takes the layer it is made with. The first is on the frozen layer and is not
  // drawn inside the reference.
  AcDbObjectId blk = makeBlock(*db, L"MIXED", {onFrozen, new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(10, 10, 0))});
  auto* ref = new AcDbBlockReference(AcGePoint3d(50, 50, 0), blk);
  // The reference is on the locked layer, so its nested line from layer 0 draws on it and is
  // selectable. Only the line at block y=10, now at y=60, counts.
  ref->setLayer(L"锁");
  AcDbObjectId refId = add(*db, ref);
  expectWindows("the nested line on a frozen layer", refId, {54, 49, 0}, {56, 51, 0}, false, false);
  expectWindows("the nested line on layer 0", refId, {54, 59, 0}, {56, 61, 0}, false, true);
  expectWindows("around both: the frozen one is not drawn", refId, {49, 55, 0}, {61, 61, 0}, true, true);
  // This turns the layer off and, because setLayerState writes all three flags, unlocks it. The
  // reference's layer-0 line is then hidden as well, and nothing of the reference is selected.
  setLayerState(L"锁", true, false, false);  // the reference's own layer off
  expectWindows("the reference's layer off", refId, {49, 49, 0}, {61, 61, 0}, false, false);
}

TEST_F(SelectionWindowTest, PointsAreUcsPointsAndTheWindowIsTheOneOnScreen) {
  // A UCS at (100,0) turned a quarter: UCS x runs along world y, UCS y along world -x.
  AcGeMatrix3d ucs;
  // A UCS point (u,v) is the world point (100-v,u). The line's ends, world (100,10) and (100,20),
  // are UCS (10,0) and (20,0).
  ucs.setCoordSystem(AcGePoint3d(100, 0, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  AcDbObjectId line = add(*db, new AcDbLine(AcGePoint3d(100, 10, 0), AcGePoint3d(100, 20, 0)));
  EXPECT_TRUE(holds(ssget(L"W", {9, -1, 0}, {21, 1, 0}), line)) << "UCS (10,0)-(20,0)";
  // Taken as UCS points, these corners are world (91,99) and (79,101), far from the line.
  EXPECT_FALSE(holds(ssget(L"C", {99, 9, 0}, {101, 21, 0}), line)) << "world points are elsewhere in the UCS";
  // "B": the second corner left of the first on screen makes a crossing window. UCS (16,1) to
  // (14,-1) runs right to left in the UCS but left to right on screen (world x 99 to 101).
  EXPECT_FALSE(holds(ssget(L"B", {16, 1, 0}, {14, -1, 0}), line)) << "a window, which the line crosses";
  EXPECT_TRUE(holds(ssget(L"B", {14, -1, 0}, {16, 1, 0}), line)) << "a crossing window";
}

TEST_F(SelectionWindowTest, ATwistedViewTurnsTheWindowOverTheDrawing) {
  // Turned 45 degrees, the corners (0,0) and (10,0) span a square on screen that stands on its
  // corner over the drawing, (0,0), (5,-5), (10,0), (5,5): (5,-3) lies inside it, (8,4) does not.
  AcDbObjectId below = add(*db, new AcDbPoint(AcGePoint3d(5, -3, 0)));
  AcDbObjectId above = add(*db, new AcDbPoint(AcGePoint3d(8, 4, 0)));
  EXPECT_TRUE(ssget(L"W", {0, 0, 0}, {10, 0, 0}).empty()) << "untwisted: a window of no height";
  AcDbViewTableRecord rec;
  // Reads the current view record and writes it back with only the twist changed, keeping centre
  // and height.
  view().get(rec);
  rec.setViewTwist(M_PI / 4);
  ASSERT_EQ(view().set(rec), Acad::eOk);
  std::vector<AcDbObjectId> got = ssget(L"W", {0, 0, 0}, {10, 0, 0});
  EXPECT_TRUE(holds(got, below));
  EXPECT_FALSE(holds(got, above));
}

TEST_F(SelectionWindowTest, PolygonsAndFencesFollowTheSameRule) {
  AcDbObjectId circle = add(*db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
  // A triangle in the corner of the circle's box, off its curve; then one reaching the curve.
  std::vector<AcGePoint3d> corner = {{8, 8, 0}, {12, 8, 0}, {8, 12, 0}};
  std::vector<AcGePoint3d> reaching = {{6, 6, 0}, {12, 6, 0}, {6, 12, 0}};
  std::vector<AcGePoint3d> around = {{-20, -20, 0}, {20, -20, 0}, {0, 30, 0}};
  EXPECT_FALSE(holds(ssgetPolygon(L"CP", corner), circle));
  EXPECT_TRUE(holds(ssgetPolygon(L"CP", reaching), circle));
  EXPECT_FALSE(holds(ssgetPolygon(L"WP", reaching), circle));
  EXPECT_TRUE(holds(ssgetPolygon(L"WP", around), circle));
  // The fence along x+y=20 passes about 14.1 from the centre, outside radius 10. The fence from
  // (0,0) to (20,0) meets the curve at (10,0).
  EXPECT_FALSE(holds(ssgetPolygon(L"F", {{8, 12, 0}, {12, 8, 0}}), circle)) << "across the box's corner only";
  EXPECT_TRUE(holds(ssgetPolygon(L"F", {{0, 0, 0}, {20, 0, 0}}), circle));
  EXPECT_FALSE(holds(ssgetPolygon(L"F", {{-5, 0, 0}, {5, 0, 0}}), circle)) << "inside, never crossing";
}

TEST_F(SelectionWindowTest, InteractiveWindowsAndTheDirectionOfAWindow) {
  AcDbObjectId circle = add(*db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
  auto previous = [] { return CadHost::instance().selectionSets().previousSelection(); };
  struct Case {
    const char* what;
    const wchar_t* script;
    bool selected;
  } cases[] = {
      {"W and its corners", L"SELECT W -11,-11 11,11 \n", true},
      {"W that the curve leaves", L"SELECT W 6,6 12,12 \n", false},
      {"C", L"SELECT C 6,6 12,12 \n", true},
      {"_C", L"SELECT _C 12,12 6,6 \n", true},
      {"BOX left to right is a window", L"SELECT BOX 6,6 12,12 \n", false},
      {"BOX right to left is a crossing window", L"SELECT BOX 12,12 6,6 \n", true},
      {"a pick on empty space starts a window", L"SELECT -13,-13 13,13 \n", true},
      {"that window from the right is a crossing one", L"SELECT 13,13 5,5 \n", true},
      {"that window from the left is not", L"SELECT 5,-13 13,13 \n", false},
  };
  for (const auto& c : cases) {
    // The previous selection is cleared before each script, so a case shows as selected only if
    // its own SELECT chose the circle.
    CadHost::instance().selectionSets().setPreviousSelection({});
    std::wstring out = script(c.script);
    EXPECT_EQ(holds(previous(), circle), c.selected) << c.what << "\n" << std::string(out.begin(), out.end());
  }
  std::wstring out = script(L"SELECT 13,13 5,5 \n");
  EXPECT_TRUE(contains(out, L"指定对角点")) << "the other corner is asked";
  EXPECT_TRUE(contains(out, L"找到 1 个"));
  // An empty answer for the other corner gives up the window; Esc ends the selection.
  out = script(L"SELECT 13,13 \n\n");
  EXPECT_TRUE(contains(out, L"找到 0 个"));
}

namespace {
// Where a straight line meets a rectangle: clipped to it along its length (Liang-Barsky).
bool lineMeetsBox(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& lo, const AcGePoint2d& hi) {
  double t0 = 0, t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y}, from[2] = {a.x, a.y}, low[2] = {lo.x, lo.y}, high[2] = {hi.x, hi.y};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (from[k] < low[k] || from[k] > high[k]) return false;
      continue;
    }
    double u = (low[k] - from[k]) / d[k], v = (high[k] - from[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
  }
  return t0 <= t1;
}
}  // namespace

TEST_F(SelectionWindowTest, ManyLinesAgreeWithALineByLineTestAfterEraseMoveAndUndo) {
  // Lines of every size, all in view, and windows of every size over them; each window's choice
  // is checked against the plain rule for a line: a window holds both its ends, a crossing meets it.
  unsigned seed = 20261213;
  // A fixed linear congruential step. Sixteen bits of its state are scaled into [lo,hi], so every
  // run builds the same lines and windows.
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xffff) / 65535.0;
  };
  std::vector<AcDbObjectId> lines;
  for (int i = 0; i < 400; ++i) {
    // One line in four is long, 20 to 120, and the rest are 0.5 to 8. Ends are clamped to ±95,
    // inside the view.
    double x = next(-90, 90), y = next(-90, 90), len = i % 4 == 0 ? next(20, 120) : next(0.5, 8);
    double ang = next(0, 6.283);
    AcGePoint3d a(x, y, 0),
        b(std::clamp(x + len * std::cos(ang), -95.0, 95.0), std::clamp(y + len * std::sin(ang), -95.0, 95.0), 0);
    lines.push_back(add(*db, new AcDbLine(a, b)));
  }
  auto check = [&](const char* stage) {
    for (int w = 0; w < 12; ++w) {
      AcGePoint2d c(next(-60, 60), next(-60, 60));
      double hw = next(2, 40), hh = next(2, 40);
      AcGePoint2d lo(c.x - hw, c.y - hh), hi(c.x + hw, c.y + hh);
      auto byWindow = ssget(L"W", {lo.x, lo.y, 0}, {hi.x, hi.y, 0});
      // The crossing is given from its high corner to its low one, so reversed corners are also
      // checked against the same rule.
      auto byCrossing = ssget(L"C", {hi.x, hi.y, 0}, {lo.x, lo.y, 0});
      int checked = 0;
      for (const auto& id : lines) {
        AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
        // An erased line will not open, and neither mode may hold it.
        if (l.openStatus() != Acad::eOk) {
          EXPECT_FALSE(holds(byWindow, id) || holds(byCrossing, id)) << stage << ": an erased line";
          continue;
        }
        AcGePoint2d a(l->startPoint().x, l->startPoint().y), b(l->endPoint().x, l->endPoint().y);
        auto in = [&](const AcGePoint2d& p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
        EXPECT_EQ(holds(byWindow, id), in(a) && in(b)) << stage << ": W, window " << w << ", line " << checked;
        EXPECT_EQ(holds(byCrossing, id), lineMeetsBox(a, b, lo, hi))
            << stage << ": C, window " << w << ", line " << checked;
        ++checked;
      }
    }
  };
  check("as drawn");
  // The mark lets the single UNDO B take back every erase and move that follows.
  script(L"UNDO M\n");
  for (size_t i = 0; i < lines.size(); i += 7) erase(lines[i]);
  // Every fifth line from the fourth moves by up to 5 each way. Some of them were just erased,
  // such as lines[28], and are skipped when they fail to open.
  for (size_t i = 3; i < lines.size(); i += 5) {
    AcDbObjectPointer<AcDbLine> l(lines[i], AcDb::kForWrite);
    if (l.openStatus() == Acad::eOk)
      l->transformBy(AcGeMatrix3d::translation(AcGeVector3d(next(-5, 5), next(-5, 5), 0)));
  }
  check("after erasing and moving some");
  script(L"UNDO B\n");
  // Undo brings the erased lines back under the same ids, so the same `lines` vector checks them.
  ASSERT_FALSE(lines[0].isErased());
  check("after taking it back");
}

TEST_F(SelectionWindowTest, InTurnedAndTiltedViewsLinesAgreeWithWhereTheScreenShowsThem) {
  // Lines at all heights, seen from above, turned, tilted and both; windows drawn on the screen.
  // Each choice is checked against the plain rule applied to the lines' ends on the screen.
  unsigned seed = 20261214;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xffff) / 65535.0;
  };
  std::vector<AcDbObjectId> lines;
  for (int i = 0; i < 200; ++i) {
    AcGePoint3d a(next(-90, 90), next(-90, 90), next(-30, 30));
    // An upright line differs only in z. Seen from above, both ends fall on one screen point.
    AcGePoint3d b = i % 5 == 0 ? AcGePoint3d(a.x, a.y, next(-30, 30))  // upright: a point from above
                               : a + AcGeVector3d(next(-20, 20), next(-20, 20), next(-10, 10));
    lines.push_back(add(*db, new AcDbLine(a, b)));
  }
  struct View {
    const char* name;
    AcGeVector3d direction;
    double twist;
  } views[] = {
      {"from above", AcGeVector3d(0, 0, 1), 0},
      {"from above, turned", AcGeVector3d(0, 0, 1), 0.6},
      {"tilted", AcGeVector3d(1, -2, 3), 0},
      {"tilted and turned", AcGeVector3d(-2, 1, 1), 2.2},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    AcDbViewTableRecord rec;
    view().get(rec);
    rec.setViewDirection(v.direction);
    rec.setViewTwist(v.twist);
    rec.setTarget(AcGePoint3d(0, 0, 0));
    rec.setCenterPoint(AcGePoint2d(0, 0));
    // With the target at the origin and a height of 600, every line's ends, within about ±110 in x
    // and y, stay in view for every direction.
    rec.setHeight(600);
    ASSERT_EQ(view().set(rec), Acad::eOk);
    const AcGeMatrix3d toScreen = view().worldToDisplay(), fromScreen = toScreen.inverse();
    for (int w = 0; w < 16; ++w) {
      AcGePoint2d c(next(-80, 80), next(-80, 80));
      double hw = next(2, 60), hh = next(2, 60);
      AcGePoint2d lo(c.x - hw, c.y - hh), hi(c.x + hw, c.y + hh);
      // The screen rectangle's corners, at display z=0, are carried back through the inverse. The
      // selection then sees exactly that rectangle on screen.
      AcGePoint3d p = fromScreen * AcGePoint3d(lo.x, lo.y, 0), q = fromScreen * AcGePoint3d(hi.x, hi.y, 0);
      auto byWindow = ssget(L"W", p, q);
      auto byCrossing = ssget(L"C", q, p);
      for (size_t i = 0; i < lines.size(); ++i) {
        AcDbObjectPointer<AcDbLine> l(lines[i], AcDb::kForRead);
        ASSERT_EQ(l.openStatus(), Acad::eOk);
        // Expected answers come from the lines' ends projected to the screen with depth dropped.
        // This is the same rule as the flat test, applied where the view draws them.
        AcGePoint3d sa = toScreen * l->startPoint(), sb = toScreen * l->endPoint();
        AcGePoint2d a(sa.x, sa.y), b(sb.x, sb.y);
        auto in = [&](const AcGePoint2d& s) { return s.x >= lo.x && s.x <= hi.x && s.y >= lo.y && s.y <= hi.y; };
        EXPECT_EQ(holds(byWindow, lines[i]), in(a) && in(b)) << "W, window " << w << ", line " << i;
        EXPECT_EQ(holds(byCrossing, lines[i]), lineMeetsBox(a, b, lo, hi)) << "C, window " << w << ", line " << i;
      }
    }
  }
}
