// What drawings other programs wrote hold beyond what the host models comes back in place:
// unknown codes in their subclass, records of kinds without a class, handles, reactors; heavy
// polylines, true colours, MTEXT rotation; the kinds the host models read into their classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include "cad/CadHost.h"
#include "cad/AcDbStub.h"

namespace {

// The header every drawing here starts with: version AC1015 and a handle seed of 400.
const std::string kHeader = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n400\n0\nENDSEC\n";

// Wraps entity records in an ENTITIES section after kHeader and ends the file with EOF.
std::string entities(const std::string& records) {
  return kHeader + "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n0\nEOF\n";
}

std::string write(AcDbDatabase& db) {
  std::string out;
  CadDxfWriter(&db).writeString(out);
  return out;
}

// EXPECT rather than ASSERT: a failed read is reported, and whatever was read is still written, so
// the caller's comparisons still run.
std::string readAndWrite(const std::string& dxf) {
  AcDbDatabase db(false);
  EXPECT_EQ(CadDxfReader(&db).readString(dxf), Acad::eOk);
  return write(db);
}

// The written record of that type with that handle, from its type to the next record.
std::string record(const std::string& dxf, const std::string& type, const std::string& handle) {
  // The writer pads codes to three columns, so a record starts with "  0". DIMSTYLE carries its
  // handle in group 105 where other records use 5. LINE with handle 2A, for example, matches "
  // 0\nLINE\n  5\n2A\n".
  std::string start = "  0\n" + type + (type == "DIMSTYLE" ? "\n105\n" : "\n  5\n") + handle + "\n";
  size_t b = dxf.find(start);
  // A missing record yields a marker that no expected run contains, so later finds fail and print
  // it.
  if (b == std::string::npos) return "<no " + type + " " + handle + ">";
  // The search starts one past the record's start to skip its own "  0". The cut keeps the newline
  // before the next record's "  0", or runs to the end of the text.
  size_t e = dxf.find("\n  0\n", b + 1);
  return dxf.substr(b, e == std::string::npos ? std::string::npos : e + 1 - b);
}

size_t count(const std::string& s, const std::string& part) {
  size_t n = 0;
  // Overlapping matches count too, because each search resumes one character past the last match's
  // start.
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

// Keeps the first entity the slot walk meets, or null; the pointer is the slot's object, not
// opened.
AcDbEntity* onlyEntity(AcDbDatabase& db) {
  AcDbEntity* found = nullptr;
  db.forEachSlot([&](AcDbStub* s) {
    auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr;
    if (e && !found) found = e;
  });
  return found;
}

}  // namespace

TEST(DxfKeep, GroupsTheHostDoesNotModelComeBackInTheirSubclass) {
  // Each case names the one written record, by type and handle, inside which every run in expected
  // must appear.
  struct Case {
    const char* what;
    std::string input, type, handle;
    std::vector<std::string> expected;  // runs of the written record
  };
  // The material's 347 comes back ahead of the layer's 8, though it was read after it. The point,
  // read without subclass markers, gains its AcDbPoint marker and host-form coordinates, while its
  // 50 keeps the spelling "30". The layer's 390 and 347 come back as read.
  const std::vector<Case> cases = {
      {"an entity's material, under AcDbEntity after its layer",
       entities("0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n347\n1C\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n"
                "0\n"),
       "LINE",
       "2A",
       {"100\nAcDbEntity\n347\n1C\n  8\n0\n100\nAcDbLine\n"}},
      {"a point's angle from a drawing without subclasses, after the point's z",
       entities("0\nPOINT\n5\n2B\n8\n0\n10\n1\n20\n2\n30\n0\n50\n30\n"),
       "POINT",
       "2B",
       {"100\nAcDbPoint\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 50\n30\n"}},
      {"a layer's plot style and material handles in place of the host's null one",
       kHeader +
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n0\nLAYER\n5\n10\n330\n2\n100\nAcDbSymbolTableRecord"
           "\n"
           "100\nAcDbLayerTableRecord\n2\nWALL\n70\n0\n62\n3\n6\nContinuous\n370\n-3\n390\nF\n347\n1C\n0\nENDTAB\n0\n"
           "ENDSEC\n0\nEOF\n",
       "LAYER",
       "10",
       {"390\nF\n347\n1C\n"}},
      {"every dimension style variable, DIMTM not taken for a line type scale",
       kHeader +
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n5\nA\n70\n1\n100\nAcDbDimStyleTable\n71\n1\n340\n27\n0\n"
           "DIMSTYLE\n105\n27\n330\nA\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n2\nISO\n70\n0\n40\n2\n"
           "41\n2.5\n48\n0.2\n77\n1\n140\n3.5\n147\n1.1\n271\n3\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
       "DIMSTYLE",
       "27",
       {" 40\n2.0\n 41\n2.5\n 48\n0.2\n 77\n1\n140\n3.5\n147\n1.1\n271\n3\n"}},
      {"the active viewport's corners over the host's defaults, its snap and grid after them",
       kHeader + "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n5\n8\n70\n1\n0\nVPORT\n5\n29\n330\n8\n100\nAcDbSymbolTable"
                 "Record\n"
                 "100\nAcDbViewportTableRecord\n2\n*ACTIVE\n70\n0\n10\n0.1\n20\n0.2\n11\n0.9\n21\n0."
                 "8\n12\n5\n22\n5\n13\n0\n23\n"
                 "0\n14\n0.5\n24\n0.5\n40\n10\n41\n1.5\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
       "VPORT",
       "29",
       {" 10\n0.1\n 20\n0.2\n 11\n0.9\n 21\n0.8\n", " 13\n0\n 23\n0\n 14\n0.5\n 24\n0.5\n"}},
      {"a hatch's pattern lines after their count, its seed points after theirs",
       entities(
           "0\nHATCH\n5\n2C\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\n"
           "ANSI31\n70\n0\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n3\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5\n97\n"
           "0\n75\n1\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n53\n45\n43\n0\n44\n0\n45\n-2.2\n46\n2.2\n79\n0\n98\n1\n"
           "10\n1\n20\n1\n"),
       "HATCH",
       "2C",
       {" 78\n1\n 53\n45\n 43\n0\n 44\n0\n 45\n-2.2\n 46\n2.2\n 79\n0\n", " 98\n1\n 10\n1\n 20\n1\n"}},
  };
  // The dimension style's 40 comes out as "2.0", the host's form, followed by 41, 48, 77, 140, 147
  // and 271 as read. The viewport's corners keep their spellings, with snap and grid in a second
  // run after them.
  for (const auto& c : cases) {
    // For the hatch, the pattern-line groups 53 to 79 stay after their 78 count, and the seed
    // point stays after its 98 count.
    SCOPED_TRACE(c.what);
    // Runs are searched for in the cut record alone, so a group written into a neighbouring record
    // would not satisfy them.
    std::string out = record(readAndWrite(c.input), c.type, c.handle);
    for (const auto& run : c.expected) EXPECT_NE(out.find(run), std::string::npos) << out;
  }
}

TEST(DxfKeep, KindsWithoutAClassComeBackWithReactorsAndFollowingRecords) {
  std::string dxf =
      kHeader +
      "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nACDBPLACEHOLDER\n2\nAcDbPlaceHolder\n3\nObjectDBX Classes\n90\n0\n280\n0\n"
      "281\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nUCS\n5\n7\n330\n0\n100\nAcDbSymbolTable\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nPOLYLINE\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyFaceMesh\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n3\n72"
      "\n1\n"
      "0\nVERTEX\n5\n31\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n10\n1\n20\n2\n30\n3\n70\n"
      "192\n"
      "0\nSEQEND\n5\n32\n100\nAcDbEntity\n8\n0\n"
      "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n3\nACAD_LAYOUT\n350\n1A\n"
      "0\nLAYOUT\n5\n1A\n102\n{ACAD_REACTORS\n330\nC\n102\n}\n330\nC\n100\nAcDbPlotSettings\n1\n\n100\nAcDbLayout\n1\n"
      "SHEET2\n70\n1\n71\n1\n0\nACDBPLACEHOLDER\n5\n1B\n330\nC\n"
      "0\nENDSEC\n0\nSECTION\n2\nACDSDATA\n70\n2\n0\nACDSSCHEMA\n90\n0\n1\nAcDb3DSolid_ASM_Data\n0\nENDSEC\n0\nEOF\n";
  // The drawing holds a CLASS with no modelled kind, an empty UCS table, a polyface mesh with its
  // vertex and end, a LAYOUT with reactors, a placeholder object and an ACDSDATA section.
  std::string out = readAndWrite(dxf);
  EXPECT_NE(out.find("  0\nCLASS\n  1\nACDBPLACEHOLDER\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0\nTABLE\n  2\nUCS\n  5\n7\n"), std::string::npos) << out;
  // The mesh keeps its 66 right after its subclass marker, and vertex 31 and end 32 keep their
  // handles.
  EXPECT_NE(out.find("AcDbPolyFaceMesh\n 66\n1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0\nVERTEX\n  5\n31\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0\nSEQEND\n  5\n32\n"), std::string::npos) << out;
  // The reactors stay in their braces ahead of the owner's 330 and the AcDbPlotSettings marker, as
  // read.
  EXPECT_NE(record(out, "LAYOUT", "1A").find("102\n{ACAD_REACTORS\n330\nC\n102\n}\n330\nC\n100\nAcDbPlotSettings\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("AcDbLayout\n  1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  0\nACDBPLACEHOLDER\n  5\n1B\n330\nC\n"), std::string::npos) << out;
  // Even the ACDSDATA section's schema record is written again.
  EXPECT_NE(out.find("  0\nACDSSCHEMA\n 90\n0\n"), std::string::npos) << out;
  // Read and written again, the same.
  EXPECT_EQ(readAndWrite(out), out);
}

TEST(DxfKeep, HeavyPolylineWritesItsExtendedDataBeforeItsVerticesAndItsDictionaryOnce) {
  std::string dxf = entities(
      "0\nPOLYLINE\n5\n40\n102\n{ACAD_XDICTIONARY\n360\n50\n102\n}\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n"
      "10\n0\n20\n0\n30\n0\n70\n0\n1001\nKTN\n1000\nNOTE\n"
      "0\nVERTEX\n5\n41\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n0\n20\n0\n30\n0\n70\n0\n"
      "0\nVERTEX\n5\n42\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n5\n20\n0\n30\n0\n70\n0\n"
      "0\nSEQEND\n5\n43\n100\nAcDbEntity\n8\n0\n");
  // Two trips, the second reading the first's output, so each check below holds for both.
  std::string once = readAndWrite(dxf), twice = readAndWrite(once);
  for (const std::string& out : {once, twice}) {
    // The extended data must come before the first vertex record starts.
    size_t xdata = out.find("1001\nKTN\n1000\nNOTE\n"), vertex = out.find("  0\nVERTEX\n  5\n41\n");
    ASSERT_NE(xdata, std::string::npos) << out;
    ASSERT_NE(vertex, std::string::npos) << out;
    EXPECT_LT(xdata, vertex) << out;
    // The {ACAD_XDICTIONARY brace appears once in each output, so neither trip doubles the
    // dictionary reference.
    EXPECT_EQ(count(out, "{ACAD_XDICTIONARY"), 1u) << out;
    EXPECT_NE(out.find("  0\nSEQEND\n  5\n43\n"), std::string::npos) << out;
  }
  // Nothing changes on the second trip.
  EXPECT_EQ(twice, once);
}

TEST(DxfKeep, PolylinesKeepTheirLinetypeRunningOverTheVertices) {
  // A 70 of 129 is read as closed and as linetype running over vertices, per the checks below; the
  // heavy polyline's 128 as the latter alone.
  const std::string lw =
      "0\nLWPOLYLINE\n5\n40\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n2\n70\n129\n10\n0\n20\n0\n10\n5\n20\n0\n";
  const std::string heavy =
      "0\nPOLYLINE\n5\n50\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n128\n"
      "0\nVERTEX\n5\n51\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n0\n20\n0\n30\n0\n70\n0\n"
      "0\nVERTEX\n5\n52\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n5\n20\n0\n30\n0\n70\n0\n"
      "0\nSEQEND\n5\n53\n100\nAcDbEntity\n8\n0\n";
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(entities(lw + heavy)), Acad::eOk);
  AcDbPolyline* p = nullptr;
  AcDb2dPolyline* p2 = nullptr;
  db.forEachSlot([&](AcDbStub* s) {
    if (!s->object) return;
    if (auto* x = AcDbPolyline::cast(s->object)) p = x;
    if (auto* x = AcDb2dPolyline::cast(s->object)) p2 = x;
  });
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p2, nullptr);
  // Both flags are read from the same 70 group of the lightweight polyline.
  EXPECT_TRUE(p->isPlinegen());
  EXPECT_TRUE(p->isClosed());
  EXPECT_TRUE(p2->isLinetypeGenerationOn());
  std::string out = write(db);
  EXPECT_NE(record(out, "LWPOLYLINE", "40").find(" 70\n129\n"), std::string::npos) << out;
  // The flags go out as the same integers, 129 and 128.
  EXPECT_NE(record(out, "POLYLINE", "50").find(" 70\n128\n"), std::string::npos) << out;
  EXPECT_EQ(readAndWrite(out), out);

  // Set and cleared in the host, and carried into the lightweight form of a heavy polyline.
  AcDbPolyline edited;
  edited.addVertexAt(0, AcGePoint2d(0, 0));
  edited.addVertexAt(1, AcGePoint2d(1, 0));
  // Set and cleared again on a polyline made in the host, not read from a drawing.
  ASSERT_EQ(edited.setPlinegen(true), Acad::eOk);
  EXPECT_TRUE(edited.isPlinegen());
  ASSERT_EQ(edited.setPlinegen(false), Acad::eOk);
  EXPECT_FALSE(edited.isPlinegen());
  AcDb2dPolyline heavyEdited;
  ASSERT_EQ(heavyEdited.setLinetypeGenerationOn(), Acad::eOk);
  // toPolyline hands back a new polyline, owned here by the unique_ptr, and it carries the flag
  // over.
  std::unique_ptr<AcDbPolyline> light(heavyEdited.toPolyline());
  EXPECT_TRUE(light->isPlinegen());
  ASSERT_EQ(heavyEdited.setLinetypeGenerationOff(), Acad::eOk);
  EXPECT_FALSE(heavyEdited.isLinetypeGenerationOn());
}

namespace {
// A line type of a drawing: a dash, a gap with a text in it, a gap with a shape turned from the
// UCS, with extended data.
const std::string kGasLinetype =
    kHeader +
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n5\n5\n70\n1\n"
    "0\nLTYPE\n5\n30\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n2\nGAS\n70\n0\n"
    "3\nGas ---- GAS ----\n72\n65\n73\n3\n40\n1.2\n"
    "49\n0.5\n74\n0\n"
    "49\n-0.2\n74\n2\n75\n0\n340\n11\n46\n0.1\n50\n0.0\n44\n-0.1\n45\n-0.05\n9\nGAS\n"
    "49\n-0.5\n74\n5\n75\n132\n340\n11\n46\n0.2\n50\n90.0\n44\n0.0\n45\n0.0\n"
    "1001\nKTN\n1000\nX\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";

// Opens the table for read only to look the name up, and closes it before the record is opened in
// the mode asked for. A failed open gives null.
AcDbLinetypeTableRecord* openLinetype(AcDbDatabase& db, const wchar_t* name, AcDb::OpenMode mode) {
  AcDbLinetypeTable* t = nullptr;
  if (acdbOpenObject(t, db.linetypeTableId(), AcDb::kForRead) != Acad::eOk) return nullptr;
  AcDbObjectId id;
  t->getAt(name, id);
  t->close();
  AcDbLinetypeTableRecord* r = nullptr;
  return acdbOpenObject(r, id, mode) == Acad::eOk ? r : nullptr;
}
}  // namespace

TEST(DxfKeep, LinetypesAreWrittenAsTheHostHoldsThemWithTheirShapesAndTexts) {
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readString(kGasLinetype), Acad::eOk);
  AcDbLinetypeTableRecord* l = openLinetype(db, L"GAS", AcDb::kForRead);
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l->comments(), L"Gas ---- GAS ----");
  // Three dashes: the 0.5 dash, the -0.2 gap with its text and the -0.5 gap with its shape.
  ASSERT_EQ(l->numDashes(), 3);
  EXPECT_FALSE(l->hasShapeOrTextAt(0));
  EXPECT_TRUE(l->isTextAt(1));
  EXPECT_STREQ(l->textAt(1), L"GAS");
  // The text's style handle 11 is read as hexadecimal, 0x11.
  EXPECT_EQ(l->shapeStyleAt(1).handle(), AcDbHandle(0x11));
  EXPECT_DOUBLE_EQ(l->shapeOffsetAt(1).y, -0.05);
  EXPECT_TRUE(l->hasShapeOrTextAt(2));
  EXPECT_FALSE(l->isTextAt(2));
  // The 74 of 5 is read as a shape, not text, turned from the UCS, with shape number 132 from 75.
  // Its 50 of 90 degrees becomes pi/2.
  EXPECT_EQ(l->shapeNumberAt(2), 132);
  EXPECT_TRUE(l->shapeIsUcsOrientedAt(2));
  EXPECT_DOUBLE_EQ(l->shapeRotationAt(2), M_PI / 2);
  EXPECT_DOUBLE_EQ(l->shapeScaleAt(2), 0.2);
  l->close();

  // Unedited: the pattern as it came, the extended data after it.
  std::string out = write(db);
  std::string rec = record(out, "LTYPE", "30");
  // Unedited, each dash's groups come out as read, and the extended data's 1001 follows the last
  // dash directly.
  for (const char* run : {" 73\n3\n 40\n1.2\n 49\n0.5\n 74\n0\n",
                          " 49\n-0.2\n 74\n2\n 75\n0\n340\n11\n 46\n0.1\n 50\n0.0\n 44\n-0.1\n 45\n-0.05\n  9\nGAS\n",
                          " 49\n-0.5\n 74\n5\n 75\n132\n340\n11\n 46\n0.2\n 50\n90.0\n 44\n0.0\n 45\n0.0\n1001\nKTN\n"})
    EXPECT_NE(rec.find(run), std::string::npos) << run << "\n" << rec;
  // A second trip leaves the whole file unchanged.
  EXPECT_EQ(readAndWrite(out), out);

  // Edited in the host: the edits are written, the shape stays.
  l = openLinetype(db, L"GAS", AcDb::kForWrite);
  ASSERT_NE(l, nullptr);
  // Non-ASCII comments and text must survive writing and reading.
  l->setComments(L"煤气 ---- 煤气 ----");
  l->setPatternLength(1.45);
  l->setDashLengthAt(0, 0.75);
  l->setTextAt(1, L"煤气");
  l->setShapeScaleAt(2, 0.3);
  l->close();
  AcDbDatabase back(false);
  // The edits are checked on a fresh database read from the written text, not on the edited one.
  ASSERT_EQ(CadDxfReader(&back).readString(write(db)), Acad::eOk);
  l = openLinetype(back, L"GAS", AcDb::kForRead);
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l->comments(), L"煤气 ---- 煤气 ----");
  EXPECT_DOUBLE_EQ(l->patternLength(), 1.45);
  ASSERT_EQ(l->numDashes(), 3);
  EXPECT_DOUBLE_EQ(l->dashLengthAt(0), 0.75);
  EXPECT_STREQ(l->textAt(1), L"煤气");
  // The fields not edited, the shape number and its UCS orientation, stay as read.
  EXPECT_EQ(l->shapeNumberAt(2), 132);
  EXPECT_DOUBLE_EQ(l->shapeScaleAt(2), 0.3);
  EXPECT_TRUE(l->shapeIsUcsOrientedAt(2));
  l->close();
}

namespace {
// Graphics as drawings keep them for an entity: little-endian, the whole size and the number of
// commands, then each command's size (with its own eight bytes), type and numbers.
struct Graphics {
  // The commands so far, each already framed with its size and type.
  std::string bytes;
  int commands = 0;
  // Appends v as four bytes, least significant first; put32(s, 56) appends 38 00 00 00.
  static void put32(std::string& s, int32_t v) {
    for (int k = 0; k < 4; ++k) s += (char)((uint32_t)v >> (8 * k) & 0xFF);
  }
  // Frames one command. The body is an optional 32-bit count, then each real as its eight
  // little-endian bytes. The size defaults to the body plus 8 for the size and type words; passing
  // size lets a case claim more bytes than follow.
  Graphics& command(int32_t type, const std::vector<double>& reals, int32_t count = -1, int32_t size = -1) {
    std::string body;
    if (count >= 0) put32(body, count);
    for (double d : reals) {
      uint64_t u;
      std::memcpy(&u, &d, 8);
      for (int k = 0; k < 8; ++k) body += (char)(u >> (8 * k) & 0xFF);
    }
    // Worked: six reals give a 48-byte body, so size 56; with a count of 2 the body is 52 bytes
    // and the size 60.
    put32(bytes, size >= 0 ? size : (int32_t)body.size() + 8);
    put32(bytes, type);
    bytes += body;
    ++commands;
    return *this;
  }
  // The groups of the entity: the size, then the bytes in hexadecimal, 127 bytes a group.
  std::string groups() const {
    // The whole block: its total size, including its own eight header bytes, then the command
    // count, then the commands. For the first case that is 56 + 60 + 8 = 124 bytes.
    std::string all;
    put32(all, (int32_t)bytes.size() + 8);
    put32(all, commands);
    all += bytes;
    // Group 92 gives the byte count. The bytes follow in 310 groups of at most 127 bytes, 254
    // uppercase hex digits each.
    std::string out = "92\n" + std::to_string(all.size()) + "\n";
    static const char* hex = "0123456789ABCDEF";
    for (size_t i = 0; i < all.size(); i += 127) {
      out += "310\n";
      for (size_t j = i; j < std::min(all.size(), i + 127); ++j) {
        // High nibble first, so a byte 0x1A is written "1A".
        out += hex[(unsigned char)all[j] >> 4];
        out += hex[(unsigned char)all[j] & 15];
      }
      out += "\n";
    }
    return out;
  }
};
}  // namespace

TEST(DxfKeep, ProxiesHaveTheExtentsOfTheirKeptGraphics) {
  struct Case {
    const char* what;
    std::string graphics;
    bool valid;
    AcGePoint3d min, max;
  } cases[] = {
      {"the extents the graphics give",
       Graphics().command(1, {-1, -2, 0, 4, 5, 1}).command(6, {0, 0, 0, 100, 100, 0}, 2).groups(), true,
       AcGePoint3d(-1, -2, 0), AcGePoint3d(4, 5, 1)},
      {"a polyline and a circle",
       Graphics().command(6, {0, 0, 0, 10, 2, 0, 3, -4, 0}, 3).command(2, {20, 0, 0, 1.5, 0, 0, 1}).groups(), true,
       AcGePoint3d(0, -4, -1.5), AcGePoint3d(21.5, 2, 1.5)},
      {"a command claiming more bytes than there are", Graphics().command(6, {0, 0, 0, 1, 1, 0}, 2, 4000).groups(),
       false},
      {"a polyline claiming more points than it holds", Graphics().command(6, {7, 8, 0}, 1000).groups(), true,
       AcGePoint3d(7, 8, 0), AcGePoint3d(7, 8, 0)},
      {"no graphics", "", false},
      {"graphics that are not hexadecimal", "92\n16\n310\n10000000ZZ000000\n", false},
  };
  // When an extents command of type 1 is present, its box is the answer even though the polyline
  // reaches 100, 100. The circle of radius 1.5 about (20, 0, 0) widens the box by its radius on
  // every axis, z included, giving 21.5 and ±1.5. A polyline claiming 1000 points gives just the
  // one point it holds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbDatabase db(false);
    // The unknown record ZZ_CUSTOM becomes a proxy entity. Its graphics groups sit after the
    // layer, ahead of its own subclass.
    ASSERT_EQ(CadDxfReader(&db).readString(entities("0\nZZ_CUSTOM\n5\n2A\n100\nAcDbEntity\n8\n0\n" + c.graphics +
                                                    "100\nZzCustom\n10\n1\n20\n1\n30\n0\n")),
              Acad::eOk);
    auto* proxy = AcDbProxyEntity::cast(onlyEntity(db));
    ASSERT_NE(proxy, nullptr);
    AcDbExtents e;
    // A size past the end, no graphics, or digits that are not hexadecimal all leave the proxy
    // without extents.
    if (!c.valid) {
      EXPECT_EQ(proxy->getGeomExtents(e), Acad::eInvalidExtents);
      continue;
    }
    ASSERT_EQ(proxy->getGeomExtents(e), Acad::eOk);
    EXPECT_TRUE(e.minPoint().isEqualTo(c.min)) << e.minPoint().x << "," << e.minPoint().y << "," << e.minPoint().z;
    EXPECT_TRUE(e.maxPoint().isEqualTo(c.max)) << e.maxPoint().x << "," << e.maxPoint().y << "," << e.maxPoint().z;
  }
}

TEST(DxfKeep, MTextRotationIsDegrees) {
  AcDbDatabase db(false);
  ASSERT_EQ(
      CadDxfReader(&db).readString(entities("0\nMTEXT\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n10\n0\n20\n0\n"
                                            "30\n0\n40\n2.5\n1\nAB\n50\n30\n")),
      Acad::eOk);
  auto* m = AcDbMText::cast(onlyEntity(db));
  ASSERT_NE(m, nullptr);
  // Group 50 is read in degrees: 30 becomes pi/6.
  EXPECT_NEAR(m->rotation(), M_PI / 6, 1e-12);
  std::string out = record(write(db), "MTEXT", "2A");
  size_t at = out.find(" 50\n");
  ASSERT_NE(at, std::string::npos) << out;
  // Parsed from just after " 50\n", the written value must be 30 again, whatever its spelling.
  EXPECT_NEAR(std::stod(out.substr(at + 4)), 30, 1e-9) << out;
}

TEST(DxfKeep, BlocksTablesAndTheHandleSeedKeepTheirHandles) {
  std::string dxf =
      kHeader +
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVIEW\n5\n6\n330\n0\n100\nAcDbSymbolTable\n70\n0\n0\nENDTAB\n"
      "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n1\n0\nBLOCK_RECORD\n5\n20\n330\n1\n100\n"
      "AcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\nCOL\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n21\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nCOL\n70\n0\n10\n"
      "0\n"
      "20\n0\n30\n0\n3\nCOL\n1\n\n4\nA "
      "column\n0\nCIRCLE\n5\n23\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n0\n"
      "20\n0\n30\n0\n40\n1\n0\nENDBLK\n5\n22\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n0\nEOF\n";
  // The VIEW table, BLOCK 21, ENDBLK 22 and the block's description in group 4 come back with
  // their handles and text.
  std::string once = readAndWrite(dxf);
  EXPECT_NE(once.find("  0\nTABLE\n  2\nVIEW\n  5\n6\n"), std::string::npos) << once;
  EXPECT_NE(once.find("  0\nBLOCK\n  5\n21\n"), std::string::npos) << once;
  EXPECT_NE(once.find("  0\nENDBLK\n  5\n22\n"), std::string::npos) << once;
  EXPECT_NE(once.find("  4\nA column\n"), std::string::npos) << once;
  // The seed stays where the first save left it (past what the host added to the drawing).
  EXPECT_EQ(readAndWrite(once), once);
}

// A block's BLOCK and ENDBLK records come back with the layer, description and colour they
// were given, whether or not they are what the writer gives a block of its own (layer 0, an
// empty description).
TEST(DxfKeep, BlockBeginAndEndKeepTheirLayerDescriptionAndColour) {
  struct Case {
    const char* name;
    std::string beginGroups;  // after the AcDbEntity marker, before AcDbBlockBegin
    std::string description;  // the BLOCK record's group 1, as it stands
    std::string endGroups;    // the ENDBLK record's, after its AcDbEntity marker
    std::string beginLayer, endLayer;
  };
  // TWICE has two group 1s in its BLOCK, and COLOURED has a 62 on both records. Each case's layer
  // pair is what must come back on BLOCK and ENDBLK.
  const Case cases[] = {
      {"PLAIN", "8\n0\n", "1\n\n", "8\n0\n", "0", "0"},
      {"ONLAYER", "8\nWALLS\n", "1\n\n", "8\nDOORS\n", "WALLS", "DOORS"},
      {"DESCRIBED", "8\n0\n", "1\nA column\n", "8\n0\n", "0", "0"},
      {"COLOURED", "8\n0\n62\n5\n", "1\n\n", "8\n0\n62\n3\n", "0", "0"},
      {"TWICE", "8\n0\n", "1\n\n1\nsecond\n", "8\n0\n", "0", "0"},
  };
  std::string records, blocks;
  // Handles step by 4 from 0x40 per case: owner, BLOCK, ENDBLK and one unused. The first case uses
  // 40, 41 and 42, the second 44, 45 and 46.
  int handle = 0x40;
  // Uppercase hex, the same form record() has to find in the written file.
  auto hex = [](int h) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", h);
    return std::string(b);
  };
  for (const Case& c : cases) {
    const std::string owner = hex(handle), begin = hex(handle + 1), end = hex(handle + 2);
    handle += 4;
    records += "0\nBLOCK_RECORD\n5\n" + owner + "\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" +
               c.name + "\n70\n0\n";
    blocks += "0\nBLOCK\n5\n" + begin + "\n330\n" + owner + "\n100\nAcDbEntity\n" + c.beginGroups +
              "100\nAcDbBlockBegin\n2\n" + c.name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + c.name + "\n" + c.description +
              "0\nENDBLK\n5\n" + end + "\n330\n" + owner + "\n100\nAcDbEntity\n" + c.endGroups + "100\nAcDbBlockEnd\n";
  }
  // The table's 70 of 5 counts the five records built above.
  const std::string dxf = kHeader +
                          "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n5\n" +
                          records + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
                          "0\nENDSEC\n0\nEOF\n";
  const std::string once = readAndWrite(dxf);
  // Restarted so the same handles the drawing was built with are walked again.
  handle = 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string begin = record(once, "BLOCK", hex(handle + 1)), end = record(once, "ENDBLK", hex(handle + 2));
    handle += 4;
    // Exactly one layer group in each record, so no layer 0 of the writer's own is added beside
    // the one read.
    EXPECT_EQ(count(begin, "\n  8\n"), 1u) << begin;
    EXPECT_NE(begin.find("\n  8\n" + c.beginLayer + "\n"), std::string::npos) << begin;
    EXPECT_EQ(count(end, "\n  8\n"), 1u) << end;
    EXPECT_NE(end.find("\n  8\n" + c.endLayer + "\n"), std::string::npos) << end;
    const std::string name = c.name;
    if (name == "DESCRIBED") {
      EXPECT_NE(begin.find("\n  1\nA column\n"), std::string::npos) << begin;
      EXPECT_EQ(count(begin, "\n  1\n"), 1u) << begin;
    } else if (name == "TWICE") {
      // Both description groups of TWICE come back, in order.
      EXPECT_NE(begin.find("\n  1\n\n  1\nsecond\n"), std::string::npos) << begin;
    } else {
      // The other cases keep one empty description, no more.
      EXPECT_EQ(count(begin, "\n  1\n\n"), 1u) << begin;
      EXPECT_EQ(count(begin, "\n  1\n"), 1u) << begin;
    }
    if (name == "COLOURED") {
      EXPECT_NE(begin.find("\n 62\n5\n"), std::string::npos) << begin;
      EXPECT_NE(end.find("\n 62\n3\n"), std::string::npos) << end;
    }
  }
  EXPECT_EQ(readAndWrite(once), once);
}

TEST(DxfKeep, TrueColoursBecomeTheNearestIndexColourAndAreListed) {
  struct Case {
    const char* rgb;
    int index;
  };
  // Group 420 carries a packed 24-bit colour: 16711680 is 0xFF0000, red alone, and must become
  // index 1.
  const Case cases[] = {{"16711680", 1}, {"255", 5}, {"16777215", 7}, {"8421504", 8}, {"12632256", 9}, {"16776960", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rgb);
    // The command line's transcript is cleared, so each case finds only its own notes.
    CadHost::instance().commandLine().clearTranscript();
    AcDbDatabase db(false);
    ASSERT_EQ(
        CadDxfReader(&db).readString(entities(std::string("0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n420\n") + c.rgb +
                                              "\n440\n33554559\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n"
                                              "0\n31\n0\n")),
        Acad::eOk);
    AcDbEntity* e = onlyEntity(db);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colorIndex(), c.index);
    std::string out = record(write(db), "LINE", "2A");
    // Neither the true colour in 420 nor the transparency in 440 is written back; only the index
    // colour is.
    EXPECT_EQ(out.find("420\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("440\n"), std::string::npos) << out;
    const std::wstring& said = CadHost::instance().commandLine().transcript();
    // The notes name the record and its handle, the nearest index chosen and the transparency
    // dropped.
    EXPECT_NE(said.find(L"LINE (句柄 2A): 真彩色"), std::wstring::npos) << said.size();
    EXPECT_NE(said.find(L"最接近的索引颜色 " + std::to_wstring(c.index)), std::wstring::npos);
    EXPECT_NE(said.find(L"LINE (句柄 2A): 透明度已去掉"), std::wstring::npos);
  }
}

TEST(DxfKeep, KindsTheHostModelsAreReadIntoTheirClasses) {
  struct Case {
    const char* what;
    std::string records;
    std::function<void(AcDbEntity*)> check;
  };
  const std::vector<Case> cases = {
      {"ellipse",
       "0\nELLIPSE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbEllipse\n10\n1\n20\n1\n30\n0\n11\n4\n21\n0\n31\n0\n40\n"
       "0.5\n41\n0\n42\n3.14159265358979\n",
       [](AcDbEntity* e) {
         auto* x = AcDbEllipse::cast(e);
         ASSERT_NE(x, nullptr);
         // A ratio of 0.5 on a major axis (4, 0) gives minor axis (0, 2). The end parameter pi,
         // written "3.14159265358979", lands at the center minus the major axis, (1 - 4, 1) = (-3,
         // 1).
         EXPECT_DOUBLE_EQ(x->radiusRatio(), 0.5);
         EXPECT_TRUE(x->minorAxis().isEqualTo(AcGeVector3d(0, 2, 0)));
         AcGePoint3d end;
         x->getEndPoint(end);
         EXPECT_TRUE(end.isEqualTo(AcGePoint3d(-3, 1, 0))) << end.x << "," << end.y;
       }},
      {"spline",
       "0\nSPLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n"
       "40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n3\n20\n2\n30\n0\n10\n4"
       "\n"
       "20\n0\n30\n0\n",
       [](AcDbEntity* e) {
         auto* x = AcDbSpline::cast(e);
         ASSERT_NE(x, nullptr);
         EXPECT_EQ(x->numControlPoints(), 4);
         // A clamped cubic on four points is their Bezier curve: at 1/2, (P0 + 3 P1 + 3 P2 + P3) / 8.
         AcGePoint3d mid;
         ASSERT_EQ(x->getPointAtParam(0.5, mid), Acad::eOk);
         // x: (0 + 3 + 9 + 4) / 8 = 2; y: (0 + 6 + 6 + 0) / 8 = 1.5.
         EXPECT_TRUE(mid.isEqualTo(AcGePoint3d(2, 1.5, 0))) << mid.x << "," << mid.y;
       }},
      {"3D face", "0\n3DFACE\n5\n2A\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n1\n70\n5\n",
       [](AcDbEntity* e) {
         // Only three corners are given; there are no 13/23/33 groups.
         auto* x = AcDbFace::cast(e);
         ASSERT_NE(x, nullptr);
         AcGePoint3d p;
         x->getVertexAt(3, p);
         EXPECT_TRUE(p.isEqualTo(AcGePoint3d(1, 1, 1)));  // a triangle repeats its third corner
         bool visible = true;
         // The 70 flags leave edge 2 hidden.
         x->isEdgeVisibleAt(2, visible);
         EXPECT_FALSE(visible);
       }},
      {"leader",
       "0\nLEADER\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbLeader\n3\nStandard\n71\n0\n72\n1\n76\n2\n10\n0\n20\n0\n30\n"
       "0\n10\n2\n20\n2\n30\n0\n",
       [](AcDbEntity* e) {
         auto* x = AcDbLeader::cast(e);
         ASSERT_NE(x, nullptr);
         // 76 counts the two vertices; 71 of 0 reads as no arrowhead and 72 of 1 as splined.
         EXPECT_EQ(x->numVertices(), 2);
         EXPECT_FALSE(x->hasArrowHead());
         EXPECT_TRUE(x->isSplined());
       }},
      {"ray", "0\nRAY\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbRay\n10\n1\n20\n1\n30\n0\n11\n0\n21\n2\n31\n0\n",
       [](AcDbEntity* e) {
         auto* x = AcDbRay::cast(e);
         ASSERT_NE(x, nullptr);
         // The direction (0, 2, 0) is held normalised.
         EXPECT_TRUE(x->unitDir().isEqualTo(AcGeVector3d(0, 1, 0)));
       }},
      {"construction line",
       "0\nXLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbXline\n10\n1\n20\n1\n30\n0\n11\n1\n21\n0\n31\n0\n",
       [](AcDbEntity* e) { EXPECT_NE(AcDbXline::cast(e), nullptr); }},
      {"3D polyline",
       "0\nPOLYLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDb3dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n9\n"
       "0\nVERTEX\n5\n2B\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb3dPolylineVertex\n10\n0\n20\n0\n30\n1\n70\n3"
       "2\n"
       "0\nVERTEX\n5\n2C\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb3dPolylineVertex\n10\n3\n20\n0\n30\n2\n70\n3"
       "2\n"
       "0\nSEQEND\n5\n2D\n100\nAcDbEntity\n8\n0\n",
       [](AcDbEntity* e) {
         auto* x = AcDb3dPolyline::cast(e);
         ASSERT_NE(x, nullptr);
         // A 70 of 9 reads as closed, and both vertices keep their 3D positions.
         EXPECT_TRUE(x->isClosed());
         ASSERT_EQ(x->numVerts(), 2);
         EXPECT_TRUE(x->vertices()[1].position().isEqualTo(AcGePoint3d(3, 0, 2)));
       }},
      {"radius dimension",
       "0\nDIMENSION\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbDimension\n2\n*"
       "D1\n10\n0\n20\n0\n30\n0\n11\n2\n21\n2\n31\n0\n70\n"
       "36\n3\nStandard\n100\nAcDbRadialDimension\n15\n3\n25\n0\n35\n0\n40\n1\n",
       [](AcDbEntity* e) {
         auto* x = AcDbRadialDimension::cast(e);
         ASSERT_NE(x, nullptr);
         // Measurement 3 is the distance from (0, 0, 0) in group 10 to the point (3, 0, 0) in
         // 15/25/35; 40 is the leader length.
         EXPECT_DOUBLE_EQ(x->measurement(), 3);
         EXPECT_DOUBLE_EQ(x->leaderLength(), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbDatabase db(false);
    ASSERT_EQ(CadDxfReader(&db).readString(entities(c.records)), Acad::eOk);
    AcDbEntity* e = onlyEntity(db);
    ASSERT_NE(e, nullptr);
    c.check(e);
    // Written and read again, the same.
    std::string once = write(db);
    EXPECT_EQ(readAndWrite(once), once);
  }
}

TEST(DxfKeep, EllipseMovedOrMirroredKeepsItsPoints) {
  // An elliptic arc about (1, 2) with major axis (4, 0) and ratio 0.5, from parameter 0.3 to 2.5.
  AcDbEllipse e(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0.3, 2.5);
  AcGeMatrix3d transforms[] = {AcGeMatrix3d::translation(AcGeVector3d(5, -1, 2)),
                               AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(), AcGeVector3d::kXAxis)),
                               AcGeMatrix3d::scaling(2.0, AcGePoint3d(1, 1, 0))};
  for (const auto& m : transforms) {
    AcGePoint3d s0, e0, s1, e1;
    e.getStartPoint(s0);
    e.getEndPoint(e0);
    // Each transform applies to a copy, so every case starts from the same ellipse.
    AcDbEllipse t = e;
    ASSERT_EQ(t.transformBy(m), Acad::eOk);
    t.getStartPoint(s1);
    t.getEndPoint(e1);
    // Start, end and the point at parameter 1.4 must each be the image of the old one. For the
    // mirror, that means start and end are not swapped.
    EXPECT_TRUE(s1.isEqualTo(m * s0)) << s1.x << "," << s1.y;
    EXPECT_TRUE(e1.isEqualTo(m * e0)) << e1.x << "," << e1.y;
    AcGePoint3d mid0, mid1;
    e.getPointAtParam(1.4, mid0);
    t.getPointAtParam(1.4, mid1);
    EXPECT_TRUE(mid1.isEqualTo(m * mid0));
  }
}

TEST(DxfKeep, RecordsKeptWithAHandleTakenAlreadyAreGivenFreshOnesAndListed) {
  // Block B's ENDBLK has the handle of a line, block C's ENDBLK that of a circle (both kept on
  // their blocks); the second polyline's vertex has the handle of the first's, and the first's
  // end that of block C's BLOCK. The line and the circle keep theirs; of two records, the one
  // made first (the blocks before the entities, in their order) keeps it; each other record gets
  // a fresh handle.
  auto block = [](const std::string& name, const std::string& begin, const std::string& end) {
    return "0\nBLOCK\n5\n" + begin + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" + name +
           "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n1\n\n0\nENDBLK\n5\n" + end +
           "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
  };
  auto polyline = [](const std::string& handle, const std::string& vertex, const std::string& end) {
    return "0\nPOLYLINE\n5\n" + handle +
           "\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n" + "0\nVERTEX\n5\n" +
           vertex + "\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n0\n20\n0\n30\n0\n70\n0\n" +
           "0\nSEQEND\n5\n" + end + "\n100\nAcDbEntity\n8\n0\n";
  };
  const std::string dxf =
      kHeader + "0\nSECTION\n2\nBLOCKS\n" + block("B", "A1", "B1") + block("C", "C3", "D1") +
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n5\nB1\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
      "0\nCIRCLE\n5\nD1\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n0\n20\n0\n30\n0\n40\n1\n" +
      polyline("C1", "C2", "C3") + polyline("E1", "C2", "E3") + "0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  // reader.error() is printed only if the read fails.
  ASSERT_EQ(reader.readString(dxf), Acad::eOk) << reader.error();
  const std::string once = write(db);
  // What kept its handle.
  for (const auto& [type, handle] : std::vector<std::pair<std::string, std::string>>{
           {"BLOCK", "A1"}, {"BLOCK", "C3"}, {"LINE", "B1"}, {"CIRCLE", "D1"}, {"VERTEX", "C2"}, {"SEQEND", "E3"}})
    EXPECT_NE(once.find("  0\n" + type + "\n  5\n" + handle + "\n"), std::string::npos) << type << "\n" << once;
  // What was given another: every handle is given once.
  std::vector<std::string> handles;
  // Gathers every value that follows a padded group 5 in the written text.
  for (size_t p = once.find("\n  5\n"); p != std::string::npos; p = once.find("\n  5\n", p + 1)) {
    size_t b = p + 5, e = once.find('\n', b);
    handles.push_back(once.substr(b, e - b));
  }
  std::vector<std::string> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, adjacent_find finds no equal neighbours, so no handle is used twice.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << once;
  // ENDBLK records keep a handle of their own even where one was taken.
  EXPECT_EQ(count(once, "  0\nENDBLK\n  5\n"), 4u) << once;  // the two spaces' too
  EXPECT_EQ(count(once, "  0\nVERTEX\n  5\n"), 2u) << once;
  // Each one renumbered is listed with its old handle.
  std::vector<std::wstring> renumbered;
  // Renumbering notes are picked by their wording and cut before the new handle, so the handles
  // handed out are not part of the comparison.
  for (const std::wstring& n : reader.notes())
    if (n.find(L"的句柄") != std::wstring::npos && n.find(L"已改为") != std::wstring::npos)
      renumbered.push_back(n.substr(0, n.find(L"已改为")));
  std::sort(renumbered.begin(), renumbered.end());
  // The four: both ENDBLKs lose to the line and the circle, the first polyline's SEQEND loses C3
  // to block C's BLOCK, and the second polyline's VERTEX loses C2 to the first's.
  const std::vector<std::wstring> expected = {
      L"记录 ENDBLK 的句柄 B1 与另一记录的句柄重复，", L"记录 ENDBLK 的句柄 D1 与另一记录的句柄重复，",
      L"记录 SEQEND 的句柄 C3 与另一记录的句柄重复，", L"记录 VERTEX 的句柄 C2 与另一记录的句柄重复，"};
  EXPECT_EQ(renumbered, expected);
  // Read again, the drawing comes back the same.
  EXPECT_EQ(readAndWrite(once), once);
}

TEST(DxfKeep, RecordsKeptWithoutAHandleAreGivenFreshOnes) {
  // A block's BLOCK and ENDBLK, a heavy polyline's vertices and end, and a block reference's
  // attribute end, none with a handle (as a drawing of the first versions may hold them).
  std::string dxf =
      kHeader +
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n1\n0\nBLOCK_RECORD\n"
      "5\n20\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\nCOL\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nCOL\n70\n0\n10\n0\n"
      "20\n0\n30\n0\n3\nCOL\n1\n\n0\nCIRCLE\n5\n23\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n0\n20\n0\n30\n"
      "0\n40\n1\n0\nENDBLK\n330\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nPOLYLINE\n5\n40\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n"
      "0\nVERTEX\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n0\n20\n0\n30\n0\n70\n0\n"
      "0\nVERTEX\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n5\n20\n0\n30\n0\n70\n0\n"
      "0\nSEQEND\n100\nAcDbEntity\n8\n0\n"
      "0\nINSERT\n5\n50\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n66\n1\n2\nCOL\n10\n0\n20\n0\n30\n0\n"
      "0\nATTRIB\n5\n51\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\nV\n100\nAcDbAttribute\n"
      "2\nTAG\n70\n0\n"
      "0\nSEQEND\n100\nAcDbEntity\n8\n0\n"
      "0\nENDSEC\n0\nEOF\n";
  std::string once = readAndWrite(dxf);
  // Every record's handle: none null, none given twice.
  std::vector<std::string> handles;
  // Gathers every value after a padded group 5 in the written text.
  for (size_t p = once.find("\n  5\n"); p != std::string::npos; p = once.find("\n  5\n", p + 1)) {
    size_t b = p + 5, e = once.find('\n', b);
    handles.push_back(once.substr(b, e - b));
  }
  for (const std::string& type : {"BLOCK", "ENDBLK", "VERTEX", "SEQEND"})
    EXPECT_NE(once.find("  0\n" + type + "\n  5\n"), std::string::npos) << type << "\n" << once;
  // Two VERTEX records and two SEQENDs, the polyline's and the block reference's, now each carry a
  // group 5.
  EXPECT_EQ(count(once, "  0\nVERTEX\n  5\n"), 2u) << once;
  EXPECT_EQ(count(once, "  0\nSEQEND\n  5\n"), 2u) << once;
  // No record is given handle 0.
  EXPECT_EQ(std::count(handles.begin(), handles.end(), "0"), 0) << once;
  std::vector<std::string> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << once;
  // Read again, they are the records' own: the drawing comes back the same.
  EXPECT_EQ(readAndWrite(once), once);
}
