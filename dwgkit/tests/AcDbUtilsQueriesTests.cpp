// Geometric queries on entities through the stand-in host: entities near an entity.
#include <algorithm>
#include <string>
#include <vector>

#include "AcDbUtils.h"
#include "DwgkitFixture.h"

namespace {
class QueriesTest : public DwgkitTest {
 protected:
  AcDbObjectId line(double x0, double y0, double x1, double y1) {
    return add(new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  static bool has(const AcDbObjectIdArray& ids, AcDbObjectId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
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
