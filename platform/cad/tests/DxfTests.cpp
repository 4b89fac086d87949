/*
 * Exercises the host's DXF reader and writer against its own output, against files that the ezdxf
 * Python library writes or reads, and against damaged or crafted input. Most tests fill an
 * AcDbDatabase from a file or from text, open its model space and check entity kinds, layers,
 * extended data, extension records, groups and hatch loops. buildSample gives one drawing with
 * each kind checked, and countKinds reduces a drawing to a count per DXF name so two drawings can
 * be compared. readAndWrite and hatchLoopsWithin run a read, and for readAndWrite a write,
 * straight from text. Tests that set the host's working database set it back to null when done,
 * and the thread test requires that the output of each read and write does not depend on what
 * other threads or the host do at the same time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "CadTestUtil.h"
#include "FixmeExpectations.h"
#include "TestCommands.h"
#include "cad/CadDxfWriter.h"
#include "cad/AcDbStub.h"
#include "cad/CadRbChain.h"
#include "TestPaths.h"
#include <win/Diagnostics.h>

using namespace cadtest;

namespace {

// A small drawing with every kind the suite touches, a block with an attribute, a group,
// extended data and an extension record.
void buildSample(AcDbDatabase& db) {
  // The working database is set for the whole build and set back to null before returning, so no
  // later test inherits it.
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  AcDbObjectId wall = addLayer(db, L"墙体", 1);
  acdbRegApp(L"KTN_QUANTITY");
  AcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, AcDb::kForWrite);
  // The block holds a line and an attribute definition; the block reference added further down
  // carries a matching attribute.
  auto* blk = new AcDbBlockTableRecord();
  blk->setName(L"门");
  AcDbObjectId blkId;
  bt->add(blkId, blk);
  bt->close();
  blk->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0)));
  auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 100, 0), L"M1", L"编号", L"门编号");
  blk->appendAcDbEntity(def);
  def->close();
  blk->close();

  // The line must be the first entity added to model space, because RoundTripThroughOurReader
  // takes entityIds().front() of the re-read drawing as this line.
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 50, 0));
  line->setLayer(wall);
  line->setColorIndex(3);
  AcDbObjectId lineId = add(db, line);
  AcDbEntity* e = nullptr;
  acdbOpenAcDbEntity(e, lineId, AcDb::kForWrite);
  // The order of this list fixes the rbnext walk in RoundTripThroughOurReader: application name,
  // string, real, 1070 integer, 1071 long, then a point whose third coordinate is checked as 3.0.
  // The chain is released as soon as it has been set on the entity.
  resbuf* xd = acutBuildList(1001, L"KTN_QUANTITY", 1000, L"墙长", 1040, 12.5, 1070, 7, 1071, 123456, 1010,
                             (const double[]){1.0, 2.0, 3.0}, 0);
  e->setXData(xd);
  acutRelRb(xd);
  // The extension dictionary is created while the line is open for write, and its id is kept so
  // the dictionary can be opened after the line is closed.
  e->createExtensionDictionary();
  AcDbObjectId xdict = e->extensionDictionary();
  e->close();
  AcDbDictionary* d = nullptr;
  acdbOpenObject(d, xdict, AcDb::kForWrite);
  auto* xr = new AcDbXrecord();
  // The xrecord holds a string under code 1 and the value 5 under code 70; both round-trip tests
  // look it up under the key KTN_DATA.
  resbuf* data = acutBuildList(1, L"记录", 70, 5, 0);
  xr->setFromRbChain(data);
  acutRelRb(data);
  AcDbObjectId xrId;
  d->setAt(L"KTN_DATA", xr, xrId);
  xr->close();
  d->close();

  // Each call from here on adds exactly one entity, which gives a count of 1 for each of the
  // twelve kinds that EzdxfReadsWhatWeWrite expects.
  add(db, new AcDbCircle(AcGePoint3d(10, 10, 0), AcGeVector3d::kZAxis, 5));
  add(db, new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, M_PI / 2));
  auto* pl = new AcDbPolyline();
  pl->addVertexAt(0, AcGePoint2d(0, 0));
  // A bulge of 1.0 turns the segment that starts at this vertex into a half circle.
  pl->addVertexAt(1, AcGePoint2d(10, 0), 1.0);
  pl->addVertexAt(2, AcGePoint2d(10, 10));
  pl->setClosed(true);
  add(db, pl);
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(5, 5, 0));
  pts.append(AcGePoint3d(9, 0, 0));
  // The light polyline above and this 2D polyline give the drawing one LWPOLYLINE and one
  // POLYLINE.
  add(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, pts));
  add(db, new AcDbPoint(AcGePoint3d(3, 4, 0)));
  add(db, new AcDbText(AcGePoint3d(1, 1, 0), L"中文文字", AcDbObjectId(), 3.5));
  auto* mt = new AcDbMText();
  mt->setContents(L"第一行\\P第二行");
  add(db, mt);
  auto* ref = new AcDbBlockReference(AcGePoint3d(200, 0, 0), blkId);
  AcDbObjectId refId = add(db, ref);
  AcDbBlockReference* r = nullptr;
  acdbOpenObject(r, refId, AcDb::kForWrite);
  // The attribute tagged 编号 with the value M2 is what the ezdxf test reads back as ATTRIB M2.
  auto* att = new AcDbAttribute();
  att->setTag(L"编号");
  att->setTextString(L"M2");
  r->appendAttribute(att);
  att->close();
  r->close();
  auto* h = new AcDbHatch();
  AcGePoint2dArray hv;
  hv.append(AcGePoint2d(0, 0));
  hv.append(AcGePoint2d(4, 0));
  hv.append(AcGePoint2d(4, 4));
  // The hatch loop is the triangle (0,0), (4,0), (4,4), passed with an empty bulge array.
  AcGeDoubleArray hb;
  h->appendLoop(AcDbHatch::kExternal, hv, hb);
  add(db, h);
  add(db, new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(5, 5, 0)));
  add(db, new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));

  // The group is stored under the same name it is created with and holds only the line, so both
  // readers expect one member.
  AcDbDictionary* groups = nullptr;
  db.getGroupDictionary(groups, AcDb::kForWrite);
  auto* g = new AcDbGroup(L"墙组");
  AcDbObjectId gid;
  groups->setAt(L"墙组", g, gid);
  g->append(lineId);
  g->close();
  groups->close();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// Counts each model-space entity that is not erased under its DXF name, so two drawings compare
// equal when they hold the same number of each kind, whatever the order. For buildSample this
// gives twelve entries, each equal to 1.
std::map<std::wstring, int> countKinds(AcDbDatabase& db) {
  std::map<std::wstring, int> n;
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) n[id.stub()->object->isA()->dxfName()]++;
  ms->close();
  return n;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, which the
// thread test rejects with ASSERT_FALSE(plan.empty()).
std::string slurp(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A drawing read from DXF text and written again.
std::string readAndWrite(const std::string& dxf) {
  // A failed read is reported with EXPECT, not ASSERT, so the writer still runs and the caller
  // always gets a string back.
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  EXPECT_EQ(reader.readString(dxf), Acad::eOk);
  std::string out;
  CadDxfWriter(&db).writeString(out);
  return out;
}

// A HATCH whose one edge loop runs along three lines and an arc centred on (10, 5), radius 5,
// from start to end degrees counter-clockwise (-90 to 90 closes a 10 x 10 square with a half disc).
std::string hatchWithArcEdge(const std::string& start, const std::string& end) {
  // Start and end are spliced in as raw text without parsing, so callers can pass inf, nan or
  // 1e300 exactly as a file would hold them. The edges run (0,0)-(10,0), the arc from (10,0) round
  // to (10,10), then (10,10)-(0,10) and (0,10)-(0,0).
  return "0\nSECTION\n2\nENTITIES\n0\nHATCH\n5\n2A\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n"
         "91\n1\n92\n1\n93\n4\n"
         "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n"
         "72\n2\n10\n10\n20\n5\n40\n5\n50\n" +
         start + "\n51\n" + end +
         "\n73\n1\n"
         "72\n1\n10\n10\n20\n10\n11\n0\n21\n10\n"
         "72\n1\n10\n0\n20\n10\n11\n0\n21\n0\n"
         "97\n0\n75\n0\n76\n1\n98\n0\n0\nENDSEC\n0\nEOF\n";
}

// Reads a drawing on a thread of its own and gives the hatches' loops, or nothing when the
// reading has not ended within the time given (the thread is then left behind).
std::optional<std::vector<AcDbHatch::Loop>> hatchLoopsWithin(const std::string& dxf, std::chrono::seconds limit) {
  // The promise is shared with the thread, so it stays alive after this function returns on a
  // timeout, and the detached thread can still set its value later.
  auto result = std::make_shared<std::promise<std::vector<AcDbHatch::Loop>>>();
  std::future<std::vector<AcDbHatch::Loop>> done = result->get_future();
  // dxf is captured by copy because the caller's string may be gone by the time a late thread
  // reads it.
  std::thread([dxf, result] {
    std::vector<AcDbHatch::Loop> loops;
    {
      AcDbDatabase db(false);
      CadDxfReader reader(&db);
      // A read that fails gives an empty list, just as a drawing with no hatch loops does.
      if (reader.readString(dxf) == Acad::eOk)
        db.forEachSlot([&](AcDbStub* s) {
          if (auto* h = s->object ? AcDbHatch::cast(s->object) : nullptr)
            loops.insert(loops.end(), h->loops().begin(), h->loops().end());
        });
    }
    result->set_value(loops);
  }).detach();
  // On timeout the caller gets nullopt while the thread runs on; otherwise get() returns the loops
  // the thread copied.
  if (done.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return done.get();
}

}  // namespace

// Saves the sample as a .dxf file and opens it with readDwgFile, so the file save and open paths
// are tested rather than the string reader.
TEST(Dxf, RoundTripThroughOurReader) {
  AcDbDatabase db;
  buildSample(db);
  std::string dir = tempDir("dxf-own");
  std::wstring file = wide(dir + "/sample.dxf");
  ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);

  AcDbDatabase back(false);
  // The streamed value is the length of the error text, and it is shown only when the read fails.
  ASSERT_EQ(back.readDwgFile(file.c_str()), Acad::eOk) << back.lastError().size();
  EXPECT_EQ(countKinds(back), countKinds(db));
  // Layer, colour, xdata and the extension record came back with the line.
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead);
  AcDbObjectId lineId = ms->entityIds().front();
  ms->close();
  AcDbLine* l = nullptr;
  ASSERT_EQ(acdbOpenObject(l, lineId, AcDb::kForRead), Acad::eOk);
  ACHAR* layer = l->layer();
  EXPECT_STREQ(layer, L"墙体");
  acad_free(layer);
  EXPECT_EQ(l->colorIndex(), 3);
  resbuf* xd = l->xData(L"KTN_QUANTITY");
  ASSERT_NE(xd, nullptr);
  // xd itself is the 1001 application entry, and each rbnext step follows buildSample's list:
  // string, real, 1070, 1071, then the point.
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"墙长");
  EXPECT_DOUBLE_EQ(xd->rbnext->rbnext->resval.rreal, 12.5);
  EXPECT_EQ(xd->rbnext->rbnext->rbnext->resval.rint, 7);
  EXPECT_EQ(xd->rbnext->rbnext->rbnext->rbnext->resval.rlong, 123456);
  EXPECT_DOUBLE_EQ(xd->rbnext->rbnext->rbnext->rbnext->rbnext->resval.rpoint[2], 3.0);
  acutRelRb(xd);
  AcDbObjectId xdict = l->extensionDictionary();
  l->close();
  AcDbDictionary* d = nullptr;
  ASSERT_EQ(acdbOpenObject(d, xdict, AcDb::kForRead), Acad::eOk);
  AcDbXrecord* xr = nullptr;
  ASSERT_EQ(d->getAt(L"KTN_DATA", xr, AcDb::kForRead), Acad::eOk);
  resbuf* data = nullptr;
  xr->rbChain(&data);
  EXPECT_STREQ(data->resval.rstring, L"记录");
  acutRelRb(data);
  xr->close();
  d->close();
  // The group kept its member.
  AcDbDictionary* groups = nullptr;
  // The group must still hold the line id read back from the file, not only the group's name.
  back.getGroupDictionary(groups);
  AcDbGroup* g = nullptr;
  ASSERT_EQ(groups->getAt(L"墙组", g, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(g->has(lineId));
  g->close();
  groups->close();
}

TEST(Dxf, BinaryDwgIsRefusedWithAMessage) {
  std::string dir = tempDir("dxf-dwg");
  // A short binary file with a .dwg name must be refused with eDwgNotRecognized and with a message
  // that contains DWG, and the database must keep its model space.
  std::ofstream(dir + "/real.dwg", std::ios::binary) << std::string("AC1018\0\0\0\0\x01\x02", 12);
  AcDbDatabase db;
  EXPECT_EQ(db.readDwgFile(wide(dir + "/real.dwg").c_str()), Acad::eDwgNotRecognized);
  EXPECT_NE(db.lastError().find(L"DWG"), std::wstring::npos);
  EXPECT_FALSE(db.modelSpaceId().isNull()) << "a refused file leaves the drawing as it was";
  // A missing file gives its own status, distinct from the one for a refused file.
  EXPECT_EQ(db.readDwgFile(wide(dir + "/missing.dxf").c_str()), Acad::eFileNotFound);
}

TEST(Dxf, CodePagesAndEscapes) {
  // An R2000 file in GBK with a \U+ escape, and an R2018 file in UTF-8.
  std::string gbkName;
  // The layer name is encoded to GBK bytes so the R2000 file carries it in its declared code page.
  CodePage::Encode(CP_GBK, L"图层", gbkName);
  std::string r2000 =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_936\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n2A\n8\n" +
      gbkName + "\n10\n0\n20\n0\n30\n0\n40\n1\n1\nA\\U+00B0B\n0\nENDSEC\n0\nEOF\n";
  // This file declares a different code page yet holds UTF-8 bytes, and both files must give the
  // same layer name, so for this version the reader must decode UTF-8 whatever $DWGCODEPAGE says.
  std::string r2018 =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n2A\n8\n\xE5\x9B\xBE\xE5\xB1\x82\n10\n0\n20\n0\n30\n0\n40\n1\n1\nok\n0\nENDS"
      "EC\n0\nEOF\n";
  for (const std::string& content : {r2000, r2018}) {
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    ASSERT_EQ(reader.readString(content), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(ms->entityIds().size(), 1u);
    auto* t = AcDbText::cast(ms->entityIds()[0].stub()->object);
    ms->close();
    ASSERT_NE(t, nullptr);
    ACHAR* layer = t->layer();
    EXPECT_STREQ(layer, L"图层");
    acad_free(layer);
    // Only the R2000 text holds the \U+ escape, which must become the single character U+00B0
    // between A and B.
    if (content == r2000) {
      EXPECT_STREQ(t->textStringConst(), L"A\u00B0B");
    }
  }
}

TEST(Dxf, HatchLoopKeepsTheVerticesThatFollowItsCount) {
  // A damaged file: the loop claims six vertices, three follow before the loop's other tags.
  std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nHATCH\n5\n2A\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n"
      "91\n1\n92\n2\n72\n0\n73\n1\n93\n6\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n4\n97\n0\n"
      "75\n0\n76\n1\n98\n0\n0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(dxf), Acad::eOk);
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(ms->entityIds().size(), 1u);
  auto* h = AcDbHatch::cast(ms->entityIds()[0].stub()->object);
  ms->close();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->numLoops(), 1);
  // The reader keeps the three vertices that actually follow code 93 and stops at code 97 instead
  // of taking six.
  EXPECT_EQ(h->loops()[0].vertices.length(), 3);
  double area = 0;
  ASSERT_EQ(h->getArea(area), Acad::eOk);
  // The triangle (0,0), (4,0), (4,4) has area 4 * 4 / 2 = 8.
  EXPECT_NEAR(area, 8, 1e-9);
}

// Our writer's file is read by ezdxf: the script prints one labelled line per feature, and each
// EXPECT looks for a fixed substring in that output.
TEST(Dxf, EzdxfReadsWhatWeWrite) {
  AcDbDatabase db;
  buildSample(db);
  std::string dir = tempDir("dxf-ezdxf-in");
  std::string file = dir + "/ours.dxf";
  ASSERT_EQ(db.saveAs(wide(file).c_str()), Acad::eOk);
  int status = 0;
  // status receives the script's exit status, and the output is streamed on failure so that the
  // Python error is shown.
  std::string out = ktntest::RunPython(
      "import ezdxf, collections\n"
      "doc = ezdxf.readfile('" +
          file +
          "')\n"
          "msp = doc.modelspace()\n"
          "c = collections.Counter(e.dxftype() for e in msp)\n"
          "print('KINDS', sorted(c.items()))\n"
          "print('LAYER', '墙体' in doc.layers, doc.layers.get('墙体').color)\n"
          "print('BLOCK', '门' in doc.blocks)\n"
          "line = msp.query('LINE')[0]\n"
          "print('XDATA', line.get_xdata('KTN_QUANTITY'))\n"
          "print('GROUP', [ (n, len(g)) for n, g in doc.groups])\n"
          "ins = msp.query('INSERT')[0]\n"
          "print('ATTRIB', ins.get_attrib_text('编号'))\n"
          "xd = line.get_extension_dict()\n"
          "print('XREC', list(xd['KTN_DATA'].tags))\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  // The Counter items are sorted by name, so the kinds appear in alphabetical order, each with a
  // count of 1.
  EXPECT_NE(out.find("('ARC', 1), ('CIRCLE', 1), ('DIMENSION', 1), ('HATCH', 1), ('INSERT', 1), ('LINE', 1), "
                     "('LWPOLYLINE', 1), ('MTEXT', 1), ('POINT', 1), ('POLYLINE', 1), ('SOLID', 1), ('TEXT', 1)"),
            std::string::npos)
      << out;
  // The 1 is the colour passed to addLayer in buildSample.
  EXPECT_NE(out.find("LAYER True 1"), std::string::npos) << out;
  EXPECT_NE(out.find("BLOCK True"), std::string::npos) << out;
  // The substring covers the five values after the application name, in buildSample's order, with
  // the 1010 point as a vertex.
  EXPECT_NE(out.find("DXFTag(1000, '墙长'), DXFTag(1040, 12.5), DXFTag(1070, 7), DXFTag(1071, 123456), "
                     "DXFVertex(1010, (1.0, 2.0, 3.0))"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("GROUP [('墙组', 1)]"), std::string::npos) << out;
  EXPECT_NE(out.find("ATTRIB M2"), std::string::npos) << out;
  EXPECT_NE(out.find("DXFTag(1, '记录'), DXFTag(70, 5)"), std::string::npos) << out;
}

// ezdxf writes an R2010 drawing with a layer, an application id, a block, extended data, a hatch
// with edge boundaries and a group, and the host opens it through readDwgFile.
TEST(Dxf, WeReadWhatEzdxfWrites) {
  // Layouts, styles, materials and other objects the host does not keep yet.
  std::string dir = tempDir("dxf-ezdxf-out");
  std::string file = dir + "/theirs.dxf";
  int status = 0;
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2010')\n"
      "doc.layers.add('轴线', color=5)\n"
      "doc.appids.add('KTN')\n"
      "blk = doc.blocks.new('柱')\n"
      "blk.add_circle((0, 0), 2)\n"
      "msp = doc.modelspace()\n"
      "l = msp.add_line((0, 0), (10, 0), dxfattribs={'layer': '轴线'})\n"
      "l.set_xdata('KTN', [(1000, '轴'), (1040, 1.25)])\n"
      "msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)\n"
      "msp.add_blockref('柱', (3, 3))\n"
      "msp.add_text('说明', dxfattribs={'height': 2})\n"
      "h = msp.add_hatch(color=2)\n"
      "ep = h.paths.add_edge_path()\n"
      "ep.add_line((0, 0), (10, 0))\n"
      "ep.add_arc((10, 5), 5, -90, 90)\n"
      "ep.add_line((10, 10), (0, 10))\n"
      "ep.add_line((0, 10), (0, 0))\n"
      "g = doc.groups.new('G1')\n"
      "g.extend([l])\n"
      "doc.saveas('" +
          file + "')\n",
      &status);
  // ASSERT stops the test if the script failed, so no read is attempted on a file that may not
  // exist.
  ASSERT_EQ(status, 0) << out;
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(wide(file).c_str()), Acad::eOk);
  auto kinds = countKinds(db);
  EXPECT_EQ(kinds[L"LINE"], 1);
  EXPECT_EQ(kinds[L"LWPOLYLINE"], 1);
  EXPECT_EQ(kinds[L"INSERT"], 1);
  EXPECT_EQ(kinds[L"TEXT"], 1);
  EXPECT_EQ(kinds[L"HATCH"], 1);
  AcDbLayerTable* lt = nullptr;
  db.getLayerTable(lt);
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(lt->getAt(L"轴线", layer, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(layer->colorIndex(), 5);
  layer->close();
  lt->close();
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  // The loop keeps the last line and the last block reference it sees; the drawing holds one of
  // each.
  AcDbObjectId lineId, refId;
  for (const auto& id : ms->entityIds()) {
    if (AcDbLine::cast(id.stub()->object)) lineId = id;
    if (AcDbBlockReference::cast(id.stub()->object)) refId = id;
    if (auto* h = AcDbHatch::cast(id.stub()->object)) {
      double area = 0;
      h->getArea(area);
      // Square plus half disc: 10 * 10 + pi * 5 * 5 / 2 = 100 + 12.5 * pi, about 139.27, which
      // only comes out if the arc edge is kept as a bulge.
      EXPECT_NEAR(area, 100 + 12.5 * M_PI, 1e-6) << "edges became vertices with bulges";
    }
  }
  ms->close();
  AcDbLine* l = nullptr;
  ASSERT_EQ(acdbOpenObject(l, lineId, AcDb::kForRead), Acad::eOk);
  resbuf* xd = l->xData(L"KTN");
  ASSERT_NE(xd, nullptr);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"轴");
  acutRelRb(xd);
  l->close();
  AcDbBlockReference* r = nullptr;
  ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForRead), Acad::eOk);
  AcDbExtents ext;
  ASSERT_EQ(r->getGeomExtents(ext), Acad::eOk);
  // The block holds a circle of radius 2 at its origin, inserted at (3, 3), so the extents reach x
  // = 3 - 2 = 1 and y = 3 + 2 = 5.
  EXPECT_NEAR(ext.minPoint().x, 1, 1e-9);
  EXPECT_NEAR(ext.maxPoint().y, 5, 1e-9);
  r->close();
  AcDbDictionary* groups = nullptr;
  db.getGroupDictionary(groups);
  AcDbGroup* g = nullptr;
  ASSERT_EQ(groups->getAt(L"G1", g, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(g->has(lineId));
  g->close();
  groups->close();
}

// An R12 file has no handles and no block records, yet each block reference must still end up
// pointing at a block table record.
TEST(Dxf, ReadsR12WithoutHandlesOrBlockRecords) {
  std::string dir = tempDir("dxf-r12");
  std::string file = dir + "/r12.dxf";
  int status = 0;
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R12')\n"
      "doc.layers.add('WALL', color=2)\n"
      "blk = doc.blocks.new('DOOR')\n"
      "blk.add_line((0, 0), (1, 0))\n"
      "msp = doc.modelspace()\n"
      "msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'WALL'})\n"
      "msp.add_blockref('DOOR', (5, 5))\n"
      "msp.add_text('Grüße 中文', dxfattribs={'height': 2})\n"
      "msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], close=True)\n"
      "doc.saveas('" +
          file + "')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(wide(file).c_str()), Acad::eOk);
  auto kinds = countKinds(db);
  EXPECT_EQ(kinds[L"LINE"], 1);
  EXPECT_EQ(kinds[L"INSERT"], 1);
  EXPECT_EQ(kinds[L"TEXT"], 1);
  EXPECT_EQ(kinds[L"POLYLINE"], 1);
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds()) {
    if (auto* t = AcDbText::cast(id.stub()->object)) {
      // Non-ASCII text written to an R12 file must come back unchanged.
      EXPECT_STREQ(t->textStringConst(), L"Grüße 中文");
    }
    if (auto* r = AcDbBlockReference::cast(id.stub()->object)) {
      EXPECT_FALSE(r->blockTableRecord().isNull());
    }
    if (auto* p = AcDb2dPolyline::cast(id.stub()->object)) {
      // The 2D polyline keeps its three vertices and its closed flag.
      EXPECT_EQ(p->numVerts(), 3);
      EXPECT_TRUE(p->isClosed());
    }
  }
  ms->close();
}

TEST(Dxf, DrawingPathsWithADriveLetterMapToTheDrivesFolder) {
  std::string dir = tempDir("dxf-drive");
  ::setenv("KTN_DRIVE_Q", dir.c_str(), 1);
  AcDbDatabase db;
  buildSample(db);
  EXPECT_EQ(db.saveAs(L"Q:\\图纸.dxf"), Acad::eOk);
  EXPECT_TRUE(std::ifstream(dir + "/图纸.dxf").good());
  AcDbDatabase back(false);
  EXPECT_EQ(back.readDwgFile(L"q:/图纸.dxf"), Acad::eOk);
  // The variable is removed after this check so later tests see no drive mapping; a failing EXPECT
  // does not skip that.
  EXPECT_EQ(countKinds(back), countKinds(db));
  ::unsetenv("KTN_DRIVE_Q");
}

// Every crafted file must finish reading within 20 seconds and yield only finite vertices and
// bulges; then a fixed table of start and end angles is checked for loop count and area.
TEST(Dxf, HatchArcEdgesWithAnyStartAngleAreReadAtOnce) {
  // The regression corpus: start angles of 1e300 and inf once kept the reader turning for ever.
  std::vector<std::string> files;
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(KTN_SOURCE_DIR) + "/fuzz/regression/dxf-crafted"))
    if (f.path().extension() == ".dxf") files.push_back(f.path().string());
  // At least two crafted files are required, so an empty corpus fails the test instead of passing
  // without a check.
  ASSERT_GE(files.size(), 2u);
  for (const auto& file : files) {
    auto loops = hatchLoopsWithin(slurp(file), std::chrono::seconds(20));
    ASSERT_TRUE(loops.has_value()) << file << " is still being read";
    for (const auto& l : *loops)
      for (int i = 0; i < l.vertices.length(); ++i)
        EXPECT_TRUE(std::isfinite(l.vertices[i].x) && std::isfinite(l.vertices[i].y) && std::isfinite(l.bulges[i]))
            << file;
  }

  // Arcs given by any angles: whole turns fall away; an angle that is no number drops its loop.
  const double squareAndHalfDisc = 100 + 12.5 * M_PI;
  // loops is the expected number of hatch loops; an area of -1 means the area is only required to
  // be finite.
  struct Case {
    const char *start, *end;
    int loops;
    double area;
  } cases[] = {
      {"-90", "90", 1, squareAndHalfDisc},
      {"270", "90", 1, squareAndHalfDisc},
      {"3870", "90", 1, squareAndHalfDisc},  // ten turns and 270 degrees
      {"-90", "3690", 1, squareAndHalfDisc},
      {"1e300", "90", 1, -1},  // a start of no meaning, read as some angle
      {"inf", "90", 0, 0},
      {"-90", "-inf", 0, 0},
      {"nan", "90", 0, 0},
  };
  // Example: 3870 = 10 * 360 + 270, and 270 names the same direction as -90, while 3690 = 10 * 360
  // + 90, so both rows must give the loop and area of -90 to 90. Infinite or nan angles must drop
  // the loop.
  for (const auto& c : cases) {
    auto loops = hatchLoopsWithin(hatchWithArcEdge(c.start, c.end), std::chrono::seconds(20));
    ASSERT_TRUE(loops.has_value()) << c.start << " " << c.end << " is still being read";
    ASSERT_EQ((int)loops->size(), c.loops) << c.start << " " << c.end;
    if (c.loops == 0) continue;
    // The loop is appended to a fresh hatch so getArea measures that loop alone.
    AcDbHatch h;
    const auto& l = loops->front();
    h.appendLoop(l.type, l.vertices, l.bulges);
    double area = 0;
    ASSERT_EQ(h.getArea(area), Acad::eOk);
    EXPECT_TRUE(std::isfinite(area)) << c.start << " " << c.end;
    if (c.area >= 0) EXPECT_NEAR(area, c.area, 1e-6) << c.start << " " << c.end;
  }
}

// Each drawing read and written on a thread must come out byte for byte as it does when handled
// alone, while the host changes its working database at the same time.
TEST(Dxf, TwoDrawingsReadAndWrittenOnTwoThreadsComeOutAsOneAtATime) {
  // Two different drawings: the sample plan, and the sample of every kind with many more
  // entities carrying extended data.
  std::string plan = slurp(std::string(KTN_SOURCE_DIR) + "/samples/drawings/plan.dxf");
  ASSERT_FALSE(plan.empty());
  std::string sample;
  {
    AcDbDatabase db;
    buildSample(db);
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    // 2000 circles are added to the sample, each with extended data whose 1040 value is its index.
    for (int i = 0; i < 2000; ++i) {
      auto* c = new AcDbCircle(AcGePoint3d(i, i % 7, 0), AcGeVector3d::kZAxis, 1 + i % 5);
      AcDbObjectId id = add(db, c);
      AcDbEntity* e = nullptr;
      acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
      resbuf* xd = acutBuildList(1001, L"KTN_QUANTITY", 1000, L"柱", 1040, (double)i, 0);
      e->setXData(xd);
      acutRelRb(xd);
      e->close();
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    CadDxfWriter(&db).writeString(sample);
  }
  // The texts from handling each drawing alone are the expected outputs, and they must differ, so
  // that output from the wrong drawing would show.
  const std::string planAlone = readAndWrite(plan), sampleAlone = readAndWrite(sample);
  ASSERT_NE(planAlone, sampleAlone);
  ASSERT_NE(sampleAlone.find("KTN_QUANTITY"), std::string::npos);

  // One drawing as text, the other through files, as the host opens and saves them.
  std::string dir = tempDir("dxf-threads");
  std::ofstream(dir + "/sample.dxf", std::ios::binary) << sample;
  // Each of three rounds has thread a read and write the plan as text four times and thread b open
  // and save the sample through files, while this thread switches the working database 200 times.
  for (int round = 0; round < 3; ++round) {
    std::string planOut;
    Acad::ErrorStatus read = Acad::eInvalidInput, saved = Acad::eInvalidInput;
    std::thread a([&] {
      for (int i = 0; i < 4; ++i) planOut = readAndWrite(plan);
    });
    std::thread b([&] {
      AcDbDatabase db(false);
      read = db.readDwgFile(wide(dir + "/sample.dxf").c_str());
      saved = db.saveAs(wide(dir + "/again.dxf").c_str());
    });
    // Meanwhile the host works on a drawing of its own.
    AcDbDatabase current;
    for (int i = 0; i < 200; ++i) {
      // The working database alternates between current and null on each step.
      acdbHostApplicationServices()->setWorkingDatabase(i % 2 ? nullptr : &current);
      add(current, new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // planOut, read and saved are written by the threads, so they are read only after both joins.
    a.join();
    b.join();
    EXPECT_EQ(planOut, planAlone) << "round " << round;
    ASSERT_EQ(read, Acad::eOk);
    ASSERT_EQ(saved, Acad::eOk);
    EXPECT_EQ(slurp(dir + "/again.dxf"), sampleAlone) << "round " << round;
  }
}

// A MESH entity and a SCALE object of kinds with no class must pass through read and write with no
// diagnostic report and with their group codes kept in order.
TEST(Dxf, KindsWithoutAClassAreKeptWithoutAReport) {
  std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nMESH\n5\n2A\n8\n0\n100\nAcDbSubDMesh\n71\n2\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21"
      "\n0\n"
      "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nSCALE\n5\nD\n330\nC\n100\nAcDbScale\n300\n1:2\n"
      "0\nENDSEC\n0\nEOF\n";
  std::vector<std::wstring> reports;
  // SetRecorder returns the recorder it replaces, which is put back after the read; readAndWrite
  // uses EXPECT, so nothing between the two calls returns early.
  auto previous = ktn::diag::SetRecorder([&](const ktn::diag::Report& r) { reports.push_back(ktn::diag::Line(r)); });
  std::string out = readAndWrite(dxf);
  ktn::diag::SetRecorder(std::move(previous));
  EXPECT_EQ(reports, std::vector<std::wstring>());
  // The writer right-aligns group codes to three characters, as in '  5' and ' 71', so the
  // expected text carries those spaces.
  EXPECT_NE(out.find("MESH\n  5\n2A\n"), std::string::npos) << out;
  EXPECT_NE(out.find("100\nAcDbSubDMesh\n 71\n2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SCALE\n  5\nD\n330\nC\n100\nAcDbScale\n300\n1:2\n"), std::string::npos) << out;
}

TEST(Dxf, TablesKeepOnlyRecordsOfTheirOwnKind) {
  // Damaged drawings whose VPORT, LTYPE, DIMSTYLE and BLOCK_RECORD tables hold records of another
  // kind: the writer once took every record of a table for one of the table's own class.
  // Damaged as they are, they are refused as they stand and read recovering.
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(std::string(KTN_SOURCE_DIR) + "/fuzz/regression/dxf-writer"))
    files.push_back(f.path());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    // A strict read must refuse each file with eBadDxfSequence; after setRecover(true) the same
    // reader reads the same text, succeeds and leaves notes.
    EXPECT_EQ(reader.readString(text), Acad::eBadDxfSequence);
    reader.setRecover(true);
    ASSERT_EQ(reader.readString(text), Acad::eOk);
    EXPECT_FALSE(reader.notes().empty());
    AcDbObjectIdArray owned;
    int tables = 0;
    for (AcDbObjectId tid : {db.blockTableId(), db.layerTableId(), db.linetypeTableId(), db.textStyleTableId(),
                             db.dimStyleTableId(), db.regAppTableId(), db.viewTableId(), db.viewportTableId()}) {
      // A table id that is invalid or not a symbol table is skipped, but at least one table must
      // be checked.
      auto* table = tid.isValid() ? AcDbSymbolTable::cast(tid.stub()->object) : nullptr;
      if (!table) continue;
      ++tables;
      // Each record must be of the class that its table reports through recordClass().
      for (AcDbObjectId rid : table->recordIds())
        EXPECT_TRUE(rid.stub()->object->isKindOf(table->recordClass())) << "a record of another kind in a table";
    }
    EXPECT_GT(tables, 0);
    std::string written;
    // The recovered drawing must also write without error.
    EXPECT_EQ(CadDxfWriter(&db).writeString(written), Acad::eOk);
  }
}

TEST(Dxf, AHandleSeedGivenAsANumberIsIgnored) {
  // Found by fuzzing: the seed's value was taken for a text whatever its group code.
  for (const char* code : {"40", "70", "90", "10"}) {
    SCOPED_TRACE(code);
    std::string dxf = std::string("0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n") + code +
                      "\n1.5\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
                      "0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    ASSERT_EQ(reader.readString(dxf), Acad::eOk);
    std::string written;
    EXPECT_EQ(CadDxfWriter(&db).writeString(written), Acad::eOk);
  }
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(KTN_SOURCE_DIR) + "/fuzz/regression/dxf-header")) {
    std::ifstream in(f.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    reader.readString(text);  // read or refused; either way without touching a wild pointer
  }
}

// A LINE whose extended data (1001, 1000, 1040) is followed by the ordinary codes 8 and 40 and a
// 315 with a 70000-character value; only the three extended data entries may join the chain.
TEST(Dxf, ExtendedDataHoldsOnlyItsOwnCodes) {
  // Found by fuzzing: codes after a record's extended data were taken into it.
  std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n2A\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
      "1001\nKTN_QUANTITY\n1000\n墙\n1040\n2.5\n8\n别的\n40\n1.0\n315\n" +
      std::string(70000, 'A') + "\n0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(dxf), Acad::eOk);
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  ASSERT_EQ(ms->entityIds().size(), 1u);
  AcDbEntityPointer line(ms->entityIds()[0], AcDb::kForRead);
  ASSERT_EQ(line.openStatus(), Acad::eOk);
  std::vector<int> codes;
  // The chain is walked by rbnext, and the codes are compared in order.
  for (const resbuf* r = line->xDataChain().head(); r; r = r->rbnext) codes.push_back(r->restype);
  EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1040}));
  std::string written;
  // The line with its three-entry chain must still write without error.
  EXPECT_EQ(CadDxfWriter(&db).writeString(written), Acad::eOk);
}
