// Hatches through the host program: a drawing holding loops of every kind of edge, and one of
// a hatch large enough to be written out in pieces, each read and saved by cadhost; the hatch
// comes back group for group as it came, and python3-ezdxf reads the saved drawing whole.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestPaths.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// Groups as the host writes them: codes right-aligned in three columns.
std::string text(const Groups& groups) {
  std::string s;
  for (const auto& [code, value] : groups) {
    std::string c = std::to_string(code);
    s += std::string(3 - std::min<size_t>(3, c.size()), ' ') + c + "\n" + value + "\n";
  }
  return s;
}

// A drawing of one hatch: the boundary given, then a hatch style, pattern type and a seed
// point, which the host keeps beside what it models.
std::string hatchDrawing(const Groups& boundary) {
  Groups hatch = {{0, "HATCH"}, {5, "2A"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"},
                  {10, "0.0"},  {20, "0.0"}, {30, "0.0"},       {210, "0.0"}, {220, "0.0"},
                  {230, "1.0"}, {2, "SOLID"}, {70, "1"},        {71, "0"}};
  hatch.insert(hatch.end(), boundary.begin(), boundary.end());
  hatch.insert(hatch.end(), {{75, "1"}, {76, "1"}, {98, "1"}, {10, "0.5"}, {20, "0.25"}});
  return text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "400"},
               {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) +
         text(hatch) + text({{0, "ENDSEC"}, {0, "EOF"}});
}

// The hatch's groups from its subclass marker to the next record.
std::string hatchOf(const std::string& dxf) {
  size_t b = dxf.find("\nHATCH\n");
  if (b != std::string::npos) b = dxf.find("AcDbHatch\n", b);
  size_t e = b == std::string::npos ? b : dxf.find("\n  0\n", b);
  return e == std::string::npos ? "<no hatch>" : dxf.substr(b, e - b);
}

std::string ezdxfHatches(const std::string& file, int* status) {
  return ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                 "/platform/cad/host/tests/ezdxf_hatch_edges.py' '" + file + "' 2>&1",
                             status);
}

}  // namespace

TEST(CadHostHatch, LoopsOfEveryKindOfEdgeComeBackAsTheyCameAndEzdxfReadsThem) {
  // Lines and arcs with numbers as the host writes them, an elliptic arc and a rational spline
  // with fit points and tangents as other programs write them, a polyline loop with bulges,
  // each loop naming the entities it came from.
  const Groups boundary = {
      {91, "4"},
      {92, "1"}, {93, "3"},
      {72, "1"}, {10, "0.0"}, {20, "0.0"}, {11, "10.0"}, {21, "0.0"},
      {72, "2"}, {10, "10.0"}, {20, "5.0"}, {40, "5.0"}, {50, "270.0"}, {51, "90.0"}, {73, "1"},
      {72, "1"}, {10, "10.0"}, {20, "10.0"}, {11, "0.0"}, {21, "0.0"},
      {97, "1"}, {330, "1A"},
      {92, "16"}, {93, "2"},
      {72, "3"}, {10, "30"}, {20, "0"}, {11, "5"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"},
      {72, "4"}, {94, "2"}, {73, "1"}, {74, "0"}, {95, "6"}, {96, "3"},
      {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},
      {10, "25"}, {20, "0"}, {42, "1"}, {10, "30"}, {20, "-4"}, {42, "0.5"}, {10, "35"}, {20, "0"}, {42, "1"},
      {97, "2"}, {11, "25"}, {21, "0"}, {11, "35"}, {21, "0"}, {12, "1"}, {22, "-1"}, {13, "1"}, {23, "1"},
      {97, "0"},
      {92, "2"}, {72, "1"}, {73, "1"}, {93, "3"},
      {10, "40.0"}, {20, "0.0"}, {42, "0.5"}, {10, "50.0"}, {20, "0.0"}, {42, "0.0"},
      {10, "50.0"}, {20, "10.0"}, {42, "-0.3"}, {97, "0"},
      {92, "1"}, {93, "1"},
      {72, "2"}, {10, "70.0"}, {20, "5.0"}, {40, "2.5"}, {50, "0.0"}, {51, "360.0"}, {73, "0"},
      {97, "0"},
  };
  const cadtest::CadHostRun host("hatch-edges");
  const std::string in = host.write("in.dxf", hatchDrawing(boundary));
  auto r = host.run({in, "-o", host.path("out.dxf")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  const std::string out = host.read("out.dxf");
  EXPECT_EQ(hatchOf(out), hatchOf(host.read("in.dxf")));

  int status = 0;
  std::string seen = ezdxfHatches(host.path("out.dxf"), &status);
  ASSERT_EQ(status, 0) << seen;
  EXPECT_EQ(seen,
            "audit 0 0\n"
            "edges line arc line\n"
            "edges ellipse spline/3\n"
            "polyline 3 1\n"
            "edges arc\n");

  // Saved again by the host from what it saved: the same bytes.
  auto again = host.run({host.path("out.dxf"), "-o", host.path("again.dxf")});
  ASSERT_EQ(again.status, 0) << again.transcript;
  EXPECT_EQ(host.read("again.dxf"), out);
}

TEST(CadHostHatch, AHatchOfManyEdgesIsWrittenInPiecesWithItsKeptGroupsInPlace) {
  // 100,000 lines round a circle, about ten megabytes: the file takes the hatch in pieces while
  // the groups kept beside it (hatch style, seed point) go back where they stood.
  const int n = 100000;
  auto number = [](double v) {
    char buf[40];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    return s.find_first_of(".e") == std::string::npos ? s + ".0" : s;
  };
  auto at = [&](int i) { return std::pair(1000 * std::cos(2 * M_PI * i / n), 1000 * std::sin(2 * M_PI * i / n)); };
  Groups boundary = {{91, "1"}, {92, "1"}, {93, std::to_string(n)}};
  boundary.reserve(5 * n + 8);
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = at(i);
    auto [x1, y1] = at(i + 1);
    boundary.insert(boundary.end(), {{72, "1"}, {10, number(x0)}, {20, number(y0)}, {11, number(x1)}, {21, number(y1)}});
  }
  boundary.push_back({97, "0"});
  const cadtest::CadHostRun host("hatch-many-edges");
  const std::string in = host.write("in.dxf", hatchDrawing(boundary));
  auto r = host.run({in, "-o", host.path("out.dxf")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  const std::string want = hatchOf(host.read("in.dxf"));
  ASSERT_GT(want.size(), 4u << 20);
  EXPECT_TRUE(hatchOf(host.read("out.dxf")) == want) << "the saved hatch differs from the one read";

  int status = 0;
  std::string seen = ezdxfHatches(host.path("out.dxf"), &status);
  ASSERT_EQ(status, 0) << seen;
  EXPECT_EQ(seen, "audit 0 0\nedges line*100000\n");
}
