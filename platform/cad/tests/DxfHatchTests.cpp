// Hatch boundaries read from drawings: loops of line, arc, elliptic arc and spline edges stay
// edges, come back group for group while the hatch is not edited, move with the hatch, and
// answer in polyline form (area, extents) as the curves they follow.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcGePlane.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include "cad/AcDbStub.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// Points computed two ways agree to a few units in the last place of coordinates near 50.
AcGeTol tolerance() {
  AcGeTol t;
  t.setEqualPoint(1e-9);
  return t;
}
// Shared by the transform test, both for each moved vertex against the matrix's image of the old
// one and for moved loops against their copies read back from the written drawing.
const AcGeTol kTol = tolerance();

// Groups as the host writes them: codes right-aligned in three columns.
std::string text(const Groups& groups) {
  std::string s;
  for (const auto& [code, value] : groups) {
    std::string c = std::to_string(code);
    // Pads each code on the left to three characters. 5 becomes "  5" and 330 stays "330". A
    // four-digit code such as 1001 gets no padding, because the min caps the width at three and
    // keeps the unsigned subtraction from wrapping.
    s += std::string(3 - std::min<size_t>(3, c.size()), ' ') + c + "\n" + value + "\n";
  }
  return s;
}

// Two edge loops between them holding every kind of edge (numbers written as other programs
// write them, "5" and "5.000"), a polyline loop with bulges left open, each naming its sources.
const Groups kBoundary = {
    {91, "3"},
    // A rectangle with a half disc on its right and half an ellipse on top.
    {92, "1"},
    {93, "4"},
    {72, "1"},
    {10, "20"},
    {20, "0"},
    {11, "30.000"},
    {21, "0"},
    {72, "2"},
    {10, "30"},
    {20, "5"},
    {40, "5"},
    {50, "-90"},
    {51, "90"},
    {73, "1"},
    {72, "3"},
    {10, "25"},
    {20, "10"},
    {11, "5"},
    {21, "0"},
    {40, "0.4"},
    {50, "0"},
    {51, "180"},
    {73, "1"},
    {72, "1"},
    {10, "20"},
    {20, "10"},
    {11, "20"},
    {21, "0"},
    {97, "2"},
    {330, "1A"},
    {330, "1B"},
    // A rational spline, then a spline by fit points with tangents, closing each other.
    {92, "16"},
    {93, "2"},
    {72, "4"},
    {94, "3"},
    {73, "1"},
    {74, "0"},
    {95, "8"},
    {96, "4"},
    {40, "0"},
    {40, "0"},
    {40, "0"},
    {40, "0"},
    {40, "1"},
    {40, "1"},
    {40, "1"},
    {40, "1"},
    {10, "22"},
    {20, "2"},
    {42, "1"},
    {10, "24"},
    {20, "6"},
    {42, "2"},
    {10, "26"},
    {20, "6"},
    {42, "2"},
    {10, "28"},
    {20, "2"},
    {42, "1"},
    {72, "4"},
    {94, "3"},
    {73, "0"},
    {74, "0"},
    {95, "8"},
    {96, "4"},
    {40, "0"},
    {40, "0"},
    {40, "0"},
    {40, "0"},
    {40, "1"},
    {40, "1"},
    {40, "1"},
    {40, "1"},
    {10, "28"},
    {20, "2"},
    {10, "26"},
    {20, "0"},
    {10, "24"},
    {20, "0"},
    {10, "22"},
    {20, "2"},
    {97, "3"},
    {11, "28"},
    {21, "2"},
    {11, "25"},
    {21, "0.5"},
    {11, "22"},
    {21, "2"},
    {12, "-1"},
    {22, "-1"},
    {13, "-1"},
    {23, "1"},
    {97, "0"},
    {92, "2"},
    {72, "1"},
    {73, "0"},
    {93, "3"},
    {10, "40"},
    {20, "0"},
    {42, "0.5"},
    {10, "50"},
    {20, "0"},
    {42, "0"},
    {10, "50"},
    {20, "10"},
    {42, "-0.3"},
    {97, "1"},
    {330, "1A"},
};

// Wraps a boundary in a drawing of one SOLID HATCH with handle 2A on layer 0, normal +Z and one
// seed point. The boundary goes between the pattern flags and group 75. Its codes arrive
// right-aligned from text() while every other group is not, so the reader is fed both forms in one
// file.
std::string hatchDrawing(const Groups& boundary) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n400\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nHATCH\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n"
         "2\nSOLID\n70\n1\n71\n1\n" +
         text(boundary) + "75\n1\n76\n1\n98\n1\n10\n21\n20\n1\n0\nENDSEC\n0\nEOF\n";
}

// Writes the whole database through the writer into one string; every comparison here works on
// that text, not on the objects.
std::string write(AcDbDatabase& db) {
  std::string out;
  CadDxfWriter(&db).writeString(out);
  return out;
}

// The written hatch's boundary: from its loop count to its hatch style.
std::string boundaryOf(const std::string& dxf) {
  // Cuts from the first " 91" line up to, not including, the " 75" line after it. The leading
  // space matches only a code padded to three columns, as the writer pads them. The cut ends on
  // the last value's newline, so it compares equal to text() of the same groups. If either mark is
  // missing, the placeholder makes the comparison fail with something readable.
  size_t b = dxf.find(" 91\n"), e = dxf.find(" 75\n", b);
  return b == std::string::npos || e == std::string::npos ? "<no boundary>" : dxf.substr(b, e - b);
}

// Walks every slot and keeps the last hatch met, or null. The pointer is the slot's object itself,
// not opened, and callers here only read through it.
AcDbHatch* onlyHatch(AcDbDatabase& db) {
  AcDbHatch* found = nullptr;
  db.forEachSlot([&](AcDbStub* s) {
    if (auto* h = s->object ? AcDbHatch::cast(s->object) : nullptr) found = h;
  });
  return found;
}

// The drawing's one hatch, open for write (closed by the caller).
AcDbHatch* openHatch(AcDbDatabase& db) {
  // Model space is opened for read just long enough to take its first entity's id, then closed
  // before that entity is opened for write. An empty model space leaves a null id, and any failed
  // open gives null.
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return nullptr;
  AcDbObjectId id = ms->entityIds().empty() ? AcDbObjectId() : ms->entityIds()[0];
  ms->close();
  AcDbHatch* h = nullptr;
  return acdbOpenObject(h, id, AcDb::kForWrite) == Acad::eOk ? h : nullptr;
}

// Lifts a loop vertex, held in the hatch's own plane, to world space: the point (x, y, elevation)
// through the plane-to-world matrix of the hatch's normal. Loops before and after a transform are
// compared this way, whatever normal and elevation the hatch ends up with.
AcGePoint3d world(const AcDbHatch& h, const AcGePoint2d& p) {
  return AcGeMatrix3d::planeToWorld(h.normal()) * AcGePoint3d(p.x, p.y, h.elevation());
}

}  // namespace

TEST(DxfHatch, EdgeLoopsAreReadAsTheirEdgesAndWrittenBackAsTheyCame) {
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(kBoundary)), Acad::eOk);
  AcDbHatch* h = onlyHatch(db);
  ASSERT_NE(h, nullptr);
  // Group 91 says three: the two edge loops and the bulged polyline loop of kBoundary, each read
  // into a loop of its own.
  ASSERT_EQ(h->numLoops(), 3);

  int type = 0;
  std::vector<AcDbHatch::Edge> edges;
  // The first loop's 92 value of 1 comes back as the external loop type.
  ASSERT_EQ(h->getLoopAt(0, type, edges), Acad::eOk);
  EXPECT_EQ(type, AcDbHatch::kExternal);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0].type, AcDbHatch::kLine);
  // The end point was spelled "30.000"; it reads to the same number as "30".
  EXPECT_TRUE(edges[0].end.isEqualTo(AcGePoint2d(30, 0)));
  EXPECT_EQ(edges[1].type, AcDbHatch::kCirArc);
  EXPECT_DOUBLE_EQ(edges[1].radius, 5);
  // Arc angles arrive in degrees, -90 and 90, and are held in radians.
  EXPECT_DOUBLE_EQ(edges[1].startAngle, -M_PI / 2);
  EXPECT_DOUBLE_EQ(edges[1].endAngle, M_PI / 2);
  EXPECT_EQ(edges[2].type, AcDbHatch::kEllArc);
  EXPECT_TRUE(edges[2].center.isEqualTo(AcGePoint2d(25, 10)));
  // Group 11 of an elliptic edge is the major axis as a vector from the center (25, 10), so its x
  // is 5. Group 40 is the minor-to-major ratio, and a 51 of 180 degrees becomes pi.
  EXPECT_DOUBLE_EQ(edges[2].majorAxis.x, 5);
  EXPECT_DOUBLE_EQ(edges[2].minorRatio, 0.4);
  EXPECT_DOUBLE_EQ(edges[2].endAngle, M_PI);
  // The two 330 values 1A and 1B, after the loop's 97 count of 2, are read as hexadecimal handles.
  EXPECT_EQ(h->loops()[0].sources, (std::vector<AcDbHandle>{AcDbHandle(0x1A), AcDbHandle(0x1B)}));

  ASSERT_EQ(h->getLoopAt(1, type, edges), Acad::eOk);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].type, AcDbHatch::kSpline);
  // 73 of 1 makes the first spline rational. 95 and 96 give 8 knots and 4 control points, each
  // point followed by its 42 weight, so weights[1] is the 2 of the second point.
  EXPECT_TRUE(edges[0].rational);
  EXPECT_EQ(edges[0].knots.length(), 8);
  EXPECT_EQ(edges[0].controlPoints.length(), 4);
  ASSERT_EQ(edges[0].weights.length(), 4);
  EXPECT_DOUBLE_EQ(edges[0].weights[1], 2);
  // The second spline's fit data follows its 97 of 3: three 11/21 fit points, then a start tangent
  // in 12/22 and an end tangent in 13/23, whose y is 1.
  EXPECT_EQ(edges[1].fitPoints.length(), 3);
  EXPECT_TRUE(edges[1].hasTangents);
  EXPECT_DOUBLE_EQ(edges[1].endTangent.y, 1);
  // The spline's fit data is told from the sources' count that ends the loop.
  EXPECT_TRUE(h->loops()[1].sources.empty());

  AcGePoint2dArray v;
  AcGeDoubleArray b;
  // A polyline loop has no edges to give, so the edge form of getLoopAt refuses it. The
  // vertex-and-bulge form gives its three 10/20 points and their 42 bulges in order.
  EXPECT_EQ(h->getLoopAt(2, type, edges), Acad::eNotApplicable);
  ASSERT_EQ(h->getLoopAt(2, type, v, b), Acad::eOk);
  EXPECT_EQ(v.length(), 3);
  EXPECT_DOUBLE_EQ(b[2], -0.3);
  // Its 73 of 0 leaves the polyline loop not closed, and that is held as open.
  EXPECT_TRUE(h->loops()[2].open);

  // Group for group as read, and again after a second trip.
  std::string once = write(db);
  // Exact string equality: spellings such as "30.000", "5" and "0.4" must come out as they went
  // in, along with the loop order, the counts and the source handles.
  EXPECT_EQ(boundaryOf(once), text(kBoundary));
  AcDbDatabase again(false);
  // The second trip reads the first output, so what the first write produced must itself survive
  // being read and written again.
  ASSERT_EQ(CadDxfReader(&again).readString(once), Acad::eOk);
  EXPECT_EQ(boundaryOf(write(again)), text(kBoundary));
}

TEST(DxfHatch, EdgeLoopsAnswerInPolylineFormAsTheCurvesTheyFollow) {
  // Each case is one loop with the area and extents the exact curve has. The hatch answers in
  // polyline form, so area is checked to a thousandth of itself and extents to a hundredth of a
  // unit.
  struct Case {
    const char* what;
    Groups loop;
    double area;
    AcGePoint2d min, max;
  } cases[] = {
      {"a whole ellipse, axes 5 and 2, turned upright",
       {{92, "1"},
        {93, "1"},
        {72, "3"},
        {10, "0"},
        {20, "0"},
        {11, "0"},
        {21, "5"},
        {40, "0.4"},
        {50, "0"},
        {51, "360"},
        {73, "1"}},
       M_PI * 5 * 2,
       AcGePoint2d(-2, -5),
       AcGePoint2d(2, 5)},
      {"a square by a spline of degree one and a line",
       {{92, "1"}, {93, "2"}, {72, "4"}, {94, "1"}, {73, "0"}, {74, "0"}, {95, "6"}, {96, "4"}, {40, "0"},
        {40, "0"}, {40, "1"}, {40, "2"}, {40, "3"}, {40, "3"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"},
        {10, "4"}, {20, "4"}, {10, "0"}, {20, "4"}, {72, "1"}, {10, "0"}, {20, "4"}, {11, "0"}, {21, "0"}},
       16,
       AcGePoint2d(0, 0),
       AcGePoint2d(4, 4)},
      {"a whole circle running clockwise",
       {{92, "1"}, {93, "1"}, {72, "2"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "0"}, {51, "360"}, {73, "0"}},
       M_PI * 4,
       AcGePoint2d(-1, -1),
       AcGePoint2d(3, 3)},
      {"a quarter disc: two lines and a clockwise arc",
       {{92, "1"},
        {93, "3"},
        {72, "1"},
        {10, "0"},
        {20, "0"},
        {11, "0"},
        {21, "3"},
        {72, "2"},
        {10, "0"},
        {20, "0"},
        {40, "3"},
        {50, "270"},
        {51, "360"},
        {73, "0"},
        {72, "1"},
        {10, "3"},
        {20, "0"},
        {11, "0"},
        {21, "0"}},
       M_PI * 9 / 4,
       AcGePoint2d(0, 0),
       AcGePoint2d(3, 3)},
  };
  // Worked: the upright ellipse has major axis (0, 5) and ratio 0.4, so semi-axes 5 and 2, area 10
  // pi, and extents x in [-2, 2], y in [-5, 5]. The circle about (1, 1) with radius 2 spans -1 to
  // 3 and must give a positive 4 pi although it runs clockwise. The clockwise arc, stored as 270
  // to 360 degrees, must cover the first quadrant from (0, 3) to (3, 0) for the quarter disc to
  // stay within 0 to 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each loop goes alone behind a 91 of 1 and is followed by a 97 of 0, no sources. In the
    // square case, the degree-one spline with knots 0, 0, 1, 2, 3, 3 runs straight through its
    // four control points, making three sides. The line from (0, 4) to (0, 0) closes it, for area
    // 16.
    Groups boundary = {{91, "1"}};
    boundary.insert(boundary.end(), c.loop.begin(), c.loop.end());
    boundary.push_back({97, "0"});
    AcDbDatabase db(false);
    ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(boundary)), Acad::eOk);
    AcDbHatch* h = onlyHatch(db);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->numLoops(), 1);
    double area = 0;
    ASSERT_EQ(h->getArea(area), Acad::eOk);
    // Relative tolerance: a thousandth of the exact area, for 10 pi about 0.031.
    EXPECT_NEAR(area, c.area, c.area * 1e-3);
    AcDbExtents e;
    ASSERT_EQ(h->getGeomExtents(e), Acad::eOk);
    EXPECT_NEAR(e.minPoint().x, c.min.x, 1e-2);
    EXPECT_NEAR(e.minPoint().y, c.min.y, 1e-2);
    EXPECT_NEAR(e.maxPoint().x, c.max.x, 1e-2);
    EXPECT_NEAR(e.maxPoint().y, c.max.y, 1e-2);
  }
}

// Four transforms. The first turns about Z and then moves, with a z part of 2, so the elevation
// changes. Then a mirror in the vertical plane through (3, 0, 0) with normal (1, 1, 0), and a
// uniform scale of 2.5 about (1, 1, 0). Last, a half turn about X that reverses the hatch's
// normal.
TEST(DxfHatch, AMovedTurnedScaledOrMirroredHatchMovesItsEdges) {
  AcGeMatrix3d transforms[] = {
      AcGeMatrix3d::translation(AcGeVector3d(5, -1, 2)) * AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis),
      AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 0))),
      AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 0)),
      // Turned over: the hatch's plane faces the other way.
      AcGeMatrix3d::rotation(M_PI, AcGeVector3d::kXAxis),
  };
  for (const auto& m : transforms) {
    AcDbDatabase db(false);
    // Each transform starts from a freshly read drawing, so every loop begins as read, with
    // nothing carried over from the previous transform.
    ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(kBoundary)), Acad::eOk);
    AcDbHatch* h = openHatch(db);
    ASSERT_NE(h, nullptr);
    // The loops, normal and elevation are copied before transformBy, so the old plane is still
    // known when the moved vertices are checked.
    std::vector<AcDbHatch::Loop> before = h->loops();
    AcGeVector3d normal0 = h->normal();
    double elevation0 = h->elevation(), area0 = 0, area1 = 0;
    h->getArea(area0);
    ASSERT_EQ(h->transformBy(m), Acad::eOk);
    const AcDbHatch& moved = *h;
    // The loops follow the curves they did, moved: each vertex where the transform takes it.
    ASSERT_EQ(moved.numLoops(), 3);
    for (int i = 0; i < 3; ++i) {
      const auto& l0 = before[i];
      const auto& l1 = moved.loops()[i];
      EXPECT_EQ(l1.edges.size(), l0.edges.size());
      ASSERT_EQ(l1.vertices.length(), l0.vertices.length());
      for (int k = 0; k < l0.vertices.length(); ++k) {
        // Each old vertex is lifted with the old plane and then moved by m; the new one is lifted
        // with whatever plane the hatch now has. Comparing in world space leaves the hatch free to
        // choose its new normal and elevation, as long as every point lands where m sends it.
        AcGePoint3d want =
            m * (AcGeMatrix3d::planeToWorld(normal0) * AcGePoint3d(l0.vertices[k].x, l0.vertices[k].y, elevation0));
        AcGePoint3d got = world(moved, l1.vertices[k]);
        EXPECT_TRUE(got.isEqualTo(want, kTol))
            << "loop " << i << " vertex " << k << ": " << got.x << "," << got.y << "," << got.z;
      }
    }
    moved.getArea(area1);
    // s is the linear scale, the cube root of |det|. For the 2.5 scale, det is 15.625, s is 2.5
    // and the area grows by 6.25. The turns and the mirror have |det| 1 and leave the area alone.
    double s = std::cbrt(std::abs(m.det()));
    EXPECT_NEAR(area1, area0 * s * s, 1e-6 * area1);

    // Written from the moved edges, read back the same.
    std::vector<AcDbHatch::Loop> after = h->loops();
    // The moved loops were copied on the line before, so nothing is read through h once it is
    // closed.
    h->close();
    std::string out = write(db);
    // Each of these transforms changes the written boundary, so the groups held from reading must
    // give way to the moved edges.
    EXPECT_NE(boundaryOf(out), text(kBoundary));
    AcDbDatabase back(false);
    ASSERT_EQ(CadDxfReader(&back).readString(out), Acad::eOk);
    AcDbHatch* r = onlyHatch(back);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->numLoops(), 3);
    // Read back, each loop keeps its type, sources and open flag, and its vertices agree within
    // kTol with the moved ones.
    for (int i = 0; i < 3; ++i) {
      const auto& l1 = after[i];
      const auto& l2 = r->loops()[i];
      EXPECT_EQ(l2.type, l1.type);
      EXPECT_EQ(l2.sources, l1.sources);
      EXPECT_EQ(l2.open, l1.open);
      ASSERT_EQ(l2.vertices.length(), l1.vertices.length());
      for (int k = 0; k < l1.vertices.length(); ++k)
        EXPECT_TRUE(l2.vertices[k].isEqualTo(l1.vertices[k], kTol)) << "loop " << i << " vertex " << k;
    }
  }
}

TEST(DxfHatch, AStretchedHatchGoesOnWithItsEdgeLoopsInPolylineForm) {
  // The two edge loops: a stretch takes the arc to half an ellipse, and the area doubles.
  Groups edgeLoops(kBoundary.begin(), kBoundary.end());
  // Group 91 drops from 3 to 2. Groups are then popped from the end through the polyline loop's 92
  // of 2, the first 92 with that value met from the back. That leaves the two edge loops with
  // their sources.
  edgeLoops[0].second = "2";
  while (!(edgeLoops.back().first == 92 && edgeLoops.back().second == "2")) edgeLoops.pop_back();
  edgeLoops.pop_back();
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(edgeLoops)), Acad::eOk);
  AcDbHatch* h = openHatch(db);
  ASSERT_NE(h, nullptr);
  double area0 = 0, area1 = 0;
  h->getArea(area0);
  // Identity except that x is doubled. The scale is not uniform, so the circular arc cannot stay
  // circular, and a det of 2 doubles the area.
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 2;
  ASSERT_EQ(h->transformBy(stretch), Acad::eOk);
  // After the stretch, every loop has given up its edges and carries the polyline bit in its type.
  for (const auto& l : h->loops()) {
    EXPECT_TRUE(l.edges.empty());
    EXPECT_TRUE(l.type & AcDbHatch::kPolyline);
  }
  h->getArea(area1);
  EXPECT_NEAR(area1, 2 * area0, 1e-3 * area1);
  h->close();
  std::string out = write(db);
  EXPECT_EQ(out.find(" 72\n     3\n"), std::string::npos);
}

TEST(DxfHatch, LoopsWhoseCountsDisagreeWithTheirGroupsAreWrittenAsRead) {
  // The edge loop claims three edges and the polyline loop four vertices; two of each follow.
  Groups damaged = {{91, "2"}, {92, "1"},   {93, "3"}, {72, "2"}, {10, "0"},  {20, "0"}, {40, "1"},
                    {50, "0"}, {51, "180"}, {73, "1"}, {72, "1"}, {10, "-1"}, {20, "0"}, {11, "1"},
                    {21, "0"}, {97, "0"},   {92, "2"}, {72, "0"}, {73, "1"},  {93, "4"}, {10, "5"},
                    {20, "5"}, {10, "6"},   {20, "6"}, {97, "0"}};
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(damaged)), Acad::eOk);
  AcDbHatch* h = onlyHatch(db);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->numLoops(), 2);
  double area = 0;
  h->getArea(area);
  // The arc of radius 1 from 0 to 180 degrees and the line from (-1, 0) to (1, 0) close a half
  // disc, pi/2. The closed polyline of two points encloses nothing.
  EXPECT_NEAR(area, M_PI / 2, 1e-9);
  std::string out = boundaryOf(write(db));
  // Counts are written from what was actually there, two edges and two vertices, not the 3 and 4
  // the groups claimed.
  EXPECT_NE(out.find(" 92\n1\n 93\n2\n"), std::string::npos) << out;
  // The vertex comes out as "5.0", the host's form, not the "5" it was read as. So this loop is
  // written from its contents, not from its held groups.
  EXPECT_NE(out.find(" 93\n2\n 10\n5.0\n"), std::string::npos) << out;
}

TEST(DxfHatch, GroupsGivenAsReadThatCouldBreakTheDrawingAreWrittenFromTheLoop) {
  AcDbDatabase db;
  AcDbHatch::Loop l;
  l.vertices.append(AcGePoint2d(0, 0));
  l.vertices.append(AcGePoint2d(4, 0));
  l.vertices.append(AcGePoint2d(4, 4));
  // The held 92 value carries newlines and a record start. Written out verbatim, it would begin a
  // LINE record inside the boundary.
  l.asRead = {{92, "2\n  0\nLINE"}, {93, "3"}};
  auto* h = new AcDbHatch();
  ASSERT_EQ(h->appendLoop(l), Acad::eOk);
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(ms->appendAcDbEntity(id, h), Acad::eOk);
  h->close();
  ms->close();
  std::string out = boundaryOf(write(db));
  EXPECT_EQ(out.find("LINE"), std::string::npos) << out;
  // The boundary is rebuilt from the loop itself instead: no bulges (72 0), closed (73 1) and
  // three vertices, the count agreeing with the three appended.
  EXPECT_NE(out.find(" 92\n3\n 72\n0\n 73\n1\n 93\n3\n"), std::string::npos) << out;
}

TEST(DxfHatch, EdgeLoopsMadeInTheHostAreRefusedWhenTheyCannotBeFollowed) {
  // The line leaves its type at the Edge default. The pi/8 area checked below holds only if that
  // default is a straight edge from (0, 0) to (1, 0).
  AcDbHatch h;
  AcDbHatch::Edge line;
  line.start = AcGePoint2d(0, 0);
  line.end = AcGePoint2d(1, 0);
  AcDbHatch::Edge arc;
  arc.type = AcDbHatch::kCirArc;
  arc.radius = 0.5;
  arc.center = AcGePoint2d(0.5, 0);
  arc.endAngle = M_PI;
  AcDbHatch::Edge bad = arc;
  // A NaN end angle gives an arc that cannot be followed, so the line before it does not save the
  // loop.
  bad.endAngle = NAN;
  AcDbHatch::Edge bare;
  // A spline with no knots, control points or fit points.
  bare.type = AcDbHatch::kSpline;
  EXPECT_EQ(h.appendLoop(AcDbHatch::kExternal, std::vector<AcDbHatch::Edge>{}), Acad::eInvalidInput);
  EXPECT_EQ(h.appendLoop(AcDbHatch::kExternal, {line, bad}), Acad::eInvalidInput);
  EXPECT_EQ(h.appendLoop(AcDbHatch::kExternal, {bare}), Acad::eInvalidInput);
  // The three refusals leave no loop behind; a refused list appends nothing.
  EXPECT_EQ(h.numLoops(), 0);
  // Given edges, the polyline bit asked for is dropped. The half disc of radius 0.5, closed by its
  // diameter, gives pi * 0.25 / 2 = pi/8.
  ASSERT_EQ(h.appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, {arc, line}), Acad::eOk);
  EXPECT_EQ(h.loops()[0].type, AcDbHatch::kExternal);
  double area = 0;
  h.getArea(area);
  EXPECT_NEAR(area, M_PI / 8, 1e-9);
}

TEST(DxfHatch, AnEdgeOfATypeThatNamesNoEdgeLeavesItsLoopOutAndKeepsTheOthers) {
  // Edge types 0, 5, 73 and a negative one, each in a loop of its own that is otherwise a line
  // and an arc, between two loops that are whole.
  auto loop = [](const std::string& firstEdge) {
    return Groups{{92, "1"},  {93, "2"},  {72, firstEdge}, {10, "0"}, {20, "0"},  {11, "10"}, {21, "0"},
                  {72, "2"},  {10, "5"},  {20, "0"},       {40, "5"}, {50, "0"},  {51, "180"}, {73, "1"},
                  {97, "0"}};
  };
  // Six loops behind a 91 of 6: a whole one, then loops whose first edge has type 0, 5, 73 or -2,
  // then another whole one. Only the two whole loops are kept, in order, so the count read gives
  // way to the 2 kept.
  Groups boundary = {{91, "6"}};
  for (const char* type : {"1", "0", "5", "73", "-2", "1"}) {
    Groups l = loop(type);
    boundary.insert(boundary.end(), l.begin(), l.end());
  }
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(boundary)), Acad::eOk);
  AcDbHatch* h = onlyHatch(db);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->numLoops(), 2);
  for (int i = 0; i < 2; ++i) {
    int type = 0;
    std::vector<AcDbHatch::Edge> edges;
    // Each kept loop still has both its line and its arc, so no edge of a left-out loop spills
    // into its neighbours.
    ASSERT_EQ(h->getLoopAt(i, type, edges), Acad::eOk);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].type, AcDbHatch::kLine);
    EXPECT_EQ(edges[1].type, AcDbHatch::kCirArc);
  }
}

TEST(DxfHatch, EveryKindOfEdgeComesBackByteForByteWhetherItsGroupsAreHeldOrNot) {
  // Each loop written once as the host writes numbers (what is made of it writes the same: its
  // groups are not held) and once as other programs write them (held as they came).
  struct Case {
    const char* what;
    Groups loop;
    bool held;
  } cases[] = {
      {"lines, the host's numbers",
       {{92, "1"}, {93, "2"}, {72, "1"}, {10, "0.0"}, {20, "-2.5e-07"}, {11, "1e+20"}, {21, "3.25"},
        {72, "1"}, {10, "1e+20"}, {20, "3.25"}, {11, "0.0"}, {21, "-2.5e-07"}, {97, "0"}},
       false},
      {"lines, another program's numbers",
       {{92, "1"}, {93, "2"}, {72, "1"}, {10, "0"}, {20, "0.000"}, {11, "10"}, {21, "0"},
        {72, "1"}, {10, "10"}, {20, "0"}, {11, "0"}, {21, "0"}, {97, "0"}},
       true},
      {"a circular and an elliptic arc, the host's numbers",
       {{92, "1"}, {93, "2"}, {72, "2"}, {10, "0.0"}, {20, "0.0"}, {40, "5.0"}, {50, "0.0"}, {51, "180.0"},
        {73, "1"}, {72, "3"}, {10, "0.0"}, {20, "0.0"}, {11, "-5.0"}, {21, "0.0"}, {40, "0.5"},
        {50, "0.0"}, {51, "180.0"}, {73, "0"}, {97, "0"}},
       false},
      {"a circular and an elliptic arc, another program's numbers",
       {{92, "1"}, {93, "2"}, {72, "2"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "180"},
        {73, "1"}, {72, "3"}, {10, "0"}, {20, "0"}, {11, "-5"}, {21, "0"}, {40, "0.5"},
        {50, "0"}, {51, "180"}, {73, "0"}, {97, "0"}},
       true},
      {"a rational spline with fit points and tangents, and a line, with sources",
       {{92, "1"}, {93, "2"}, {72, "4"}, {94, "2"}, {73, "1"}, {74, "0"}, {95, "6"}, {96, "3"},
        {40, "0.0"}, {40, "0.0"}, {40, "0.0"}, {40, "1.0"}, {40, "1.0"}, {40, "1.0"},
        {10, "0.0"}, {20, "0.0"}, {42, "1.0"}, {10, "1.0"}, {20, "2.0"}, {42, "0.5"}, {10, "2.0"}, {20, "0.0"},
        {42, "1.0"}, {97, "2"}, {11, "0.0"}, {21, "0.0"}, {11, "2.0"}, {21, "0.0"}, {12, "1.0"}, {22, "1.0"},
        {13, "1.0"}, {23, "-1.0"}, {72, "1"}, {10, "2.0"}, {20, "0.0"}, {11, "0.0"}, {21, "0.0"},
        {97, "2"}, {330, "1A"}, {330, "2B"}},
       false},
      {"a spline, another program's numbers and handles",
       {{92, "1"}, {93, "2"}, {72, "4"}, {94, "1"}, {73, "0"}, {74, "0"}, {95, "4"}, {96, "2"},
        {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {10, "2"}, {20, "0"},
        {72, "1"}, {10, "2"}, {20, "0"}, {11, "0"}, {21, "0"}, {97, "1"}, {330, "1a"}},
       true},
      {"a polyline with bulges, the host's numbers",
       {{92, "3"}, {72, "1"}, {73, "1"}, {93, "3"}, {10, "40.0"}, {20, "0.0"}, {42, "0.5"},
        {10, "50.0"}, {20, "0.0"}, {42, "0.0"}, {10, "50.0"}, {20, "10.0"}, {42, "-0.3"}, {97, "0"}},
       false},
      {"a polyline saying it has bulges and having none",
       {{92, "2"}, {72, "1"}, {73, "1"}, {93, "2"}, {10, "40.0"}, {20, "0.0"}, {42, "0.0"},
        {10, "50.0"}, {20, "0.0"}, {42, "0.0"}, {97, "0"}},
       true},
  };
  // Host-form numbers such as "0.0", "-2.5e-07" and "1e+20" write back identically, so nothing is
  // held for them. Spellings such as "0.000" or "5", or the lower-case handle "1a", come from the
  // held cases. The polyline saying it has bulges while all are 0.0 is held too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Groups boundary = {{91, "1"}};
    boundary.insert(boundary.end(), c.loop.begin(), c.loop.end());
    AcDbDatabase db(false);
    ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(boundary)), Acad::eOk);
    AcDbHatch* h = onlyHatch(db);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->numLoops(), 1);
    // A non-empty asRead is what marks a loop's groups as held.
    EXPECT_EQ(!h->loops()[0].asRead.empty(), c.held);
    std::string once = write(db);
    // Either way the boundary text is the input's. Then the whole drawing is unchanged by another
    // read and write.
    EXPECT_EQ(boundaryOf(once), text(boundary));
    AcDbDatabase again(false);
    ASSERT_EQ(CadDxfReader(&again).readString(once), Acad::eOk);
    EXPECT_EQ(write(again), once);
  }
}

TEST(DxfHatch, ALoopOfManyEdgesIsHeldInItsNumbers) {
  // A loop of 50,000 lines round a circle, numbers as the host writes them and as a program
  // writing six decimals does; then the same loop with every tenth edge an arc.
  const int n = 50000;
  for (bool host : {true, false})
    for (bool arcs : {false, true}) {
      SCOPED_TRACE(std::string(host ? "the host's numbers" : "six decimals") + (arcs ? ", arcs among them" : ""));
      // The six-decimal form prints with %.6f. The host form is std::to_chars' shortest round-trip
      // text, with ".0" added when it has neither a point nor an exponent, so 1000 becomes
      // "1000.0" and 0 becomes "0.0".
      auto number = [&](double v) {
        char buf[40];
        if (!host) return std::string(buf, std::snprintf(buf, sizeof buf, "%.6f", v));
        std::string s(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        return s.find_first_of(".e") == std::string::npos ? s + ".0" : s;
      };
      Groups boundary = {{91, "1"}, {92, "1"}, {93, std::to_string(n)}};
      // Points on a circle of radius 1000; at(n) is back at the angle of at(0), so the last line
      // closes the loop.
      auto at = [&](int i) { return AcGePoint2d(1000 * std::cos(2 * M_PI * i / n), 1000 * std::sin(2 * M_PI * i / n)); };
      for (int i = 0; i < n; ++i) {
        // Every tenth edge is instead an arc about the origin, radius 1000, over the same angular
        // step in degrees. Edge 10, for example, runs from 0.072 to 0.0792.
        if (arcs && i % 10 == 0) {
          boundary.insert(boundary.end(), {{72, "2"}, {10, number(0)}, {20, number(0)}, {40, number(1000)},
                                           {50, number(360.0 * i / n)}, {51, number(360.0 * (i + 1) / n)}, {73, "1"}});
          continue;
        }
        boundary.insert(boundary.end(), {{72, "1"}, {10, number(at(i).x)}, {20, number(at(i).y)},
                                         {11, number(at(i + 1).x)}, {21, number(at(i + 1).y)}});
      }
      boundary.push_back({97, "0"});
      AcDbDatabase db(false);
      ASSERT_EQ(CadDxfReader(&db).readString(hatchDrawing(boundary)), Acad::eOk);
      AcDbHatch* h = onlyHatch(db);
      ASSERT_NE(h, nullptr);
      ASSERT_EQ(h->numLoops(), 1);
      const AcDbHatch::Loop& l = h->loops()[0];
      ASSERT_EQ(l.edges.size(), (size_t)n);
      // Its numbers and little more: a line's kind, start and four numbers, room for no more
      // edges than the loop has.
      const size_t arcCount = arcs ? n / 10 : 0;
      // Worked: with arcs, 45,000 lines at 41 bytes and 5,000 arcs at 57 bytes allow at most
      // 2,130,000 bytes. Lines alone allow 2,050,000.
      EXPECT_LE(l.edges.bytes(), (n - arcCount) * 41 + arcCount * (1 + 8 + 6 * 8));
      // Only the host-form loop of lines alone must hold nothing; the other three cases are not
      // checked on that point.
      if (host && !arcs) EXPECT_TRUE(l.asRead.empty());
      if (!host) {
        // Held as they came, a text of the values and a code for each.
        size_t bytes = 0, groups = 0;
        for (const auto& [code, value] : l.asRead) bytes += value.size() + 1, ++groups;
        // Every group but the 91 count is held. Lines alone give 3 + 5 * 50,000 + 1 = 250,004
        // boundary groups, so 250,003 are held; with arcs, 260,003.
        EXPECT_EQ(groups, boundary.size() - 1);
        // Held storage may spend two bytes per group beyond the value bytes and the one-byte
        // terminator already counted in bytes.
        EXPECT_LE(l.asRead.bytes(), groups * 2 + bytes);
      }
      // At most one vertex per edge plus one more for each arc.
      EXPECT_LE(l.vertices.length(), n + (int)arcCount);
      // Even a loop of 50,000 edges is written back group for group, in either spelling.
      EXPECT_EQ(boundaryOf(write(db)), text(boundary));
    }
}
