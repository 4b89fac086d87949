// The host program runs the five point commands from a script over a drawing ezdxf made; ezdxf
// then opens the drawing the host saved and reads what they drew and recorded.
#include <gtest/gtest.h>

#include "HostRun.h"

TEST(PointTakeoffHostRun, ScriptedPicksDrawRecordAndHandTermsToThePanel) {
  const takeofftest::HostRun run("point-host-run");
  int status = 0;
  std::string out = run.MakeDrawing("doc.modelspace().add_line((0, -1000), (6000, -1000))\n", &status);
  ASSERT_EQ(status, 0) << out;
  out = run.RunScript(
      "ARX L Takeoff.arx\n"
      "ARX L PointTakeoffProbe.arx\n"
      "KTN_PANELPROBE 外墙240 + 2 2800\n"
      "KTN_LC\n0,0\n3000,0\n3000,4000\n\n\n"
      "KTN_PANELPROBE 地面 - 1 2800\n"
      "KTN_LM\n10000,0\n12000,0\n12000,3000\n10000,3000\n\n\n"
      "KTN_LR\n20000,0\n21000,500\n\n"
      "KTN_PANELPROBE M1021 + 1 2800\n"
      "KTN_LG\n0,10000\n1000,10000\n2000,10000\n3000,10000\n\n"
      "KTN_PANELPROBE 竖管 + 1 3000\n"
      "KTN_LS\n0,20000\n1000,20000\n\n"
      "KTN_TERMSPROBE\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // The panel got the quantities as measured, one term per result.
  EXPECT_NE(out.find("\n项 1 7000\n项 2 6\n项 2 0.5\n项 0 4\n项 1 3000\n项 1 3000"), std::string::npos) << out;

  out = run.ReadSaved(
      "for e in doc.modelspace():\n"
      "    if not e.has_xdata('KTN_NUMBER'):\n"
      "        continue\n"
      "    x = e.get_xdata('KTN_NUMBER')\n"
      "    shape = ''\n"
      "    if e.dxftype() == 'LWPOLYLINE':\n"
      "        shape = '%d %s' % (len(e), 'closed' if e.closed else 'open')\n"
      "    print('REC', e.dxftype(), e.dxf.layer, shape, x[2][1], x[3][1], 'G%d' % x[4][1])\n"
      "print('GROUPS', sorted(len(g) for n, g in doc.groups))\n"
      "print('AUDIT', len(doc.audit().errors))\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // The path of three picks, the 2000 x 3000 polygon (left open) and the rectangle, each its own
  // group; the operator's sign and the multiplier are in the records.
  EXPECT_NE(out.find("REC LWPOLYLINE KTN_线构件_外墙240 3 open 7000.0 2.0 G0"), std::string::npos) << out;
  EXPECT_NE(out.find("REC LWPOLYLINE KTN_面构件_地面 4 open -6.0 1.0 G1"), std::string::npos) << out;
  EXPECT_NE(out.find("REC LWPOLYLINE KTN_面构件_地面 4 closed -0.5 1.0 G2"), std::string::npos) << out;
  // Four markers, eight entities, one result.
  size_t markers = 0;
  for (const char* kind : {"CIRCLE", "TEXT"})
    for (size_t at = out.find(std::string("REC ") + kind + " KTN_点构件_M1021  4.0 1.0 G3"); at != std::string::npos;
         at = out.find(std::string("REC ") + kind + " KTN_点构件_M1021  4.0 1.0 G3", at + 1))
      ++markers;
  EXPECT_EQ(markers, 8u) << out;
  // Each vertical line its own result of the elevation.
  EXPECT_NE(out.find("REC CIRCLE KTN_线构件_竖管  3000.0 1.0 G4"), std::string::npos) << out;
  EXPECT_NE(out.find("REC TEXT KTN_线构件_竖管  3000.0 1.0 G5"), std::string::npos) << out;
  EXPECT_NE(out.find("GROUPS [2, 2, 2, 2, 2, 2]"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIT 0"), std::string::npos) << out;
}
