// Finding the first point added near another, across grid cells and at the edge of the distance.
#include <gtest/gtest.h>

#include "NearPointIndex.h"

TEST(NearPointIndex, TheFirstPointAddedWithinTheDistanceIsFound) {
  CNearPointIndex index(1.0);
  EXPECT_EQ(index.FindFirst(AcGePoint3d(0, 0, 0)), -1);
  // Points on both sides of cell edges, the later ones near earlier ones.
  const AcGePoint3d points[] = {{0.9, 0.9, 0}, {1.1, 1.1, 0}, {-0.5, -0.5, 0}, {100, -3, 0}, {0.95, 0.95, 0}};
  for (const AcGePoint3d& p : points) index.Add(p);
  EXPECT_EQ(index.Count(), 5);
  struct Case {
    AcGePoint3d p;
    int first;
  } cases[] = {
      {{1.0, 1.0, 0}, 0},     // near 0, 1 and 4: the first added
      {{1.8, 1.8, 0}, 1},     // near 1 only, across a cell edge
      {{-1.2, -0.5, 0}, 2},   // negative cells
      {{-1.5, -0.5, 0}, -1},  // exactly the distance away: not near
      {{100, -3, 0.99}, 3},   // distance in space
      {{100, -3, 1.01}, -1},  // straight above, beyond the distance
      {{50, 50, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(index.FindFirst(c.p), c.first) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(NearPointIndex, NoDistanceFindsNothingAndFarPointsStillWork) {
  CNearPointIndex none(0);
  none.Add(AcGePoint3d(1, 1, 1));
  EXPECT_EQ(none.FindFirst(AcGePoint3d(1, 1, 1)), -1);

  CNearPointIndex far(1e-3);
  far.Add(AcGePoint3d(1e300, -1e300, 0));
  far.Add(AcGePoint3d(5e299, -1e300, 0));
  EXPECT_EQ(far.FindFirst(AcGePoint3d(1e300, -1e300, 0)), 0);
  EXPECT_EQ(far.FindFirst(AcGePoint3d(5e299, -1e300, 0)), 1);
  EXPECT_EQ(far.FindFirst(AcGePoint3d(0, 0, 0)), -1);
}
