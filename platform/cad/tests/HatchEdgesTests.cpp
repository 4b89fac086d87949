// A hatch loop's edges and groups as they are packed: each kind of edge comes back with the
// numbers it went in with (and the defaults for what its kind does not use), and groups that
// could not stand in a drawing as they are are not held.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cad/AcDbHatch.h"

namespace {

AcGeDoubleArray doubles(std::initializer_list<double> v) {
  AcGeDoubleArray a;
  for (double d : v) a.append(d);
  return a;
}
AcGePoint2dArray points(std::initializer_list<AcGePoint2d> v) {
  AcGePoint2dArray a;
  for (const auto& p : v) a.append(p);
  return a;
}

// What an edge of its kind carries, compared exactly (the numbers are stored, not computed).
void expectSame(const AcDbHatchEdge& got, const AcDbHatchEdge& want) {
  ASSERT_EQ(got.type, want.type);
  switch (want.type) {
    case AcDbHatchEdge::kLine:
      EXPECT_EQ(got.start.x, want.start.x);
      EXPECT_EQ(got.start.y, want.start.y);
      EXPECT_EQ(got.end.x, want.end.x);
      EXPECT_EQ(got.end.y, want.end.y);
      break;
    case AcDbHatchEdge::kCirArc:
    case AcDbHatchEdge::kEllArc:
      EXPECT_EQ(got.center.x, want.center.x);
      EXPECT_EQ(got.center.y, want.center.y);
      EXPECT_EQ(got.startAngle, want.startAngle);
      EXPECT_EQ(got.endAngle, want.endAngle);
      EXPECT_EQ(got.ccw, want.ccw);
      if (want.type == AcDbHatchEdge::kCirArc) {
        EXPECT_EQ(got.radius, want.radius);
      } else {
        EXPECT_EQ(got.majorAxis.x, want.majorAxis.x);
        EXPECT_EQ(got.majorAxis.y, want.majorAxis.y);
        EXPECT_EQ(got.minorRatio, want.minorRatio);
      }
      break;
    case AcDbHatchEdge::kSpline:
      EXPECT_EQ(got.degree, want.degree);
      EXPECT_EQ(got.rational, want.rational);
      EXPECT_EQ(got.periodic, want.periodic);
      EXPECT_EQ(got.knots, want.knots);
      EXPECT_EQ(got.weights, want.weights);
      EXPECT_EQ(got.controlPoints, want.controlPoints);
      EXPECT_EQ(got.fitPoints, want.fitPoints);
      EXPECT_EQ(got.hasTangents, want.hasTangents);
      if (want.hasTangents) {
        EXPECT_EQ(got.startTangent.x, want.startTangent.x);
        EXPECT_EQ(got.endTangent.y, want.endTangent.y);
      }
      break;
  }
}

std::vector<AcDbHatchEdge> everyKind() {
  AcDbHatchEdge line;
  line.start = AcGePoint2d(0.1, -2.5e-300);
  line.end = AcGePoint2d(1e308, 3);
  AcDbHatchEdge arc;
  arc.type = AcDbHatchEdge::kCirArc;
  arc.center = AcGePoint2d(5, 5);
  arc.radius = 2.5;
  arc.startAngle = 0.25;
  arc.endAngle = 4;
  arc.ccw = false;
  AcDbHatchEdge ellipse;
  ellipse.type = AcDbHatchEdge::kEllArc;
  ellipse.center = AcGePoint2d(-1, 2);
  ellipse.majorAxis = AcGeVector2d(0, 7);
  ellipse.minorRatio = 0.3;
  ellipse.startAngle = -1;
  ellipse.endAngle = 2;
  AcDbHatchEdge rational;
  rational.type = AcDbHatchEdge::kSpline;
  rational.degree = 2;
  rational.rational = true;
  rational.knots = doubles({0, 0, 0, 1, 1, 1});
  rational.controlPoints = points({{0, 0}, {1, 2}, {2, 0}});
  rational.weights = doubles({1, 0.5, 1});
  rational.fitPoints = points({{0, 0}, {2, 0}});
  rational.hasTangents = true;
  rational.startTangent = AcGeVector2d(1, 1);
  rational.endTangent = AcGeVector2d(1, -1);
  AcDbHatchEdge periodic;
  periodic.type = AcDbHatchEdge::kSpline;
  periodic.degree = 1;
  periodic.periodic = true;
  periodic.knots = doubles({0, 1, 2, 3});
  periodic.controlPoints = points({{4, 4}, {5, 5}});
  return {line, arc, ellipse, rational, periodic};
}

}  // namespace

TEST(HatchEdges, EveryKindComesBackWithItsNumbers) {
  const std::vector<AcDbHatchEdge> edges = everyKind();
  AcDbHatchEdges packed(edges);
  ASSERT_EQ(packed.size(), edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(packed.typeAt(i), edges[i].type);
    expectSame(packed[i], edges[i]);
  }
  // What a kind does not use is not held: a line comes back with an arc's defaults.
  AcDbHatchEdge stray = edges[0];
  stray.radius = 9;
  stray.weights = doubles({2});
  AcDbHatchEdges one;
  one.push_back(stray);
  EXPECT_EQ(one[0].radius, 0);
  EXPECT_TRUE(one[0].weights.isEmpty());
  EXPECT_EQ(one.lineAt(0)[2], 1e308);

  // Handed out one by one, and as the vector they stand for.
  size_t n = 0;
  for (const AcDbHatchEdge& e : packed) expectSame(e, edges[n++]);
  EXPECT_EQ(n, edges.size());
  std::vector<AcDbHatchEdge> back = packed;
  ASSERT_EQ(back.size(), edges.size());
  expectSame(back[3], edges[3]);
  EXPECT_EQ(AcDbHatchEdges(back), packed);
  EXPECT_NE(one, packed);
  packed.clear();
  EXPECT_TRUE(packed.empty());
}

TEST(HatchEdges, ALoopOfLinesCostsItsNumbersAndNoMore) {
  const size_t n = 10000;
  AcDbHatchEdges lines;
  lines.reserve(n, 4 * n);
  AcDbHatchEdge e;
  for (size_t i = 0; i < n; ++i) {
    e.start = AcGePoint2d(i, 0);
    e.end = AcGePoint2d(i + 1, 0);
    lines.push_back(e);
  }
  // The kind, where its numbers start and its four numbers: 41 bytes an edge.
  EXPECT_EQ(lines.bytes(), n * (1 + 8 + 4 * 8));
  EXPECT_EQ(lines[n - 1].end.x, (double)n);
}

TEST(HatchEdges, GroupsThatCannotStandAsTheyAreAreNotHeld) {
  AcDbHatchGroups groups{{92, "1"}, {93, "2"}, {10, " 1.5e+20"}};
  ASSERT_EQ(groups.size(), 3u);
  std::vector<std::pair<int, std::string>> seen;
  for (const auto& [code, value] : groups) seen.emplace_back(code, std::string(value));
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{92, "1"}, {93, "2"}, {10, " 1.5e+20"}}));
  // An empty value is a group too.
  EXPECT_TRUE(groups.append(1, ""));
  EXPECT_EQ(groups.size(), 4u);

  // A line break, a byte beyond ASCII or a code no group has: none of the groups is held, nor
  // any added after, until they are cleared.
  for (const auto& bad : std::vector<std::pair<int, std::string>>{
           {92, "2\n  0\nLINE"}, {1, "\xE5\xA2\x99"}, {1, std::string("a\0b", 3)}, {70000, "1"}}) {
    AcDbHatchGroups g{{92, "1"}};
    EXPECT_FALSE(g.append(bad.first, bad.second));
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(g.append(93, "1"));
    EXPECT_TRUE(g.empty());
    g.clear();
    EXPECT_TRUE(g.append(93, "1"));
    EXPECT_EQ(g.size(), 1u);
  }
}
