// Geometric queries on entities through the stand-in host: colour, intersections, points
// inside closed polylines, entities near an entity, curves against block references, the side
// of a curve, turned rectangles and breaking curves.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <array>

#include "AcDbUtils.h"
#include "DwgkitFixture.h"
#include "cad/CadUndoLog.h"

namespace {
class QueriesTest : public DwgkitTest {
 protected:
  AcDbObjectId line(double x0, double y0, double x1, double y1) {
    return add(new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  static bool has(const AcDbObjectIdArray& ids, AcDbObjectId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  // A closed polyline through (x, y, bulge) vertices.
  static AcDbPolyline* pline(std::vector<std::array<double, 3>> v, double elevation = 0) {
    auto* pl = new AcDbPolyline((unsigned)v.size());
    for (size_t i = 0; i < v.size(); ++i) pl->addVertexAt((unsigned)i, AcGePoint2d(v[i][0], v[i][1]), v[i][2], -1, -1);
    pl->setClosed(true);
    pl->setElevation(elevation);
    return pl;
  }
  AcDbObjectId insert(AcDbObjectId block, AcGePoint3d at, double rotation = 0, double scale = 1) {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setRotation(rotation);
    ref->setScaleFactors(AcGeVector3d(scale, scale, scale));
    return add(ref);
  }
  void lockLayer(const wchar_t* name) {
    AcDbLayerTableRecordPointer l(addLayer(name), AcDb::kForWrite);
    l->setIsLocked(true);
  }
  static bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }
  static bool near(const AcGePoint2d& a, const AcGePoint2d& b) { return a.distanceTo(b) < 1e-9; }
};
}  // namespace

TEST_F(QueriesTest, ClosestEntitiesCrossTheSquareAroundTheCentreOfTheSeed) {
  // The seed runs from (0,0) to (10,0): its centre is (5,0).
  AcDbObjectId seed = line(0, 0, 10, 0);
  AcDbObjectId parallel = line(0, 2, 10, 2);       // crosses any square of half side above 2
  AcDbObjectId upright = line(8.5, -10, 8.5, 10);  // 3.5 to the right of the centre
  AcDbObjectId far = line(20, 0, 30, 0);
  AcDbObjectId ring = add(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 1));  // box (4,4)-(6,6)
  struct Case {
    double distance;
    std::vector<AcDbObjectId> in, out;
  } cases[] = {
      {1, {seed}, {parallel, upright, far, ring}},
      {3, {seed, parallel}, {upright, far, ring}},
      {4, {seed, parallel, upright, ring}, {far}},
      {15, {seed, parallel, upright, ring, far}, {}},
  };
  AcDbObjectPointer<AcDbEntity> ent(seed, AcDb::kForRead);
  ASSERT_EQ(ent.openStatus(), Acad::eOk);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    AcDbObjectIdArray ids;
    ids.append(far);  // cleared first
    ids.append(far);
    int n = AcDbUtils::GetClosestEntities(ent.object(), nullptr, c.distance, ids);
    EXPECT_EQ(n, ids.length());
    EXPECT_EQ(n, (int)c.in.size());
    for (AcDbObjectId id : c.in) EXPECT_TRUE(has(ids, id)) << id.handle().text();
    for (AcDbObjectId id : c.out) EXPECT_FALSE(has(ids, id)) << id.handle().text();
  }
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u) << "the selection set was freed";
}

TEST_F(QueriesTest, ClosestEntitiesPassTheFilterAndAnswerNothingWithoutASeed) {
  addLayer(L"柱");
  AcDbObjectId seed = line(0, 0, 10, 0);
  auto* post = new AcDbPoint(AcGePoint3d(5, 1, 0));
  post->setDatabaseDefaults(db);
  post->setLayer(L"柱");
  AcDbObjectId postId = add(post);
  line(0, 1, 10, 1);
  resbuf* filter = acutBuildList(8, L"柱", RTNONE);
  AcDbObjectIdArray ids;
  {
    AcDbObjectPointer<AcDbEntity> ent(seed, AcDb::kForRead);
    EXPECT_EQ(AcDbUtils::GetClosestEntities(ent.object(), filter, 2, ids), 1);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], postId) << "the seed itself is on another layer";
  }
  acutRelRb(filter);

  // Nothing in the window, no seed, a seed of no extents: no ids, and the old ones gone.
  auto* away = new AcDbLine(AcGePoint3d(500, 500, 0), AcGePoint3d(501, 500, 0));
  EXPECT_EQ(AcDbUtils::GetClosestEntities(away, nullptr, 0.1, ids), 0);
  EXPECT_TRUE(ids.isEmpty());
  delete away;
  ids.append(seed);
  EXPECT_EQ(AcDbUtils::GetClosestEntities(nullptr, nullptr, 5, ids), 0);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u);
}

TEST_F(QueriesTest, ColourIndexOfLiveEntitiesOnly) {
  auto* red = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  red->setDatabaseDefaults(db);
  red->setColorIndex(1);
  AcDbObjectId redId = add(red);
  AcDbObjectId plain = line(0, 1, 1, 1);
  AcDbObjectId gone = line(0, 2, 1, 2);
  AcDbEntityPointer(gone, AcDb::kForWrite)->erase();
  struct Case {
    const char* what;
    AcDbObjectId id;
    int index;
  } cases[] = {{"red", redId, 1},
               {"by layer", plain, 256},
               {"erased", gone, 0},
               {"null", AcDbObjectId(), 0},
               {"no entity", db->modelSpaceId(), 0}};
  for (const auto& c : cases) EXPECT_EQ(AcDbUtils::GetColorIndex(c.id), c.index) << c.what;
}

TEST_F(QueriesTest, IntersectionsOfTwoEntitiesLeaveOutTheirOwnCrossings) {
  AcDbObjectId a = line(0, 0, 10, 10), b = line(0, 10, 10, 0), c = line(20, 0, 30, 0);
  AcGePoint3dArray points;
  ASSERT_EQ(AcDbUtils::IntersectWith(a, b, AcDb::kOnBothOperands, points), 1);
  EXPECT_TRUE(near(points[0], AcGePoint3d(5, 5, 0)));
  EXPECT_EQ(AcDbUtils::IntersectWith(a, c, AcDb::kOnBothOperands, points), 0);
  EXPECT_TRUE(points.isEmpty()) << "the answer replaces what the array held";
  // Run on, c's line meets a's at the origin.
  ASSERT_EQ(AcDbUtils::IntersectWith(a, c, AcDb::kExtendArg, points), 1);
  EXPECT_TRUE(near(points[0], AcGePoint3d(0, 0, 0)));

  // A bow tie crosses itself at (5,5): a line through that point meets it nowhere else, and
  // the point is dropped; a line lower down keeps its three crossings.
  auto* bow = pline({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}});
  bow->setClosed(false);
  AcDbObjectId bowId = add(bow);
  AcDbObjectId through = line(5, -5, 5, 15), low = line(-5, 2, 15, 2);
  EXPECT_EQ(AcDbUtils::IntersectWith(bowId, through, AcDb::kOnBothOperands, points), 0);
  ASSERT_EQ(AcDbUtils::IntersectWith(bowId, low, AcDb::kOnBothOperands, points), 3);
  EXPECT_TRUE(near(points[0], AcGePoint3d(2, 2, 0)));

  // Failures answer -1 and leave the array alone: an id that does not open, a kind that
  // cannot intersect, a null entity.
  AcDbObjectId gone = line(0, 0, 1, 1);
  AcDbEntityPointer(gone, AcDb::kForWrite)->erase();
  AcDbObjectId dot = add(new AcDbPoint(AcGePoint3d(5, 5, 0)));
  points.setLogicalLength(0);
  points.append(AcGePoint3d(7, 7, 7));
  for (AcDbObjectId other : {gone, dot, AcDbObjectId()}) {
    EXPECT_EQ(AcDbUtils::IntersectWith(a, other, AcDb::kOnBothOperands, points), -1);
    EXPECT_EQ(AcDbUtils::IntersectWith(other, a, AcDb::kOnBothOperands, points), -1);
  }
  AcDbLine free(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  EXPECT_EQ(AcDbUtils::IntersectWith(&free, nullptr, AcDb::kOnBothOperands, points), -1);
  ASSERT_EQ(points.length(), 1);
  EXPECT_TRUE(near(points[0], AcGePoint3d(7, 7, 7)));
}

TEST_F(QueriesTest, BlockContentsMeetAnEntityWhereTheReferenceDrawsThem) {
  // The block: a circle of radius 2 about (10,0) and a line, with the origin at (10,0) and a
  // nested reference of a block holding one line. Inserted at (100,50) turned a
  // quarter turn and doubled, the circle lies about (100,50) with radius 4.
  AcDbObjectId inner = makeBlock(L"内", {new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0))});
  AcDbObjectId blk = makeBlock(L"柱",
                               {new AcDbCircle(AcGePoint3d(10, 0, 0), AcGeVector3d::kZAxis, 2),
                                new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(20, 0, 0)),
                                new AcDbBlockReference(AcGePoint3d(10, 5, 0), inner)},
                               AcGePoint3d(10, 0, 0));
  AcDbObjectId refId = insert(blk, AcGePoint3d(100, 50, 0), M_PI / 2, 2);
  AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
  ASSERT_EQ(ref.openStatus(), Acad::eOk);

  // A horizontal line at y = 50 meets the circle twice and the block's line (now vertical
  // from (100,50) to (100,70)) at its end; at y = 60 it meets the block's line only; the
  // nested reference, one entity whose line is drawn from (90,48) to (90,52), is met at y = 50 and 51.
  struct Case {
    double y;
    std::vector<AcGePoint3d> expected;
  } cases[] = {{50, {AcGePoint3d(96, 50, 0), AcGePoint3d(104, 50, 0), AcGePoint3d(100, 50, 0), AcGePoint3d(90, 50, 0)}},
               {60, {AcGePoint3d(100, 60, 0)}},
               {51,
                {AcGePoint3d(100 - std::sqrt(15.0), 51, 0), AcGePoint3d(100 + std::sqrt(15.0), 51, 0),
                 AcGePoint3d(100, 51, 0), AcGePoint3d(90, 51, 0)}},
               {80, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    AcDbLine probe(AcGePoint3d(0, c.y, 0), AcGePoint3d(200, c.y, 0));
    AcGePoint3dArray points;
    points.append(AcGePoint3d(-1, -1, -1));  // kept: the points are appended
    ASSERT_EQ(AcDbUtils::IntersectBlockReference(ref.object(), &probe, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
    ASSERT_EQ(points.length(), (int)c.expected.size() + 1);
    EXPECT_TRUE(near(points[0], AcGePoint3d(-1, -1, -1)));
    for (const AcGePoint3d& e : c.expected)
      EXPECT_TRUE(
          std::any_of(points.begin(), points.end(), [&](const AcGePoint3d& p) { return p.distanceTo(e) < 1e-6; }))
          << e.x << "," << e.y;
  }

  // Seen from above, a line high over the block meets it as the one at y = 60 does.
  AcDbLine high(AcGePoint3d(0, 60, 30), AcGePoint3d(200, 60, 30));
  AcGePoint3dArray points;
  ASSERT_EQ(AcDbUtils::IntersectBlockReference(ref.object(), &high, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
  EXPECT_TRUE(points.isEmpty());
  ASSERT_EQ(
      AcDbUtils::IntersectBlockReference(ref.object(), &high, AcDb::kOnBothOperands, AcGePlane::kXYPlane, points, 0, 0),
      Acad::eOk);
  ASSERT_EQ(points.length(), 1);
  EXPECT_NEAR(points[0].x, 100, 1e-9);
  EXPECT_NEAR(points[0].y, 60, 1e-9);
  EXPECT_EQ(AcDbUtils::GetBlockTransform(ref.object()).isEqualTo(ref->blockTransform()), true);
  ref.close();

  // The drawing's own explode puts the circle where the intersections found it.
  AcDbObjectIdArray pieces;
  ASSERT_EQ(AcDbUtils::ExplodeBlock(refId, pieces, false), Acad::eOk);
  AcDbObjectPointer<AcDbCircle> circle(pieces[0], AcDb::kForRead);
  ASSERT_EQ(circle.openStatus(), Acad::eOk);
  EXPECT_TRUE(near(circle->center(), AcGePoint3d(100, 50, 0)));

  // Refusals: no reference or entity, a reference of no block.
  AcDbLine probe(AcGePoint3d(0, 50, 0), AcGePoint3d(200, 50, 0));
  AcDbBlockReference orphan;
  EXPECT_EQ(AcDbUtils::IntersectBlockReference(nullptr, &probe, AcDb::kOnBothOperands, points, 0, 0),
            Acad::eNullEntityPointer);
  EXPECT_NE(AcDbUtils::IntersectBlockReference(&orphan, &probe, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
}

TEST_F(QueriesTest, PointsAgainstClosedPolylines) {
  // Shapes (elevation 0 unless given): a square 0..10; the same square raised to z = 5; a
  // square whose bottom edge bulges out below into a half circle about (5,0); one whose bottom
  // edge bulges in, up to (5,5); a notched shape whose rightward ray from (2,5) would touch the
  // notch's vertex (10,5) and run on.
  std::unique_ptr<AcDbPolyline> square(pline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  std::unique_ptr<AcDbPolyline> raised(pline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 5));
  std::unique_ptr<AcDbPolyline> bulgeOut(pline({{0, 0, 1}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  std::unique_ptr<AcDbPolyline> bulgeIn(pline({{0, 0, -1}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  std::unique_ptr<AcDbPolyline> notched(pline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 5, 0}, {0, 10, 0}}));
  struct Case {
    const char* what;
    AcDbPolyline* pl;
    AcGePoint2d p;
    int where;
  } cases[] = {
      {"inside", square.get(), {5, 5}, 2},
      {"outside", square.get(), {15, 5}, 3},
      {"on an edge", square.get(), {10, 5}, 1},
      {"on a corner", square.get(), {10, 10}, 1},
      {"just off an edge", square.get(), {10.09, 5}, 1},
      {"just inside an edge", square.get(), {9.95, 5}, 1},
      {"off an edge by 0.2", square.get(), {10.2, 5}, 3},
      {"in line with the top edge", square.get(), {-5, 10}, 3},
      {"in line with the bottom edge", square.get(), {-5, 0}, 3},
      {"raised, inside", raised.get(), {5, 5}, 2},
      {"raised, on an edge", raised.get(), {0, 5}, 1},
      {"raised, outside", raised.get(), {-3, 5}, 3},
      {"in the outward bulge", bulgeOut.get(), {5, -3}, 2},
      {"beyond the outward bulge", bulgeOut.get(), {5, -6}, 3},
      {"on the outward bulge", bulgeOut.get(), {5, -5}, 1},
      {"in the inward bulge's hollow", bulgeIn.get(), {5, 3}, 3},
      {"above the inward bulge", bulgeIn.get(), {5, 7}, 2},
      {"below the inward bulge", bulgeIn.get(), {5, -1}, 3},
      {"ray touching the notch", notched.get(), {2, 5}, 2},
      {"in the notch", notched.get(), {10, 8}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(AcDbUtils::PtIsInsideClosePline(c.p, c.pl), c.where) << c.what;
  EXPECT_EQ(AcDbUtils::PtIsInsideClosePline(AcGePoint2d(5, 5), nullptr), 0);
  EXPECT_EQ(raised->elevation(), 5) << "the polyline is left as it was";
}

TEST_F(QueriesTest, RayTurningEndsWhenEveryStepMeetsAVertex) {
  // A star about the origin with a vertex in every 1.8 degree direction: turning the ray by
  // 5.4 degrees never finds a free direction, however long it goes on.
  std::vector<std::array<double, 3>> v;
  for (int k = 0; k < 200; ++k) {
    double a = k * 0.03 * M_PI / 3, r = k % 2 ? 8 : 10;
    v.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  std::unique_ptr<AcDbPolyline> star(pline(v));
  EXPECT_EQ(AcDbUtils::PtIsInsideClosePline(AcGePoint2d(0, 0), star.get()), 2);
  EXPECT_EQ(AcDbUtils::PtIsInsideClosePline(AcGePoint2d(0, 0.5), star.get()), 2);
  EXPECT_EQ(AcDbUtils::PtIsInsideClosePline(AcGePoint2d(30, 0), star.get()), 3);
}

TEST_F(QueriesTest, PointsAgainstVertexListsAndBoxesAtTheirHeight) {
  AcGePoint3dArray flat;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) flat.append(AcGePoint3d(x, y, 0));
  AcGePoint3dArray uneven = flat;
  uneven[2].z = 1;
  AcDbExtents box(AcGePoint3d(0, 0, 2), AcGePoint3d(10, 10, 2));
  AcDbExtents slab(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 3));
  struct Case {
    const char* what;
    AcGePoint3d p;
    const AcGePoint3dArray* vertices;
    const AcDbExtents* box;
    int where;
  } cases[] = {
      {"vertices, inside", {5, 5, 0}, &flat, nullptr, 2},
      {"vertices, on an edge", {0, 5, 0}, &flat, nullptr, 1},
      {"vertices, outside", {11, 5, 0}, &flat, nullptr, 3},
      {"vertices, point above them", {5, 5, 1}, &flat, nullptr, 0},
      {"vertices at two heights", {5, 5, 0}, &uneven, nullptr, 0},
      {"box, inside", {5, 5, 2}, nullptr, &box, 2},
      {"box, outside", {-1, 5, 2}, nullptr, &box, 3},
      {"box, point below it", {5, 5, 0}, nullptr, &box, 0},
      {"box of some depth", {5, 5, 0}, nullptr, &slab, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        c.vertices ? AcDbUtils::PtIsInsideClosePline(c.p, *c.vertices) : AcDbUtils::PtIsInsideClosePline(c.p, *c.box),
        c.where)
        << c.what;
}

TEST_F(QueriesTest, CurvesAgainstABlockReferenceAndItsBox) {
  // A circle of radius 2 inserted at (50,50): its box runs from (48,48) to (52,52).
  AcDbObjectId blk = makeBlock(L"圆柱", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2)});
  AcDbObjectPointer<AcDbBlockReference> ref(insert(blk, AcGePoint3d(50, 50, 0)), AcDb::kForRead);
  ASSERT_EQ(ref.openStatus(), Acad::eOk);
  struct Case {
    const char* what;
    AcGePoint3d s, e;
    OV::PositionRelation relation;
  } cases[] = {
      {"from outside onto the circle, ending inside", {40, 50, 0}, {50, 50, 0}, OV::kPosEndInside},
      {"the same reversed", {50, 50, 0}, {40, 50, 0}, OV::kPosStartInside},
      {"short, inside, touching nothing", {49.5, 49.5, 0}, {50.5, 49.5, 0}, OV::kPosInside},
      {"inside, across the circle", {48.5, 50, 0}, {51.5, 50, 0}, OV::kPosInside},
      {"far away", {100, 100, 0}, {110, 100, 0}, OV::kPosApart},
      {"right through", {40, 50, 0}, {60, 50, 0}, OV::kPosCross},
      {"across a corner of the box only", {50.5, 53, 0}, {53, 50.5, 0}, OV::kPosCross},
      {"past the box", {40, 53, 0}, {60, 53, 0}, OV::kPosApart},
      {"raised, from outside onto the circle", {40, 50, 7}, {50, 50, 7}, OV::kPosEndInside},
  };
  for (const auto& c : cases) {
    AcDbLine curve(c.s, c.e);
    EXPECT_EQ(AcDbUtils::GetPosRelationBetweenCurveAndBlkRef(&curve, ref.object()), c.relation) << c.what;
  }
  EXPECT_TRUE(near(ref->position(), AcGePoint3d(50, 50, 0))) << "the reference is not moved";
  AcDbLine curve(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcDbBlockReference orphan;
  EXPECT_EQ(AcDbUtils::GetPosRelationBetweenCurveAndBlkRef(&curve, &orphan), OV::kPosError);
  EXPECT_EQ(AcDbUtils::GetPosRelationBetweenCurveAndBlkRef(nullptr, ref.object()), OV::kPosError);
  EXPECT_EQ(AcDbUtils::GetPosRelationBetweenCurveAndBlkRef(&curve, nullptr), OV::kPosError);
}

TEST_F(QueriesTest, SideOfACurveAndTheNearerEnd) {
  // The host's perpendicular turns a vector a quarter anticlockwise, so the side that answers
  // true is the one to the right of the curve's direction.
  AcDbLine east(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), west(AcGePoint3d(10, 0, 0), AcGePoint3d(0, 0, 0));
  AcDbArc upper(AcGePoint3d(0, 0, 0), 5, 0, M_PI);  // anticlockwise from (5,0) to (-5,0)
  struct Case {
    const char* what;
    AcDbCurve* curve;
    AcGePoint3d p;
    bool side;
  } cases[] = {
      {"below an eastward line", &east, {5, -1, 0}, true},
      {"above an eastward line", &east, {5, 1, 0}, false},
      {"above a westward line", &west, {5, 1, 0}, true},
      {"on the line", &east, {5, 0, 0}, false},
      {"beyond the line's end", &east, {12, -1, 0}, false},
      {"outside an anticlockwise arc", &upper, {0, 7, 0}, true},
      {"inside it", &upper, {0, 3, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AcDbUtils::IsLeftOfCurve(c.curve, c.p), c.side) << c.what;
  EXPECT_FALSE(AcDbUtils::IsLeftOfCurve(nullptr, AcGePoint3d()));

  AcDbObjectId lineId = line(0, 0, 10, 0);
  AcDbObjectId blk = makeBlock(L"点", {new AcDbPoint()});
  struct End {
    AcGePoint3d at;
    bool start;
  } ends[] = {{{1, 3, 0}, true}, {{9, 3, 0}, false}, {{5, 3, 0}, false}};
  for (const auto& e : ends) {
    AcDbObjectId refId = insert(blk, e.at);
    EXPECT_EQ(AcDbUtils::IsClosestByStartPt(lineId, refId), e.start) << e.at.x;
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    EXPECT_EQ(AcDbUtils::IsClosestByStartPt(&east, ref.object()), e.start) << e.at.x;
  }
  AcDbObjectId refId = insert(blk, AcGePoint3d(1, 0, 0));
  EXPECT_FALSE(AcDbUtils::IsClosestByStartPt(refId, lineId)) << "arguments the wrong way round";
  EXPECT_FALSE(AcDbUtils::IsClosestByStartPt(lineId, AcDbObjectId()));
  EXPECT_FALSE(AcDbUtils::IsClosestByStartPt(nullptr, nullptr));
}

namespace {
std::vector<AcGePoint2d> pointsOf(const AcDbUtils::bEntityRectStruct& r) {
  return {r.ptLeftBottom, r.ptRightBottom, r.ptLeftTop, r.ptRightTop, r.ptCenter, r.ptExtMin, r.ptExtMax};
}
}  // namespace

TEST_F(QueriesTest, TurnedRectangleOfTextsAndBlockReferences) {
  // An unturned text: the corners of its box, the centre, and the box again as extents; with
  // bit value 2 everything 10 higher.
  AcDbObjectId text = add(new AcDbText(AcGePoint3d(100, 0, 0), L"标高", AcDbObjectId(), 5));
  AcDbExtents box;
  AcDbEntityPointer(text, AcDb::kForRead)->getGeomExtents(box);
  AcGePoint2d lo(box.minPoint().x, box.minPoint().y), hi(box.maxPoint().x, box.maxPoint().y);
  AcDbUtils::bEntityRectStruct r;
  ASSERT_TRUE(AcDbUtils::GetBEntityRect(text, &r));
  std::vector<AcGePoint2d> plain = {lo, {hi.x, lo.y}, {lo.x, hi.y}, hi, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, lo, hi};
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(near(pointsOf(r)[i], plain[i])) << i;
  AcDbUtils::bEntityRectStruct up;
  up.nFlags = 2;
  up.dOffsetY = 10;
  ASSERT_TRUE(AcDbUtils::GetBEntityRect(text, &up));
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(near(pointsOf(up)[i], plain[i] + AcGeVector2d(0, 10))) << i;
  AcDbUtils::bEntityRectStruct sideways;
  sideways.nFlags = 1;
  sideways.dOffsetX = 10;
  ASSERT_TRUE(AcDbUtils::GetBEntityRect(text, &sideways));
  for (size_t i = 0; i < plain.size(); ++i)
    EXPECT_TRUE(near(pointsOf(sideways)[i], plain[i])) << "bit 1 shifts nothing";

  // A 10 by 4 rectangle inserted at (100,0) a quarter turn round, about its base point and
  // about the centre of its unturned box (105,2).
  AcDbObjectId blk = makeBlock(L"梁", {pline({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}})});
  AcDbObjectId ref = insert(blk, AcGePoint3d(100, 0, 0), M_PI / 2);
  struct Case {
    bool centre;
    std::vector<AcGePoint2d> expected;
  } cases[] = {
      {false, {{100, 0}, {100, 10}, {96, 0}, {96, 10}, {98, 5}, {96, 0}, {100, 10}}},
      {true, {{107, -3}, {107, 7}, {103, -3}, {103, 7}, {105, 2}, {96, 0}, {100, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centre);
    AcDbUtils::bEntityRectStruct rr;
    rr.bCenterPivot = c.centre;
    ASSERT_TRUE(AcDbUtils::GetBEntityRect(ref, &rr));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_TRUE(near(pointsOf(rr)[i], c.expected[i])) << i << ": " << pointsOf(rr)[i].x << "," << pointsOf(rr)[i].y;
  }

  // Refusals leave the record as it was: no record, a kind without a rotation, an erased id.
  AcDbObjectId gone = add(new AcDbText(AcGePoint3d(), L"x", AcDbObjectId(), 5));
  AcDbEntityPointer(gone, AcDb::kForWrite)->erase();
  EXPECT_FALSE(AcDbUtils::GetBEntityRect(text, nullptr));
  for (AcDbObjectId id : {line(0, 0, 1, 1), gone, AcDbObjectId()}) {
    AcDbUtils::bEntityRectStruct untouched = r;
    EXPECT_FALSE(AcDbUtils::GetBEntityRect(id, &untouched));
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(near(pointsOf(untouched)[i], plain[i]));
  }
}

TEST_F(QueriesTest, MeasuringNeverWritesToTheEntity) {
  // Block references and a multi-line text, one of each on a locked layer, one held open by
  // someone else: each is measured, and none is opened for write, which would leave a change
  // in the command's undo group.
  lockLayer(L"锁定");
  AcDbObjectId blk = makeBlock(L"梁", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))});
  AcDbObjectId plainRef = insert(blk, AcGePoint3d(0, 0, 0), 0.3);
  AcDbObjectId lockedRef = insert(blk, AcGePoint3d(50, 0, 0), 0.3);
  AcDbEntityPointer(lockedRef, AcDb::kForWrite)->setLayer(L"锁定");
  auto* mt = new AcDbMText();
  mt->setLocation(AcGePoint3d(0, 50, 0));
  mt->setContents(L"说明");
  mt->setRotation(0.3);
  AcDbObjectId note = add(mt);
  AcDbUtils::bEntityRectStruct locked, open;
  {
    AcDbObjectPointer<AcDbBlockReference> held(plainRef, AcDb::kForRead);
    ASSERT_TRUE(AcDbUtils::GetBEntityRect(plainRef, &open));
  }

  CadUndoLog& undo = db->undoLog();
  int groups = undo.groupCount();
  undo.beginGroup(L"测量");
  for (AcDbObjectId id : {plainRef, lockedRef, note}) {
    AcDbUtils::bEntityRectStruct r;
    EXPECT_TRUE(AcDbUtils::GetBEntityRect(id, &r));
  }
  ASSERT_TRUE(AcDbUtils::GetBEntityRect(lockedRef, &locked));
  undo.endGroup();
  EXPECT_EQ(undo.groupCount(), groups) << "nothing was opened for write";
  EXPECT_EQ(AcDbObjectPointer<AcDbBlockReference>(lockedRef, AcDb::kForRead)->rotation(), 0.3);
  EXPECT_EQ(AcDbObjectPointer<AcDbMText>(note, AcDb::kForRead)->rotation(), 0.3);
  // The locked one lies 50 to the right of the other and measures alike.
  std::vector<AcGePoint2d> a = pointsOf(open), b = pointsOf(locked);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(near(a[i] + AcGeVector2d(50, 0), b[i])) << i;
}

namespace {
int liveInModelSpace(AcDbDatabase* db) {
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  int n = 0;
  for (const AcDbObjectId& id : ms->entityIds())
    if (!id.isErased()) ++n;
  return n;
}
}  // namespace

TEST_F(QueriesTest, BreakingALineIntoModelSpace) {
  addLayer(L"梁");
  AcGePoint3dArray at;
  at.append(AcGePoint3d(20, 1, 0));  // off the line and out of order: their closest points count
  at.append(AcGePoint3d(10, -1, 0));
  struct Case {
    bool eraseCurve, addPieces, result;
  } cases[] = {{true, true, true}, {false, true, true}, {true, false, false}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "erase " << c.eraseCurve << ", add " << c.addPieces);
    auto* beam = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(30, 0, 0));
    beam->setDatabaseDefaults(db);
    beam->setLayer(L"梁");
    AcDbObjectId id = add(beam);
    int before = liveInModelSpace(db);
    AcDbObjectIdArray newIds;
    newIds.append(id);
    EXPECT_EQ(AcDbUtils::Break(id, at, c.eraseCurve, newIds, c.addPieces), c.result);
    bool added = c.result && c.addPieces;
    EXPECT_EQ(id.isErased(), added && c.eraseCurve) << "erased only with its pieces in the drawing";
    ASSERT_EQ(newIds.length(), added ? 3 : 0);
    EXPECT_EQ(liveInModelSpace(db), before + (added ? 3 : 0) - (id.isErased() ? 1 : 0));
    for (int i = 0; i < newIds.length(); ++i) {
      AcDbObjectPointer<AcDbLine> piece(newIds[i], AcDb::kForRead);
      ASSERT_EQ(piece.openStatus(), Acad::eOk);
      EXPECT_TRUE(near(piece->startPoint(), AcGePoint3d(10.0 * i, 0, 0)));
      EXPECT_TRUE(near(piece->endPoint(), AcGePoint3d(10.0 * i + 10, 0, 0)));
      EXPECT_EQ(piece->layerId(), AcDbUtils::GetLayerIdByLayerName(L"梁"));
    }
  }
}

TEST_F(QueriesTest, BreakingKeepsTheCurveWhenThePiecesCannotGoIn) {
  AcGePoint3dArray at;
  at.append(AcGePoint3d(5, 0, 0));
  // Model space cannot take the pieces while someone reads it: the curve stays.
  AcDbObjectId id = line(0, 0, 10, 0);
  AcDbObjectIdArray newIds;
  {
    AcDbBlockTableRecordPointer busy(db->modelSpaceId(), AcDb::kForRead);
    EXPECT_FALSE(AcDbUtils::Break(id, at, true, newIds, true));
  }
  EXPECT_FALSE(id.isErased());
  EXPECT_TRUE(newIds.isEmpty());
  EXPECT_EQ(liveInModelSpace(db), 1);
  EXPECT_NE(out().find(L"!AcDbFunction.cpp@"), std::wstring::npos) << "the refused append says why";

  // A curve on a locked layer cannot be erased: it is not broken when erasing is asked, and is
  // broken, kept, when not.
  lockLayer(L"锁定");
  AcDbObjectId locked = line(0, 5, 10, 5);
  AcDbObjectPointer<AcDbLine> l(locked, AcDb::kForWrite);
  l->setLayer(L"锁定");
  l.close();
  at[0] = AcGePoint3d(5, 5, 0);
  EXPECT_FALSE(AcDbUtils::Break(locked, at, true, newIds, true));
  EXPECT_FALSE(locked.isErased());
  EXPECT_EQ(liveInModelSpace(db), 2);
  EXPECT_TRUE(AcDbUtils::Break(locked, at, false, newIds, true));
  EXPECT_EQ(newIds.length(), 2);
  EXPECT_EQ(liveInModelSpace(db), 4);
}

TEST_F(QueriesTest, BreakingIntoPiecesTheCallerOwns) {
  auto* path = pline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  path->setClosed(false);
  AcDbObjectId id = add(path);
  AcGePoint3dArray at;
  at.append(AcGePoint3d(10, 5, 0));
  at.append(AcGePoint3d(5, 0, 0));
  AcDbVoidPtrArray pieces;
  pieces.append(nullptr);  // cleared first
  ASSERT_TRUE(AcDbUtils::Break(id, at, pieces, false));
  ASSERT_EQ(pieces.length(), 3);
  EXPECT_FALSE(id.isErased());
  double total = 0;
  for (void* p : pieces) {
    auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(p));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isNewObject()) << "not in the drawing";
    double end = 0, len = 0;
    c->getEndParam(end);
    c->getDistAtParam(end, len);
    total += len;
    delete c;
  }
  EXPECT_NEAR(total, 20, 1e-9);
  ASSERT_TRUE(AcDbUtils::Break(id, at, pieces, true));
  EXPECT_TRUE(id.isErased());
  for (void* p : pieces) delete static_cast<AcRxObject*>(p);

  // Refusals erase nothing: no points, no curve, a curve gone already.
  AcDbObjectId live = line(0, 0, 10, 0);
  AcDbObjectId text = add(new AcDbText(AcGePoint3d(), L"梁", AcDbObjectId(), 5));
  AcGePoint3dArray none;
  struct Case {
    const char* what;
    AcDbObjectId id;
    const AcGePoint3dArray* points;
  } cases[] = {{"no points", live, &none}, {"a text", text, &at}, {"erased", id, &at}, {"null", AcDbObjectId(), &at}};
  for (const auto& c : cases) {
    AcDbVoidPtrArray none2;
    EXPECT_FALSE(AcDbUtils::Break(c.id, *c.points, none2, true)) << c.what;
    EXPECT_TRUE(none2.isEmpty()) << c.what;
    AcDbObjectIdArray ids;
    EXPECT_FALSE(AcDbUtils::Break(c.id, *c.points, true, ids, true)) << c.what;
  }
  EXPECT_FALSE(live.isErased());
  EXPECT_FALSE(text.isErased());
}
