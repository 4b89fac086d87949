// Finding the first point added near another, across grid cells and at the edge of the distance.
#include <gtest/gtest.h>

#include <vector>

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

TEST(NearPointIndex, ManyPointsPerCellAnswerAsAScanOfAllPoints) {
  // Points crowded into few cells (several per cell, some on top of each other), asked for
  // between each add: the answer is the first point a plain scan finds within the distance.
  CNearPointIndex index(1.0);
  std::vector<AcGePoint3d> added;
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 4000) / 1000.0 - 2.0;
  };
  auto scan = [&added](const AcGePoint3d& p) {
    for (size_t i = 0; i < added.size(); ++i)
      if (added[i].distanceTo(p) < 1.0) return static_cast<int>(i);
    return -1;
  };
  for (int k = 0; k < 300; ++k) {
    const AcGePoint3d q(next() * 3, next() * 3, next());
    ASSERT_EQ(index.FindFirst(q), scan(q)) << k;
    const AcGePoint3d p(next() * 3, next() * 3, next() * 2);
    EXPECT_EQ(index.Add(p), static_cast<int>(added.size()));
    added.push_back(p);
  }
}

TEST(NearPointIndex, PointsOnCellEdgesAndMiddlesFarOutAnswerAsAScanOfAllPoints) {
  // Points on the grid's edges and middles and a hair either side, at the origin and far out,
  // for distances of several sizes: each answer the first point a plain scan finds.
  struct Case {
    double tol, origin;
  } cases[] = {{1.0, 0}, {0.25, -3.0}, {1e-3, 123456.789}, {10.0, -9.87654321e7}, {0.5, 1e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.tol << " at " << c.origin);
    CNearPointIndex index(c.tol);
    std::vector<AcGePoint3d> added;
    auto scan = [&](const AcGePoint3d& p) {
      for (size_t i = 0; i < added.size(); ++i)
        if (added[i].distanceTo(p) < c.tol) return static_cast<int>(i);
      return -1;
    };
    const double steps[] = {0.0, 0.5, 1.0, 1.5, 2.0};
    const double hairs[] = {-1e-12, 0.0, 1e-12, 1e-6};
    std::vector<double> along;
    for (double s : steps)
      for (double h : hairs) along.push_back(c.origin + (s + h) * c.tol);
    for (size_t i = 0; i < along.size(); ++i)
      for (size_t j = 0; j < along.size(); j += 3) {
        const AcGePoint3d p(along[i], along[j], 0);
        ASSERT_EQ(index.FindFirst(p), scan(p)) << p.x << "," << p.y;
        if ((i + j) % 4 == 0) {
          index.Add(p);
          added.push_back(p);
        }
      }
    // Asked again once all are in: from every spot, and a little beyond each.
    for (double x : along)
      for (double y : along)
        for (double d : {0.0, 0.999 * c.tol, -0.999 * c.tol, 1.001 * c.tol}) {
          const AcGePoint3d p(x + d, y - d, 0);
          ASSERT_EQ(index.FindFirst(p), scan(p)) << p.x << "," << p.y;
        }
  }
}

TEST(NearPointIndex, ManyCellsAnswerAsAScanOfAllPoints) {
  // Thousands of points over thousands of cells, the index grown step by step or sized at once:
  // the answer is still the first point a plain scan finds within the distance.
  struct Case {
    const char* name;
    int reserve;
    double spread;  // points fall in about spread x spread cells
  } cases[] = {
      {"grown", 0, 60},
      {"sized at once", 3000, 60},
      {"sized too small", 10, 200},
      {"crowded", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNearPointIndex index(1.0);
    index.Reserve(c.reserve);
    std::vector<AcGePoint3d> added;
    unsigned seed = 777;
    auto next = [&seed, &c] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 100000) / 100000.0 * c.spread - c.spread / 2;
    };
    std::vector<AcGePoint3d> probes;
    for (int k = 0; k < 3000; ++k) {
      const AcGePoint3d p(next(), next(), 0);
      EXPECT_EQ(index.Add(p), static_cast<int>(added.size()));
      added.push_back(p);
      if (k % 7 == 0) probes.push_back(AcGePoint3d(next(), next(), 0));
    }
    EXPECT_EQ(index.Count(), 3000);
    for (size_t k = 0; k < probes.size(); ++k) {
      int first = -1;
      for (size_t i = 0; i < added.size() && first < 0; ++i)
        if (added[i].distanceTo(probes[k]) < 1.0) first = static_cast<int>(i);
      ASSERT_EQ(index.FindFirst(probes[k]), first) << k;
    }
    for (int i = 0; i < 3000; i += 97) EXPECT_LE(index.FindFirst(added[i]), i) << i;
  }
}
