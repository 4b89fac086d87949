// The host program loads Takeoff.arx by bare name and runs a script over a drawing ezdxf made;
// ezdxf then opens the drawing the host saved and finds every take-off record.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <fstream>

TEST(TakeoffHostRun, ScriptLoadsTakeoffRecordsResultsAndEzdxfReadsTheRecords) {
  // Each HostRun is named, and the name keeps its drawing and install folder apart from other
  // runs.
  const takeofftest::HostRun run("host-run");
  int status = 0;
  // The Python snippet runs with doc already open; two of the three door references lie within
  // half a unit of each other and the third is far away.
  std::string out = run.MakeDrawing(
      "door = doc.blocks.new('门')\n"
      "door.add_line((0, 0), (900, 0))\n"
      "msp = doc.modelspace()\n"
      "msp.add_line((0, 0), (6000, 0))\n"
      "msp.add_line((0, 3000), (6000, 3000))\n"
      "for p in [(0, 0), (0.4, 0.3), (5000, 0)]:\n"
      "    msp.add_blockref('门', p)\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Each probe command reads the points that follow it, up to the blank line; the last line runs
  // the duplicate check over the whole drawing.
  out = run.RunScript(
      "ARX L Takeoff.arx\n"
      "ARX L TakeoffProbe.arx\n"
      "Takeoff\n"
      "KTN_MARKPROBE M1021\n"
      "1000,1000\n"
      "3000,1000\n"
      "\n"
      "KTN_RECORDPROBE 外墙240 1 12000 2\n"
      "3000,0\n"
      "3000,3000\n"
      "\n"
      "KTN_DUPPROBE ALL\n\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\nTakeoff loaded."), std::string::npos) << out;
  // The point-marker probe reports two markers made of four entities in all: a circle and a text
  // each.
  EXPECT_NE(out.find("个数 2，实体 4"), std::string::npos) << out;
  EXPECT_NE(out.find("记录 2 个实体"), std::string::npos) << out;
  EXPECT_NE(out.find("1个重复"), std::string::npos) << out;

  // ReadSaved opens the drawing the host saved; entities with KTN_NUMBER extended data print as
  // REC, and entities on the error layer print as MARK.
  out = run.ReadSaved(
      "msp = doc.modelspace()\n"
      "for e in msp:\n"
      "    if e.has_xdata('KTN_NUMBER'):\n"
      "        print('REC', e.dxftype(), e.dxf.layer, [(c, round(v, 6) if isinstance(v, float) else v)\n"
      "              for c, v in e.get_xdata('KTN_NUMBER')])\n"
      "    elif e.dxf.layer == 'KTN_QUANTITY_ERROR':\n"
      "        print('MARK', e.dxftype(), e.dxf.text if e.dxftype() == 'TEXT' else '')\n"
      "print('LAYER', doc.layers.get('KTN_QUANTITY_ERROR').color, doc.layers.get('KTN_点构件_M1021').color)\n"
      "print('GROUPS', sorted(len(g) for n, g in doc.groups))\n"
      "print('AUDIT', len(doc.audit().errors))\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Both markers carry the same record, and the circle and the text each hold a copy of it.
  const std::string marker = "[(1070, 0), (1000, 'M1021'), (1040, 2.0), (1042, 1.0), (1071, 0), (1071, 1), (1071, 0)]";
  const std::string wall =
      "[(1070, 1), (1000, '外墙240'), (1040, 12000.0), (1042, 2.0), (1071, 1), (1071, 2), (1071, 1)]";
  EXPECT_NE(out.find("REC CIRCLE KTN_点构件_M1021 " + marker), std::string::npos) << out;
  EXPECT_NE(out.find("REC TEXT KTN_点构件_M1021 " + marker), std::string::npos) << out;
  // The walls are the two lines drawn on layer 0; only their extended data changed.
  EXPECT_NE(out.find("REC LINE 0 " + wall), std::string::npos) << out;
  EXPECT_NE(out.find("MARK TEXT 1个重复"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER 1 30"), std::string::npos) << out;
  // The group sizes are sorted, so the order in which the host writes its groups does not matter.
  EXPECT_NE(out.find("GROUPS [2, 2, 3]"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIT 0"), std::string::npos) << out;
  // Two markers of two entities and two walls carry records; the three marks none.
  size_t records = 0;
  // Each search starts one character past the last match, so every REC line is counted once.
  for (size_t at = out.find("REC "); at != std::string::npos; at = out.find("REC ", at + 1)) ++records;
  EXPECT_EQ(records, 6u) << out;
}

// The component definition dialog answered in a script run: M1021 gets colour 3 through the
// host's colour dialog; OK saves the catalogue and sends KTN_GJYS, which recolours its layer.
TEST(TakeoffHostRun, DefinitionDialogOkWithANewColourRecoloursTheComponentsLayer) {
  const takeofftest::HostRun run("host-run-define");
  int status = 0;
  // The component's layer starts with colour 30 and holds one line.
  std::string out = run.MakeDrawing(
      "doc.layers.add('KTN_点构件_M1021', color=30)\n"
      "doc.modelspace().add_line((0, 0), (10, 0), dxfattribs={'layer': 'KTN_点构件_M1021'})\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  out = run.RunScript(
      "ARX L Takeoff.arx\n"
      "ARX L TakeoffProbe.arx\n"
      "KTN_DEFPROBE M1021 3\n"
      "KTN_GJDY\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("KTN_GJYS"), std::string::npos) << out;
  out = run.ReadSaved(
      "for name in ['KTN_点构件_M1021', 'KTN_点构件_M1524', 'KTN_线构件_外墙240', 'KTN_面构件_地面：地砖']:\n"
      "    print('LAYER', name, doc.layers.get(name).color)\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // M1524 keeps colour 30 while M1021 and 外墙240 come out as 3 and the floor layer as 41.
  EXPECT_NE(out.find("LAYER KTN_点构件_M1021 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER KTN_点构件_M1524 30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER KTN_线构件_外墙240 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER KTN_面构件_地面：地砖 41\n"), std::string::npos) << out;
  // The catalogue in the run's own sys folder must carry the new colour after OK.
  std::ifstream catalog(run.dir() + "/sys/CompInfo.xml");
  const std::string xml((std::istreambuf_iterator<char>(catalog)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("Name=\"M1021\" LayerColor=\"3\""), std::string::npos) << xml;
}
