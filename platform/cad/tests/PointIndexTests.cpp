// Points falling together within a tolerance: the index answers as a look through every point
// kept would, wherever the points lie about the edges of its cells.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../src/geometry/CadPointIndex.h"

namespace {

// The plain way: the first point kept within the tolerance, or none (-1).
int firstWithin(const std::vector<AcGePoint2d>& points, const AcGePoint2d& p, double tol) {
  for (size_t i = 0; i < points.size(); ++i)
    if ((points[i] - p).length() <= tol) return (int)i;
  return -1;
}

}  // namespace

TEST(PointIndex, FindsAPointWithinTheToleranceWhereverItLiesAboutTheCells) {
  // Points scattered a little either side of the cells' edges (the cells are four tolerances
  // wide), near the origin, far from it and below it, so that a point's match is as often in a
  // cell beside its own as in its own.
  struct Case {
    const char* name;
    AcGePoint2d origin;
    double tol;
  } cases[] = {
      {"about the origin", AcGePoint2d(0, 0), 1e-3},
      {"far out, left and up", AcGePoint2d(-4.5e6, 3.25e6), 1e-4},
      {"survey coordinates", AcGePoint2d(3.1e8, -2.7e8), 0.16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(-6, 6);
    std::uniform_real_distribution<double> off(-1.6, 1.6);
    CadPointIndex index(c.tol);
    std::vector<AcGePoint2d> points;
    int matched = 0, added = 0;
    for (int k = 0; k < 4000; ++k) {
      const double cellSize = c.tol * 4;
      // Near a corner of a cell on the grid the index lays down (multiples of the cell size).
      const AcGePoint2d p(std::floor(c.origin.x / cellSize + cell(random)) * cellSize + off(random) * c.tol,
                          std::floor(c.origin.y / cellSize + cell(random)) * cellSize + off(random) * c.tol);
      const int want = firstWithin(points, p, c.tol);
      const size_t before = points.size();
      const int got = index.find(p, points);
      if (want < 0) {
        ASSERT_EQ(got, (int)before) << k;
        ASSERT_EQ(points.size(), before + 1);
        ++added;
        continue;
      }
      ASSERT_EQ(points.size(), before) << k;
      ASSERT_GE(got, 0);
      ASSERT_LE((points[got] - p).length(), c.tol) << k;
      ++matched;
    }
    // Both answers came up often.
    EXPECT_GT(matched, 1000);
    EXPECT_GT(added, 500);
  }
}

TEST(PointIndex, AmongSeveralWithinTheToleranceTheFirstKeptInTheSameCellIsFound) {
  CadPointIndex index(1.0);
  std::vector<AcGePoint2d> points;
  EXPECT_EQ(index.find(AcGePoint2d(0.5, 0.5), points), 0);
  EXPECT_EQ(index.find(AcGePoint2d(1.6, 0.5), points), 1);   // 1.1 from the first
  EXPECT_EQ(index.find(AcGePoint2d(1.05, 0.5), points), 0);  // within both
  EXPECT_EQ(index.find(AcGePoint2d(1.6, 0.5), points), 1);
  EXPECT_EQ(points.size(), 2u);
}
