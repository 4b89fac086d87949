// A drawing a user could bring: the floor plan tool's plan of a few thousand walls, columns,
// beams, doors and windows, taken off by script in the host program with the selection and
// sample commands. The quantities are checked against values worked out here from the plan's
// layout (the tool's description of it), and the records are read back with ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "HostRun.h"
#include "TestPaths.h"

TEST(FloorPlanTakeoff, ThePlanIsTakenOffByScriptAndEveryQuantityIsAsLaidOut) {
  const int nx = 24, ny = 16;
  const double w = 3600, h = 4800;
  const takeofftest::HostRun run("floor-plan");
  const std::string& d = run.dir();
  std::ofstream(d + "/sys/ProductReg.ini")
      << "[QuantitySetting]\nPointCaseColor=1\nPointCaseLayer=1\n"
         "PointCaseMirror=0\nPointCaseRotate=0\nLineCaseColor=1\nLineCaseLayer=1\n";
  int status = 0;
  std::string out = ktntest::RunCommand(
      "/usr/bin/python3 " + std::string(KTN_SOURCE_DIR) + "/tools/floorplan/make-floor-plan " + d + "/plan.dxf 2>&1",
      &status);
  ASSERT_EQ(status, 0) << out;

  // Samples are taken by windows round them only; everything else by "ALL".
  out = run.RunScript(
      "ARX L Takeoff.arx\n"
      "ARX L TakeoffProbe.arx\n"
      "ZOOM E\n"
      "KTN_PANELPROBE 外墙240\n"
      "KTN_SC 3600,2400\nALL\n\n"
      "KTN_PANELPROBE 框架梁KL1\n"
      "KTN_SC 1800,4950\nALL\n\n"
      "KTN_PANELPROBE 框架柱KZ1\n"
      "KTN_SG W -300,-300 300,300\n\nALL\n\n"
      "KTN_PANELPROBE M1021\n"
      "KTN_SG W 550,4750 1650,5850\n\nALL\n\n"
      "KTN_PANELPROBE C1518\n"
      "KTN_SG W 1000,-200 2600,200\n\nALL\n\n"
      "KTN_PANELPROBE 门编号\n"
      "KTN_ST W 650,4350 1800,4650\nALL\n\n"
      "KTN_PANELPROBE 地面\n"
      "KTN_XM 2300,2900\n9500,12000\n\n",
      &status, "plan.dxf");
  ASSERT_EQ(status, 0) << out.substr(0, 4000);

  // One quantity per component: the sum over its groups of the quantity its entities carry.
  out = run.ReadSaved(
      "groups = {}\n"
      "entities = {}\n"
      "for e in doc.modelspace():\n"
      "    if not e.has_xdata('KTN_NUMBER'):\n"
      "        continue\n"
      "    x = e.get_xdata('KTN_NUMBER')\n"
      "    name = [v for c, v in x if c == 1000][0]\n"
      "    quantity = [v for c, v in x if c == 1040][0]\n"
      "    group = [v for c, v in x if c == 1071][0]\n"
      "    groups.setdefault(name, {})[group] = quantity\n"
      "    key = (name, e.dxftype())\n"
      "    entities[key] = entities.get(key, 0) + 1\n"
      "for name, g in sorted(groups.items()):\n"
      "    print('Q|%s|%.6f|%d' % (name, sum(g.values()), len(g)))\n"
      "for (name, kind), n in sorted(entities.items()):\n"
      "    print('E|%s|%s|%d' % (name, kind, n))\n"
      "print('A|audit|errors|%d' % len(doc.audit().errors))\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  std::map<std::string, double> quantity;
  std::map<std::string, int> groups, entities;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream parts(line);
    for (std::string p; std::getline(parts, p, '|');) f.push_back(p);
    if (f.size() == 4 && f[0] == "Q") {
      quantity[f[1]] = std::stod(f[2]);
      groups[f[1]] = std::stoi(f[3]);
    } else if (f.size() == 4 && f[0] == "A" && f[3] != "0") {
      entities["audit errors"] = std::stoi(f[3]);
    } else if (f.size() == 4 && f[0] == "E") {
      entities[f[1] + " " + f[2]] = std::stoi(f[3]);
    }
  }
  int bows = 0;
  for (int i = 0; i < nx; ++i) bows += i % 4 == 1;
  const double walls = nx * (ny + 1) * w + (nx + 1) * ny * h + bows * M_PI * w / 2;
  const double beams = nx * (ny + 1) * w;
  struct Expect {
    const char* name;
    double quantity;
    int groups;
  } expected[] = {
      {"外墙240", walls, 1},
      {"框架梁KL1", beams, 1},
      {"框架柱KZ1", (nx + 1.0) * (ny + 1), 1},
      {"M1021", nx * ny * 1.0, 1},
      {"C1518", 2.0 * (nx + ny), 1},
      {"门编号", nx * ny * 1.0, 1},
      // Two rooms, each less the strip south of its beam.
      {"地面", 2 * w * (h - 150) / 1e6, 2},
  };
  for (const Expect& e : expected) {
    ASSERT_TRUE(quantity.count(e.name)) << e.name << "\n" << out;
    EXPECT_NEAR(quantity[e.name], e.quantity, 1e-6 * std::max(1.0, e.quantity)) << e.name;
    EXPECT_EQ(groups[e.name], e.groups) << e.name;
  }
  // Every wall and beam has its copy; every counted reference its label.
  EXPECT_EQ(entities["外墙240 LWPOLYLINE"], nx * (ny + 1) + (nx + 1) * ny + bows) << out;
  EXPECT_EQ(entities["框架梁KL1 LWPOLYLINE"], nx * (ny + 1)) << out;
  EXPECT_EQ(entities["框架柱KZ1 INSERT"], (nx + 1) * (ny + 1)) << out;
  EXPECT_EQ(entities["框架柱KZ1 TEXT"], (nx + 1) * (ny + 1)) << out;
  EXPECT_EQ(entities["M1021 INSERT"], nx * ny) << out;
  EXPECT_EQ(entities["门编号 TEXT"], nx * ny) << out;
  EXPECT_EQ(entities.count("audit errors"), 0u) << out;
}
