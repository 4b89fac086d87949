/*
 * Checks the host's current view as it is set by acedSetCurrentView, by acedSetVar and by ZOOM and
 * PAN scripts, then reads it back through the view variables, acedTrans and the host's CadView.
 * The helpers read one variable of an expected resbuf type, and trans converts a point between
 * systems coded 0 world, 1 UCS and 2 display, with disp 1 for a displacement. A view made current
 * is expected to fit a 16:9 screen, showing the asked height or the width times 9/16, whichever is
 * larger. The UCS that turnedUcs sets stays current for the later steps of its test. ZOOM cases
 * first reset the view to centre (210, 148.5), height 297.
 */
#include <cmath>

#include "CadHostFixture.h"
#include "cad/AcDbViewTableRecord.h"
#include "cad/AcDbViewport.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbUcs.h"

using namespace cadtest;

namespace {
// A failed read or a result of another type is recorded as a test failure, but the test goes on;
// realVar and shortVar do the same for RTREAL and RTSHORT.
AcGePoint3d pointVar(const wchar_t* name) {
  resbuf rb;
  EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
  EXPECT_EQ(rb.restype, RT3DPOINT) << name;
  return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}
double realVar(const wchar_t* name) {
  resbuf rb;
  EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
  EXPECT_EQ(rb.restype, RTREAL) << name;
  return rb.resval.rreal;
}
int shortVar(const wchar_t* name) {
  resbuf rb;
  EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
  EXPECT_EQ(rb.restype, RTSHORT) << name;
  return rb.resval.rint;
}
// acedTrans names a coordinate system by an RTSHORT resbuf; the code is narrowed to fit the short
// field rint.
resbuf code(int c) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = (short)c;
  return rb;
}
// Both codes are wrapped by code(), and the UCS used is whichever is current at the call; a
// refused conversion is recorded and the test goes on.
AcGePoint3d trans(const AcGePoint3d& p, int from, int to, int disp = 0) {
  resbuf f = code(from), t = code(to);
  ads_point in = {p.x, p.y, p.z}, out;
  EXPECT_EQ(acedTrans(in, &f, &t, disp, out), RTNORM);
  return AcGePoint3d(out[0], out[1], out[2]);
}
// The tolerance is absolute, 1e-9 per coordinate, and what labels any failure.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}
// A UCS turned 30 degrees about Z, moved to (10, 20, 5).
void turnedUcs() {
  // The origin is (10, 20, 5) and the X and Y axes are turned 30 degrees, so UCS (3, 4, 0) is
  // world (10 + 3 cos 30 - 4 sin 30, 20 + 3 sin 30 + 4 cos 30, 5), as the last test checks.
  AcGeMatrix3d m;
  double a = M_PI / 6;
  m.setCoordSystem(AcGePoint3d(10, 20, 5), AcGeVector3d(std::cos(a), std::sin(a), 0),
                   AcGeVector3d(-std::sin(a), std::cos(a), 0), AcGeVector3d::kZAxis);
  ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
}
}  // namespace

TEST_F(CadHostTest, ViewVariablesFollowTheViewOnAFixedScreen) {
  struct Case {
    const char* what;
    AcGePoint2d center;
    double height, width, twist;
    AcGePoint3d target;
    AcGeVector3d dir;
    bool ucs;
    // The height the view must show once fitted: a tall window shows its height (100 against 20 *
    // 9/16 = 11.25), and a wide one shows width * 9/16 (320 gives 180 against a height of 10).
    double shownHeight;
  };
  const Case cases[] = {
      {"plan, tall window", {50, 40}, 100, 20, 0, {0, 0, 0}, {0, 0, 1}, false, 100},
      {"plan, wide window fitted by width", {-5, 7}, 10, 320, 0, {0, 0, 0}, {0, 0, 1}, false, 180},
      {"twisted, moved target", {3, 4}, 90, 160, 1.2, {100, 50, 7}, {0, 0, 1}, false, 90},
      {"3D direction, turned UCS", {0, 0}, 45, 80, 0.3, {1, 2, 3}, {1, -1, 1}, true, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the last case turns the UCS, and it stays turned; VIEWCTR, TARGET and VIEWDIR are read
    // in the UCS and converted, so the checks hold either way.
    if (c.ucs) turnedUcs();
    AcDbViewTableRecord v;
    v.setCenterPoint(c.center);
    v.setHeight(c.height);
    v.setWidth(c.width);
    v.setViewTwist(c.twist);
    v.setTarget(c.target);
    v.setViewDirection(c.dir);
    // Lens, clip distances and clip flags are the same in every case, so the variables below are
    // compared with exact values.
    v.setLensLength(35);
    v.setBackClipDistance(-4);
    v.setFrontClipDistance(6);
    v.setBackClipEnabled(true);
    v.setFrontClipAtEye(false);
    ASSERT_EQ(acedSetCurrentView(&v, nullptr), Acad::eOk);
    EXPECT_NEAR(realVar(L"VIEWSIZE"), c.shownHeight, 1e-9);
    // VIEWCTR is given in the UCS; brought to display coordinates, it must equal the centre asked
    // for, at z 0.
    expectNear(trans(pointVar(L"VIEWCTR"), 1, 2), AcGePoint3d(c.center.x, c.center.y, 0), "centre");
    expectNear(trans(pointVar(L"TARGET"), 1, 0), c.target, "target");
    // The length of VIEWDIR is not fixed, so both vectors are normalised and only the sense is
    // compared: (1, -1, 1) becomes (1, -1, 1) / sqrt 3.
    AcGeVector3d dir = c.dir.normal();
    AcGePoint3d d = trans(pointVar(L"VIEWDIR"), 1, 0, 1);
    expectNear(AcGePoint3d::kOrigin + AcGeVector3d(d.x, d.y, d.z).normal(), AcGePoint3d::kOrigin + dir, "direction");
    // The virtual screen around the view, at the screen's proportions, in display coordinates.
    AcGePoint3d lo = trans(pointVar(L"VSMIN"), 1, 2), hi = trans(pointVar(L"VSMAX"), 1, 2);
    // The virtual screen keeps the 1600:900 ratio, is three shown heights tall and is centred on
    // the view in x; with shownHeight 180 it is 540 high and 960 wide.
    EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), 1600.0 / 900.0, 1e-9);
    EXPECT_NEAR(hi.y - lo.y, 3 * c.shownHeight, 1e-9);
    EXPECT_NEAR((hi.x + lo.x) / 2, c.center.x, 1e-9);
    EXPECT_NEAR(realVar(L"VIEWTWIST"), c.twist, 1e-12);
    EXPECT_EQ(realVar(L"LENSLENGTH"), 35);
    EXPECT_EQ(realVar(L"BACKZ"), -4);
    EXPECT_EQ(realVar(L"FRONTZ"), 6);
    EXPECT_EQ(shortVar(L"VIEWMODE"), 4 | 16);
    // The view read back as a record is the one set, fitted to the screen.
    AcDbViewTableRecord back;
    // The host returns the fitted size, not the size asked: width 320 and height 10 come back as
    // 320 by 180.
    CadHost::instance().variables().view().get(back);
    EXPECT_NEAR(back.height(), c.shownHeight, 1e-9);
    EXPECT_NEAR(back.width(), c.shownHeight * 16 / 9, 1e-9);
    EXPECT_NEAR(back.viewTwist(), c.twist, 1e-12);
  }
}

TEST_F(CadHostTest, AnUnusableViewLeavesTheCurrentOne) {
  // The current view is recorded first, so the refused calls below can be shown to leave it
  // unchanged.
  AcGePoint3d ctr = pointVar(L"VIEWCTR");
  double size = realVar(L"VIEWSIZE");
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double h, w, lens;
    AcGeVector3d dir;
  } cases[] = {
      {"empty window", 0, 0, 50, {0, 0, 1}},           {"negative height", -1, 10, 50, {0, 0, 1}},
      {"height not a number", nan, 10, 50, {0, 0, 1}}, {"infinite width", 1, INFINITY, 50, {0, 0, 1}},
      {"no direction", 10, 10, 50, {0, 0, 0}},         {"no lens", 10, 10, 0, {0, 0, 1}},
  };
  // Each case breaks one requirement: a zero, negative, NaN or infinite size, a zero direction or
  // a zero lens length; each is refused with eInvalidInput.
  for (const Case& c : cases) {
    AcDbViewTableRecord v;
    v.setHeight(c.h);
    v.setWidth(c.w);
    v.setLensLength(c.lens);
    v.setViewDirection(c.dir);
    EXPECT_EQ(acedSetCurrentView(&v, nullptr), Acad::eInvalidInput) << c.what;
  }
  EXPECT_EQ(acedSetCurrentView(nullptr, nullptr), Acad::eInvalidInput);
  expectNear(pointVar(L"VIEWCTR"), ctr, "centre kept");
  EXPECT_EQ(realVar(L"VIEWSIZE"), size);
  // A paper-space viewport takes the view as its own and leaves the current one.
  AcDbViewport vp;
  AcDbViewTableRecord v;
  v.setCenterPoint(AcGePoint2d(7, 8));
  v.setHeight(12);
  v.setWidth(1);
  // With a viewport given, the record goes to vp, which keeps height 12 as asked; the current view
  // and its VIEWSIZE stay as they were.
  ASSERT_EQ(acedSetCurrentView(&v, &vp), Acad::eOk);
  EXPECT_TRUE(vp.viewCenter().isEqualTo(AcGePoint2d(7, 8)));
  EXPECT_EQ(vp.viewHeight(), 12);
  EXPECT_EQ(realVar(L"VIEWSIZE"), size);
}

TEST_F(CadHostTest, TransRoundTripsBetweenWorldUcsAndDisplay) {
  turnedUcs();
  AcDbViewTableRecord v;
  v.setCenterPoint(AcGePoint2d(1, 2));
  v.setHeight(10);
  v.setViewTwist(M_PI / 2);
  v.setTarget(AcGePoint3d(5, 0, 0));
  ASSERT_EQ(acedSetCurrentView(&v, nullptr), Acad::eOk);
  // Known values: the UCS origin; a plan view turned a quarter counter-clockwise about its target.
  expectNear(trans(AcGePoint3d(0, 0, 0), 1, 0), AcGePoint3d(10, 20, 5), "UCS origin in world");
  // World (6, 0, 0) lies (1, 0, 0) from the target (5, 0, 0); turned a quarter, that offset shows
  // as (0, 1, 0). Display coordinates are therefore taken about the target, not about the view
  // centre (1, 2).
  expectNear(trans(AcGePoint3d(6, 0, 0), 0, 2), AcGePoint3d(0, 1, 0), "world +X shows upwards");
  // As a displacement, (1, 0, 0) turns to (0, 1, 0) with no target subtracted.
  expectNear(trans(AcGePoint3d(1, 0, 0), 0, 2, 1), AcGePoint3d(0, 1, 0), "a displacement ignores the target");
  const AcGePoint3d pts[] = {{0, 0, 0}, {12.5, -3, 4}, {-1e4, 2e3, -7}};
  // 3 points by 9 pairs of systems by 2 kinds of conversion give 54 round trips; each must return
  // to its start within 1e-9, including a point 1e4 from the origin.
  for (const AcGePoint3d& p : pts)
    for (int from = 0; from < 3; ++from)
      for (int to = 0; to < 3; ++to)
        for (int disp = 0; disp < 2; ++disp)
          expectNear(trans(trans(p, from, to, disp), to, from, disp), p,
                     "from " + std::to_string(from) + " to " + std::to_string(to) + " disp " + std::to_string(disp));
  // Through the UCS on the way equals straight from world to display.
  AcGePoint3d p(3, -4, 2);
  expectNear(trans(trans(p, 0, 1), 1, 2), trans(p, 0, 2), "world-UCS-display");
  // An object coordinate system given by its normal: the plan normal is the world.
  resbuf n{};
  n.restype = RT3DPOINT;
  n.resval.rpoint[2] = 1;
  resbuf w = code(0);
  ads_point in = {1, 2, 3}, out;
  ASSERT_EQ(acedTrans(in, &n, &w, 0, out), RTNORM);
  expectNear(AcGePoint3d(out[0], out[1], out[2]), AcGePoint3d(1, 2, 3), "plan object coordinates");
  // Refused: paper space, a zero normal, another kind, nothing.
  resbuf bad[3] = {code(3), n, code(0)};
  bad[1].resval.rpoint[2] = 0;
  bad[2].restype = RTSTR;
  // 42 is a marker: if any refused call wrote to out, the final check fails.
  out[0] = 42;
  for (const resbuf& b : bad) {
    EXPECT_EQ(acedTrans(in, &b, &w, 0, out), RTERROR);
    EXPECT_EQ(acedTrans(in, &w, &b, 0, out), RTERROR);
  }
  EXPECT_EQ(acedTrans(in, nullptr, &w, 0, out), RTERROR);
  EXPECT_EQ(out[0], 42) << "nothing written on a refusal";
}

TEST_F(CadHostTest, OnlyTheViewCentreAndSizeMayBeSet) {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = 40;
  // VIEWSIZE takes a positive real and refuses 0, which leaves it at 40.
  EXPECT_EQ(acedSetVar(L"VIEWSIZE", &rb), RTNORM);
  EXPECT_EQ(realVar(L"VIEWSIZE"), 40);
  rb.resval.rreal = 0;
  EXPECT_EQ(acedSetVar(L"VIEWSIZE", &rb), RTERROR);
  EXPECT_EQ(realVar(L"VIEWSIZE"), 40);
  // These reals are read-only, so every attempt to set them is refused.
  for (const wchar_t* name : {L"LENSLENGTH", L"BACKZ", L"FRONTZ", L"VIEWTWIST"}) {
    rb.resval.rreal = 3;
    EXPECT_EQ(acedSetVar(name, &rb), RTERROR) << name;
  }
  rb.restype = RT3DPOINT;
  for (const wchar_t* name : {L"VSMIN", L"VSMAX", L"TARGET", L"VIEWDIR"}) EXPECT_EQ(acedSetVar(name, &rb), RTERROR);
  // The centre is set in the UCS and kept off the target's plane as given.
  turnedUcs();
  // In the turned UCS, VIEWCTR (3, 4, 2) reads back with its z of 2 kept, while the host's 2D
  // centre equals the display projection of that point.
  rb.resval.rpoint[0] = 3, rb.resval.rpoint[1] = 4, rb.resval.rpoint[2] = 2;
  EXPECT_EQ(acedSetVar(L"VIEWCTR", &rb), RTNORM);
  expectNear(pointVar(L"VIEWCTR"), AcGePoint3d(3, 4, 2), "centre");
  AcGePoint3d d = trans(AcGePoint3d(3, 4, 2), 1, 2);
  AcGePoint2d c = CadHost::instance().variables().view().center();
  EXPECT_NEAR(c.x, d.x, 1e-9);
  EXPECT_NEAR(c.y, d.y, 1e-9);
}

TEST_F(CadHostTest, ZoomFormsKeepTheViewVariablesInStep) {
  // Together the line (x 100 to 420) and the circle (radius 10 at (0, 50)) span (-10, 0)-(420,
  // 60).
  cadtest::add(*db, new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(420, 10, 0)));
  cadtest::add(*db, new AcDbCircle(AcGePoint3d(0, 50, 0), AcGeVector3d::kZAxis, 10));
  struct Case {
    const char* what;
    const wchar_t* script;
    double x, y, height;
  };
  // The start view: centre (210, 148.5), height 297. The drawing spans (-10, 0)-(420, 60).
  const Case cases[] = {
      {"window", L"ZOOM W 0,0 160,90\n", 80, 45, 90},
      {"window from a corner", L"ZOOM 160,90 0,0\n", 80, 45, 90},
      {"wide window fitted by width", L"Z W 0,0 320,10\n", 160, 5, 180},
      {"scale relative to the view", L"ZOOM 2X\n", 210, 148.5, 148.5},
      {"scale option", L"ZOOM S 0.5x\n", 210, 148.5, 594},
      {"centre and height", L"ZOOM C 10,20 50\n", 10, 20, 50},
      {"centre and scale", L"ZOOM C 10,20 2X\n", 10, 20, 148.5},
      {"centre keeping the height", L"ZOOM C 10,20 \n", 10, 20, 297},
      {"extents", L"ZOOM E\n", 205, 30, 430 * 9 / 16.0},
      {"previous after two zooms", L"ZOOM W 0,0 160,90\nZOOM 2X\nZOOM P\n", 80, 45, 90},
      {"pan by two points", L"PAN 0,0 10,5\n", 200, 143.5, 297},
      {"pan by a displacement", L"-PAN 10,5 \n", 200, 143.5, 297},
      {"previous after a pan", L"PAN 0,0 10,5\nZOOM P\n", 210, 148.5, 297},
      {"empty window asked again", L"ZOOM W 5,5 5,5 25,25\n", 15, 15, 20},
      {"real time ends without change", L"ZOOM \n", 210, 148.5, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Worked: ZOOM E fits 430 by 60; 430 * 9/16 = 241.875 exceeds 60, so the height is 241.875
    // about (205, 30). nX divides the height by n: 2X gives 148.5 and 0.5x gives 594. PAN 0,0 10,5
    // shifts the view by -(10, 5) to (200, 143.5).
    CadHost::instance().variables().view().reset();
    // In the empty-window case, 5,5 5,5 is refused and the second corner is asked again, so 5,5 to
    // 25,25 gives centre (15, 15) and height 20.
    script(c.script);
    const CadView& v = CadHost::instance().variables().view();
    EXPECT_NEAR(v.center().x, c.x, 1e-9);
    EXPECT_NEAR(v.center().y, c.y, 1e-9);
    EXPECT_NEAR(v.height(), c.height, 1e-9);
    expectNear(pointVar(L"VIEWCTR"), AcGePoint3d(c.x, c.y, 0), "VIEWCTR");
    EXPECT_NEAR(realVar(L"VIEWSIZE"), c.height, 1e-9);
    AcGePoint3d lo = pointVar(L"VSMIN"), hi = pointVar(L"VSMAX");
    // The virtual screen stays three view heights tall at 16:9; for the window case that is 3 * 90
    // * 16/9 = 480 wide.
    EXPECT_NEAR(hi.x - lo.x, 3 * c.height * 16 / 9, 1e-9);
  }
}

TEST_F(CadHostTest, ZoomRefusalsLeaveTheView) {
  struct Case {
    const char* what;
    const wchar_t* script;
    const wchar_t* message;
  } cases[] = {
      {"no previous view", L"ZOOM P\n", L"没有保存上一个视图。"},
      {"nothing drawn", L"ZOOM E\n", L"图形中没有对象。"},
      {"zero scale", L"ZOOM 0X\n", L"需要点或选项关键字。"},
      {"negative scale option", L"ZOOM S -2X\n", L"需要正的比例因子。"},
      {"zero height", L"ZOOM C 1,1 0\n", L"需要正的高度或比例因子 (nX)。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After each refusal the view must still be the reset one (x 210, height 297), and the
    // expected message must appear in the output.
    CadHost::instance().variables().view().reset();
    std::wstring out = script(c.script);
    EXPECT_TRUE(contains(out, c.message)) << std::string(out.begin(), out.end());
    const CadView& v = CadHost::instance().variables().view();
    EXPECT_NEAR(v.center().x, 210, 1e-9);
    EXPECT_NEAR(v.height(), 297, 1e-9);
  }
}

TEST_F(CadHostTest, TransparentPanInsideALineAndZoomInATurnedUcs) {
  // 'PAN runs inside LINE: the line takes 0,0, the pan shifts the view by -(10, 5), LINE then
  // takes 20,0, and the blank replies end it.
  std::wstring out = script(L"LINE 0,0 'PAN 0,0 10,5 20,0\n\n");
  EXPECT_NEAR(CadHost::instance().variables().view().center().x, 200, 1e-9) << std::string(out.begin(), out.end());
  int lines = 0;
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  AcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(ms->newIterator(it), Acad::eOk);
  // Counts the entities in model space; exactly one line is expected.
  for (; !it->done(); it->step()) ++lines;
  delete it;
  EXPECT_EQ(lines, 1) << "the line went on after the pan";
  // The centre is given in the UCS and read back in it.
  turnedUcs();
  // ZOOM C takes its centre in the current UCS, so VIEWCTR reads (3, 4, 0) in the UCS, while the
  // world point is turned and moved.
  script(L"ZOOM C 3,4 10\n");
  expectNear(pointVar(L"VIEWCTR"), AcGePoint3d(3, 4, 0), "centre in the UCS");
  expectNear(trans(AcGePoint3d(3, 4, 0), 1, 0),
             AcGePoint3d(10 + 3 * std::cos(M_PI / 6) - 4 * std::sin(M_PI / 6),
                         20 + 3 * std::sin(M_PI / 6) + 4 * std::cos(M_PI / 6), 5),
             "UCS to world");
}
