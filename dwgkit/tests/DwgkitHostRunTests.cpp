// The host program runs a script that loads Dwgkit.arx by bare name along the support path.
#include <gtest/gtest.h>

#include "TestCommands.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>
#include <win/CodePage.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "CadHostRun.h"
#include "cad/AcDbStub.h"
#include "CadTestUtil.h"
#include "TestPaths.h"

// Runs the host program as a separate process on a script and then reads back the drawing it
// saved; dwgkit.arx and the probe module are loaded by bare name and found through the folder
// passed with -p.
TEST(DwgkitHostRun, ScriptLoadsDwgkitRunsItsCommandsAndSelects) {
  const cadtest::CadHostRun host("host", "dwgkit");
  const std::string d = host.dir();
  // Two lines go on layer 墙体, which -LAYER M makes current, and the third goes on 0. KTN_PICKWALLS
  // first gets an empty Enter, which produces the reselect message, and then ALL. KTN_PICKMODE
  // picks at 50,100, a point on the third line, and answers keyword m.
  const std::string script = "ARX L dwgkit.arx\n"
                                   "ARX L DwgkitProbe.arx\n"
                                   "Dwgkit\n"
                                   "ADSTest\n"
                                   "-LAYER M 墙体\n\n"
                                   "LINE 0,0 100,0\n\n"
                                   "LINE 0,50 100,50\n\n"
                                   "-LAYER S 0\n\n"
                                   "LINE 0,100 100,100\n\n"
                                   // Enter selects nothing and is asked again; ALL then
                                   // picks the walls through the command's filter.
                                   "KTN_PICKWALLS\n\n"
                                   "ALL\n\n"
                                   "KTN_PICKMODE 50,100 m\n";
  // runScript takes the script, a drawing to open ("" for none) and extra host arguments, and
  // returns the exit status and the transcript.
  auto r = host.runScript(script, "", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("\nDwgkit loaded."), std::string::npos) << out;
  EXPECT_NE(out.find("\nADS=16"), std::string::npos) << out;
  EXPECT_NE(out.find("没有选中对象,请重选!"), std::string::npos) << out;
  // ALL offers all three lines, but only the two on 墙体 pass the command's filter.
  EXPECT_NE(out.find("墙线 2 条"), std::string::npos) << "the filter kept the lines on 墙体\n" << out;
  // The m answer is reported as keyword Match with one object selected.
  EXPECT_NE(out.find("关键字 Match，已选 1 个"), std::string::npos) << out;

  // readDrawing loads the out.dxf that the run left in its folder.
  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  AcDbDatabase& db = *saved;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  // The script's LINE commands set no colour, so the expected two red lines on 墙体 and one other
  // line on 0 show what the Dwgkit commands changed.
  int red = 0, other = 0;
  for (const auto& id : ms->entityIds()) {
    auto* l = AcDbLine::cast(id.stub()->object);
    ASSERT_NE(l, nullptr);
    ACHAR* layer = l->layer();
    if (l->colorIndex() == 1) {
      ++red;
      EXPECT_STREQ(layer, L"墙体");
    } else {
      ++other;
      EXPECT_STREQ(layer, L"0");
    }
    // layer() returns an allocated copy of the name, which the caller must free with acad_free.
    acad_free(layer);
  }
  ms.close();
  EXPECT_EQ(red, 2);
  EXPECT_EQ(other, 1);
}

// A drawing ezdxf wrote, its references exploded and the pieces grouped by cadhost (through
// Dwgkit), opens in ezdxf with the entities the explode made and both groups.
TEST(DwgkitHostRun, EzdxfOpensExplodedBlocksAndGroupsCadhostSaved) {
  const cadtest::CadHostRun host("explode", "dwgkit");
  const std::string d = host.dir();
  int status = 0;
  // ezdxf builds in.dxf. Block 柱 holds a line, an attribute definition and a nested reference to
  // 内, a unit circle. Model space gets two 柱 references, one scaled 2 in X with attribute C1 and
  // one turned 90 degrees, and paper space gets one reference to 内.
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2013')\n"
      "inner = doc.blocks.new('内')\n"
      "inner.add_circle((0, 0), 1)\n"
      "col = doc.blocks.new('柱')\n"
      "col.add_line((0, 0), (1, 0))\n"
      "col.add_attdef('TAG', (0, 1))\n"
      "col.add_blockref('内', (2, 0))\n"
      "msp = doc.modelspace()\n"
      "msp.add_blockref('柱', (10, 0), dxfattribs={'xscale': 2}).add_attrib('TAG', 'C1', (10, 1))\n"
      "msp.add_blockref('柱', (20, 0), dxfattribs={'rotation': 90})\n"
      "doc.layout('Layout1').add_blockref('内', (5, 5))\n"
      "doc.saveas('" +
          d + "/in.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // KTN_EXPLODEGROUP takes no answers; it reports piece counts for paper and model space and two
  // group figures.
  const std::string script = "ARX L dwgkit.arx\nARX L DwgkitProbe.arx\nKTN_EXPLODEGROUP\n";
  auto r = host.runScript(script, "in.dxf", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("图纸空间 1 个，模型空间 5 个，编组 0 0"), std::string::npos) << out;
  // A second Python run reads out.dxf and prints the counts, the geometry rounded to six places,
  // the groups and the audit error count, one labelled line each, for the searches below.
  out = ktntest::RunPython(
      "import ezdxf, collections\n"
      "doc = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "msp = doc.modelspace()\n"
          "print('MODEL', sorted(collections.Counter(e.dxftype() for e in msp).items()))\n"
          "print('PAPER', [(e.dxftype(), tuple(round(v, 6) for v in e.dxf.center)) for e in doc.layout('Layout1')])\n"
          "e = msp.query('ELLIPSE')[0]\n"
          "print('ELLIPSE', tuple(round(v, 6) for v in e.dxf.center), round(e.dxf.ratio, 6),\n"
          "      tuple(round(abs(v), 6) for v in e.dxf.major_axis))\n"
          "c = msp.query('CIRCLE')[0]\n"
          "print('CIRCLE', tuple(round(v, 6) for v in c.dxf.center), c.dxf.radius)\n"
          "print('TEXT', [t.dxf.text for t in msp.query('TEXT')])\n"
          "print('LINES', sorted(tuple(round(v, 6) for v in l.dxf.end) for l in msp.query('LINE')))\n"
          "print('GROUPS', sorted((n, len(g), g.dxf.unnamed) for n, g in doc.groups))\n"
          "print('MEMBERS', sorted(e.dxftype() for e in doc.groups.get('管线组')))\n"
          "print('AUDIT', len(doc.audit().errors))\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Five pieces and no references remain: the nested reference was exploded as well, and the
  // attribute became text.
  EXPECT_NE(out.find("MODEL [('CIRCLE', 1), ('ELLIPSE', 1), ('LINE', 2), ('TEXT', 1)]"), std::string::npos) << out;
  EXPECT_NE(out.find("PAPER [('CIRCLE', (5.0, 5.0, 0.0))]"), std::string::npos) << out;
  // Under X scale 2, the unit circle placed at block point (2,0) becomes an ellipse centred at 10
  // + 2*2 = 14, with major axis 2 and ratio 1/2.
  EXPECT_NE(out.find("ELLIPSE (14.0, 0.0, 0.0) 0.5 (2.0, 0.0, 0.0)"), std::string::npos) << out;
  // The reference turned 90 degrees at (20,0) carries block point (2,0) to (20,2), and the circle
  // keeps radius 1.
  EXPECT_NE(out.find("CIRCLE (20.0, 2.0, 0.0) 1.0"), std::string::npos) << out;
  EXPECT_NE(out.find("TEXT ['C1']"), std::string::npos) << out;
  // The line end (1,0) scaled by 2 from (10,0) lands on (12,0), and turned 90 degrees at (20,0) it
  // lands on (20,1).
  EXPECT_NE(out.find("LINES [(12.0, 0.0, 0.0), (20.0, 1.0, 0.0)]"), std::string::npos) << out;
  // Two groups are expected: an unnamed *A1 with three members and the named one with two lines,
  // with unnamed flags 1 and 0.
  EXPECT_NE(out.find("GROUPS [('*A1', 3, 1), ('管线组', 2, 0)]"), std::string::npos) << out;
  EXPECT_NE(out.find("MEMBERS ['LINE', 'LINE']"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIT 0"), std::string::npos) << out;
}

// A script breaks a line at two points and counts the entities near it; the saved drawing holds
// the pieces in place of the line.
TEST(DwgkitHostRun, ScriptBreaksALineAndFindsItsNeighbours) {
  const cadtest::CadHostRun host("break", "dwgkit");
  const std::string d = host.dir();
  // The two lines lie 5 apart. KTN_NEAR around 15,0 with 3 and then 6 counts the entities nearby.
  // The first KTN_BREAK picks the lower line and gives break points 20 and then 10; the second
  // gives no points at all.
  const std::string script = "ARX L dwgkit.arx\n"
                                   "ARX L DwgkitProbe.arx\n"
                                   "LINE 0,0 30,0\n\n"
                                   "LINE 0,5 30,5\n\n"
                                   "KTN_NEAR 15,0 3\n"
                                   "KTN_NEAR 15,0 6\n"
                                   "KTN_BREAK 15,0 20,0 10,0\n\n"
                                   "KTN_BREAK 15,5\n\n";
  auto r = host.runScript(script, "", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  // With 3 only the lower line is found, because the upper one lies 5 away; 6 finds both.
  EXPECT_NE(out.find("附近 1 个"), std::string::npos) << out;
  EXPECT_NE(out.find("附近 2 个"), std::string::npos) << out;
  // The break points come out of order, yet the line still yields three pieces.
  EXPECT_NE(out.find("打断为 3 段"), std::string::npos) << out;
  // The upper line gets Enter straight after its pick, so with no points it is not broken.
  EXPECT_NE(out.find("未打断"), std::string::npos) << "no points, no break\n" << out;

  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  AcDbDatabase& db = *saved;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  std::vector<std::pair<double, double>> spans;
  for (const auto& id : ms->entityIds()) {
    auto* l = AcDbLine::cast(id.stub()->object);
    ASSERT_NE(l, nullptr);
    // Only pieces of the lower line lie at y = 0; they are compared in the order model space lists
    // them, without sorting.
    if (l->startPoint().y == 0) spans.emplace_back(l->startPoint().x, l->endPoint().x);
  }
  EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0, 10}, {10, 20}, {20, 30}}));
  // Three pieces plus the untouched upper line make four entities, so the original lower line must
  // be gone.
  EXPECT_EQ(ms->entityIds().size(), 4u) << "the broken line is gone, the other kept";
}

// Copies of a symbol that ezdxf drew exploded (turned, mirrored), turned back into references
// by cadhost through Dwgkit: ezdxf reads the references and sees through them the very lines
// and circles that were drawn.
TEST(DwgkitHostRun, ExplodedCopiesBecomeReferencesThatShowTheSameGeometryToEzdxf) {
  const cadtest::CadHostRun host("combine", "dwgkit");
  const std::string d = host.dir();
  // shapes() turns lines and circles into sorted tuples: line ends are sorted so direction does
  // not matter, circle centres are converted to world coordinates, and every value is rounded to
  // four places; the added 0.0 makes -0.0 equal to 0.0.
  const std::string shapes =
      "def shapes(doc, entities):\n"
      "    out = []\n"
      "    for e in entities:\n"
      "        if e.dxftype() == 'LINE':\n"
      "            ends = sorted(tuple(round(v, 4) + 0.0 for v in p) for p in (e.dxf.start, e.dxf.end))\n"
      "            out.append(('LINE', tuple(ends)))\n"
      "        elif e.dxftype() == 'CIRCLE':\n"
      "            c = e.ocs().to_wcs(e.dxf.center)\n"
      "            out.append(('CIRCLE', tuple(round(v, 4) + 0.0 for v in c), round(e.dxf.radius, 4)))\n"
      "    return sorted(out)\n";
  int status = 0;
  // Block 灯 holds three lines from the origin and a circle of radius 150. Five copies spaced 2000
  // apart are plain, turned 90, turned 200, mirrored in X and turned 30, and doubled in size. All
  // are exploded, so in.dxf holds only loose geometry.
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2000')\n"
      "b = doc.blocks.new('灯')\n"
      "b.add_line((0, 0), (200, 70))\n"
      "b.add_line((0, 0), (30, 115))\n"
      "b.add_line((0, 0), (-140, -80))\n"
      "b.add_circle((0, 0), 150)\n"
      "msp = doc.modelspace()\n"
      "msp.add_blockref('灯', (0, 0))\n"
      "msp.add_blockref('灯', (2000, 0), dxfattribs={'rotation': 90})\n"
      "msp.add_blockref('灯', (4000, 0), dxfattribs={'rotation': 200})\n"
      "msp.add_blockref('灯', (6000, 0), dxfattribs={'xscale': -1, 'rotation': 30})\n"
      "msp.add_blockref('灯', (8000, 0), dxfattribs={'xscale': 2, 'yscale': 2})\n"
      "for ref in list(msp.query('INSERT')):\n"
      "    ref.explode()\n"
      "doc.saveas('" +
          d + "/in.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // The whole drawing is brought into view first: a window selects only what the view shows.
  const std::string script = "ARX L dwgkit.arx\nARX L DwgkitProbe.arx\n"
                                   "ZOOM\nE\nKTN_COMBINE\nW -300,-300 300,300\n\nALL\n\n";
  // ZOOM E brings everything into view. KTN_COMBINE then takes a window around the copy at the
  // origin, which has radius 150 and fits inside ±300, and ALL then offers the whole drawing.
  auto r = host.runScript(script, "in.dxf", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("成功匹配到 4 个图块！ 共 4 个"), std::string::npos) << out;
  out = ktntest::RunPython(
      "import ezdxf, collections\n" + shapes + "before = ezdxf.readfile('" + d +
          "/in.dxf')\n"
          "after = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "msp = after.modelspace()\n"
          "print('MODEL', sorted(collections.Counter(e.dxftype() for e in msp).items()))\n"
          "refs = msp.query('INSERT')\n"
          "print('BLOCKS', sorted(set(r.dxf.name[:2] for r in refs)), sorted(set(r.dxf.color for r in refs)))\n"
          "shown = [e for r in refs for e in r.virtual_entities()] + [e for e in msp if e.dxftype() != 'INSERT']\n"
          "print('SAME', shapes(before, before.modelspace()) == shapes(after, shown))\n"
          "print('AUDIT', len(after.audit().errors))\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Four references remain, and the doubled copy's three lines and circle stay loose: turned and
  // mirrored copies match, but a change of scale does not.
  EXPECT_NE(out.find("MODEL [('CIRCLE', 1), ('INSERT', 4), ('LINE', 3)]"), std::string::npos)
      << "the copy twice the size stays loose\n"
      << out;
  // Every reference points to an anonymous *U block and carries colour 6.
  EXPECT_NE(out.find("BLOCKS ['*U'] [6]"), std::string::npos) << out;
  // Expanding each reference with virtual_entities and adding the loose entities must give exactly
  // the shapes of in.dxf.
  EXPECT_NE(out.find("SAME True"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIT 0"), std::string::npos) << out;
}

// A block placed by dragging in cadhost: moves, a take-back, zoom and pan keys, picks and Esc
// from the script; the saved drawing holds the placed copies and no unplaced one.
TEST(DwgkitHostRun, ScriptedDragPlacesCopiesOfABlock) {
  const cadtest::CadHostRun host("drag", "dwgkit");
  const std::string d = host.dir();
  {
    // in.dxf is built here: block 柜 holds one vertical line of length 5, and one reference to it
    // sits at (100,100); the UTF-8 path is converted before saving.
    AcDbDatabase drawing;
    AcDbObjectId cabinet;
    AcDbBlockTablePointer bt(&drawing, AcDb::kForWrite);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(L"柜");
    ASSERT_EQ(bt->add(cabinet, rec), Acad::eOk);
    auto* side = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0));
    rec->appendAcDbEntity(side);
    side->close();
    rec->close();
    bt.close();
    cadtest::add(drawing, new AcDbBlockReference(AcGePoint3d(100, 100, 0), cabinet));
    ASSERT_EQ(drawing.saveAs(CodePage::FromUtf8(d + "/in.dxf").c_str()), Acad::eOk);
  }
  // Picks at X = 20, 40 and 60 place copies. The moves, U, Z, right, p with its two points and the
  // backspace key come between them, and Esc ends the drag while the copy is at 70,70.
  const std::string script = "ARX L dwgkit.arx\n"
                                   "ARX L DwgkitProbe.arx\n"
                                   "KTN_PLACEBLOCK 柜\n"
                                   "move 5,5\n"
                                   "U\n"
                                   "move 10,10\n"
                                   "pick 20,0\n"
                                   "Z\n"
                                   "move 30,30\n"
                                   "right\n"
                                   "pick 40,0\n"
                                   "p\n"
                                   "0,0\n"
                                   "10,0\n"
                                   "key backspace\n"
                                   "pick 60,0\n"
                                   "move 70,70\n"
                                   "\x1b\n";
  auto r = host.runScript(script, "in.dxf", {"-p", cadtest::CadHostRun::bin() + "/dwgkittest"});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  // The drag ends four times: three picks and the Esc.
  EXPECT_NE(out.find("拖动结束 4 次"), std::string::npos) << out;
  EXPECT_NE(out.find("UNDO成功！"), std::string::npos) << out;
  // The backspace key is reported with code 8.
  EXPECT_NE(out.find("当前按的键是： 8"), std::string::npos) << out;
  EXPECT_EQ(out.find("!BlockManager"), std::string::npos) << out;

  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  AcDbDatabase& db = *saved;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  std::vector<std::pair<double, double>> at;
  for (const auto& id : ms->entityIds()) {
    auto* ref = AcDbBlockReference::cast(id.stub()->object);
    // Erased references are skipped, so only copies still in the drawing count, and each of them
    // must be visible.
    if (!ref || id.isErased()) continue;
    EXPECT_EQ(ref->visibility(), AcDb::kVisible);
    at.emplace_back(ref->position().x, ref->position().y);
  }
  std::sort(at.begin(), at.end());
  // The original reference at (100,100) and the three picked copies remain; the copy that was at
  // (70,70) when Esc came is absent.
  std::vector<std::pair<double, double>> expected{{20, 0}, {40, 0}, {60, 0}, {100, 100}};
  EXPECT_EQ(at, expected) << out;
}
