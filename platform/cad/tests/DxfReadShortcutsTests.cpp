// What the drawing reader works out once for many records: the largest handle the records give,
// found while the text is cut into groups, and each layer name, decoded and looked up once
// however many records name it. Each must come out as a look at each record on its own gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CadTestUtil.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDxfReader.h"

using namespace cadtest;

namespace {

// No $HANDSEED: what the reader makes takes handles from the largest the records give.
const std::string kHeader = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";

std::string entities(const std::string& records, bool closed = true) {
  return kHeader + "0\nSECTION\n2\nENTITIES\n" + records + (closed ? "0\nENDSEC\n0\nEOF\n" : "");
}

std::string line(const std::string& handle) { return "0\nLINE\n5\n" + handle + "\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"; }

// The handle of the layer table the reader made for a drawing that has none: the first it gives
// out. 0 when the drawing is refused.
uint64_t madeTableHandle(const std::string& dxf, bool recover) {
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  reader.setRecover(recover);
  if (reader.readString(dxf) != Acad::eOk) return 0;
  return db.layerTableId().handle().value();
}

// The layer names of the model space's entities, in their order.
std::vector<std::wstring> layersOf(const std::string& dxf) {
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  std::vector<std::wstring> names;
  if (reader.readString(dxf) != Acad::eOk) return {L"<unread>"};
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (AcDbObjectId id : ms->entityIds()) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    ACHAR* name = e->layer();
    names.push_back(name ? name : L"<none>");
    acad_free(name);
  }
  return names;
}

std::string pointOn(const std::string& layer, int k) {
  return "0\nPOINT\n5\n" + std::to_string(100 + k) + "\n8\n" + layer + "\n10\n" + std::to_string(k) + "\n20\n0\n";
}

}  // namespace

TEST(DxfReadShortcuts, WhatTheReaderMakesTakesHandlesPastTheLargestARecordGives) {
  const std::string point = "0\nPOINT\n8\n0\n10\n0\n20\n0\n";
  struct Case {
    const char* what;
    std::string dxf;
    bool recover;
    std::string same;  // a drawing whose handles the reader must count alike, read strictly
  };
  const std::vector<Case> cases = {
      {"a dimension style's handle counts", entities(line("2A") + "0\nDIMSTYLE\n105\n3C\n2\nX\n"), false,
       entities(line("3C"))},
      {"blanks around a handle", entities(line(" 3B ") + line("2A")), false, entities(line("3B"))},
      {"the hex digits a handle starts with", entities(line("12G") + line("ZZ")), false, entities(line("12"))},
      {"a handle too large for 64 bits is none", entities(line("10000000000000000") + line("7")), false,
       entities(line("7"))},
      {"a record's second handle group counts too", entities("0\nLINE\n5\n2A\n5\n9F\n8\n0\n"), false,
       entities(line("9F"))},
      {"a header variable's value is no record's handle",
       "0\nSECTION\n2\nHEADER\n9\n$X\n5\nFFFF\n9\n$Y\n105\nFFFE\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line("5") +
           "0\nENDSEC\n0\nEOF\n",
       false, entities(line("5"))},
      {"a record cut short at the end is left out with its handle", entities(line("2A") + line("FFF0"), false), true,
       entities(line("2A"))},
      {"the only handle in a record cut short", entities(point + line("FFF0"), false), true, entities(point)},
      {"cut short after a section's marker", entities(line("2A") + "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n", false), true,
       entities(line("2A"))},
      {"a faulty group left out between a variable and a handle",
       "0\nSECTION\n2\nHEADER\n9\n$X\nabc\n1\n5\nFFFF\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line("3") +
           "0\nENDSEC\n0\nEOF\n",
       true, entities(line("3"))},
      {"a faulty group left out between a record and its handle",
       entities("0\nLINE\nabc\n1\n5\n88\n8\n0\n" + line("3")), true, entities(line("88"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t made = madeTableHandle(c.dxf, c.recover);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(made, madeTableHandle(c.same, false));
  }
  // The plain case in numbers: past the largest handle.
  EXPECT_EQ(madeTableHandle(entities(line("2A") + line("1F")), false), 0x2Bu);
}

TEST(DxfReadShortcuts, EachEntityHasTheLayerItNamesAsIfReadAlone) {
  // Layers alternating, coming back, one the start of another, in the drawing's code page and
  // escaped: each entity's layer is the one it gets in a drawing of its own.
  const std::vector<std::string> names = {"A", "\xC7\xBD", "A",        "AB", "\\U+4E2D", "\xC7\xBD", "0",
                                          "B", "\\U+4E2D", "\xD6\xD0", "A",  "AB",       "B"};
  std::string all;
  for (size_t k = 0; k < names.size(); ++k) all += pointOn(names[k], (int)k);
  std::vector<std::wstring> together = layersOf(entities(all));
  ASSERT_EQ(together.size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    std::vector<std::wstring> alone = layersOf(entities(pointOn(names[k], (int)k)));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(together[k], alone[0]);
  }
  EXPECT_EQ(together[1], L"墙");
  EXPECT_EQ(together[4], L"中");
  EXPECT_EQ(together[9], L"中");
  EXPECT_EQ(together[3], L"AB");
}

TEST(DxfReadShortcuts, EntitiesOfBothSpacesInTurnLandInTheirOwn) {
  // The spaces given by the drawing's blocks (in another case), or made by the reader; entities
  // of the two in turn, with a block's between them.
  auto spaceEntity = [](int handle, bool paper) {
    return "0\nPOINT\n5\n" + std::to_string(handle) + "\n8\n0\n" + (paper ? "67\n1\n" : "") + "10\n0\n20\n0\n";
  };
  std::string ents;
  for (int k = 0; k < 6; ++k) ents += spaceEntity(40 + k, k % 3 == 1);
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n8\n0\n2\n*PAPER_SPACE\n70\n0\n10\n0\n20\n0\n0\nENDBLK\n5\n21\n8\n0\n"
      "0\nBLOCK\n5\n22\n8\n0\n2\n*MODEL_SPACE\n70\n0\n10\n0\n20\n0\n0\nENDBLK\n5\n23\n8\n0\n"
      "0\nBLOCK\n5\n24\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" +
      spaceEntity(30, true) + "0\nENDBLK\n5\n25\n8\n0\n0\nENDSEC\n";
  const std::string body = "0\nSECTION\n2\nENTITIES\n" + ents + "0\nENDSEC\n0\nEOF\n";
  for (const std::string& dxf : {kHeader + blocks + body, kHeader + body}) {
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    ASSERT_EQ(reader.readString(dxf), Acad::eOk);
    auto handles = [&](AcDbObjectId space) {
      std::vector<uint64_t> hs;
      AcDbBlockTableRecordPointer b(space, AcDb::kForRead);
      for (AcDbObjectId id : b->entityIds()) hs.push_back(id.handle().value());
      return hs;
    };
    ASSERT_NE(db.modelSpaceId(), db.paperSpaceId());
    EXPECT_EQ(handles(db.modelSpaceId()), (std::vector<uint64_t>{0x40, 0x42, 0x43, 0x45}));
    EXPECT_EQ(handles(db.paperSpaceId()), (std::vector<uint64_t>{0x41, 0x44}));
  }
}

TEST(DxfReadShortcuts, GroupsGivenTwiceOrOutOfPlaceCountAsEver) {
  // A point's coordinates take the last of each group, the other values the first; a text's
  // mirror and alignment count only outside an attribute's subclass; an alignment point needs
  // its x group.
  auto first = [](const std::string& record) {
    auto db = std::make_unique<AcDbDatabase>(false);
    CadDxfReader reader(db.get());
    EXPECT_EQ(reader.readString(entities(record)), Acad::eOk);
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    EXPECT_FALSE(ms->entityIds().empty());
    return std::make_pair(std::move(db), ms->entityIds().empty() ? AcDbObjectId() : ms->entityIds()[0]);
  };
  {
    auto [db, id] = first("0\nLINE\n8\n0\n10\n1\n20\n2\n10\n5\n30\n3\n11\n7\n39\n0.5\n39\n9\n21\n8\n31\n9\n21\n6\n");
    AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    EXPECT_EQ(l->startPoint(), AcGePoint3d(5, 2, 3));
    EXPECT_EQ(l->endPoint(), AcGePoint3d(7, 6, 9));
    EXPECT_EQ(l->thickness(), 0.5);
    EXPECT_EQ(l->normal(), AcGeVector3d::kZAxis);
  }
  {
    auto [db, id] = first("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n210\n0\n220\n0\n230\n0\n");
    AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    EXPECT_EQ(l->normal(), AcGeVector3d::kZAxis) << "a null extrusion reads as the z axis";
  }
  {
    auto [db, id] = first(
        "0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n2\n41\n2\n41\n3\n42\n0\n50\n90\n50\n45\n10\n4\n"
        "210\n0\n220\n0\n230\n-2\n");
    AcDbObjectPointer<AcDbBlockReference> b(id, AcDb::kForRead);
    ASSERT_EQ(b.openStatus(), Acad::eOk);
    EXPECT_EQ(b->scaleFactors(), AcGeVector3d(2, 1, 1)) << "a scale of 0 reads as 1";
    EXPECT_DOUBLE_EQ(b->rotation(), M_PI / 2);
    EXPECT_EQ(b->normal(), AcGeVector3d(0, 0, -1));
    // In the plane of the extrusion (0, 0, -1), x runs the other way.
    EXPECT_EQ(b->position(), AcGePoint3d(-4, 2, 0));
  }
  struct TextCase {
    const char* what;
    std::string groups;
    int mirror, horizontal;
    AcGePoint3d alignment;
  };
  const TextCase texts[] = {
      {"first of each", "71\n2\n71\n4\n72\n1\n72\n2\n11\n5\n21\n6\n11\n7\n", 2, 1, {7, 6, 0}},
      {"under another subclass first", "100\nAcDbAttribute\n71\n4\n72\n2\n100\nAcDbText\n71\n2\n72\n1\n", 2, 1, {}},
      {"before any marker", "71\n4\n72\n2\n100\nAcDbXyz\n71\n2\n72\n1\n", 4, 2, {}},
      {"an alignment point's y without its x", "21\n6\n31\n1\n", 0, 0, {}},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.what);
    auto [db, id] =
        first("0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n0\n40\n9\n1\nab\n1\ncd\n41\n2\n41\n3\n51\n10\n51\n20\n" + c.groups);
    AcDbObjectPointer<AcDbText> t(id, AcDb::kForRead);
    ASSERT_EQ(t.openStatus(), Acad::eOk);
    EXPECT_EQ(t->height(), 2.5) << "a height of 0 reads as the default";
    EXPECT_STREQ(t->textStringConst(), L"ab");
    EXPECT_EQ(t->widthFactor(), 2);
    EXPECT_DOUBLE_EQ(t->oblique(), M_PI / 18);
    EXPECT_EQ(t->mirrorFlags(), c.mirror);
    EXPECT_EQ((int)t->horizontalMode(), c.horizontal);
    EXPECT_EQ(t->alignmentPoint(), c.alignment);
  }
}

TEST(DxfReadShortcuts, TextsRepeatedOrNotReadAsEachAlone) {
  // Texts given again, in the code page and escaped, longer than the short ones decoded once
  // for all, and more distinct ones than are held: each reads as it would alone.
  const std::string longText(70, 'x');
  std::vector<std::pair<std::string, std::wstring>> texts = {{"\xB7\xBF\xBC\xE4", L"房间"},
                                                             {"M1021", L"M1021"},
                                                             {"\xB7\xBF\xBC\xE4", L"房间"},
                                                             {"\\U+4E2D", L"中"},
                                                             {"\xD6\xD0", L"中"},
                                                             {longText + "\xD6\xD0", std::wstring(70, L'x') + L"中"},
                                                             {longText + "\xD6\xD0", std::wstring(70, L'x') + L"中"},
                                                             {"", L""}};
  for (int k = 0; k < 4200; ++k) texts.push_back({"T" + std::to_string(k), L"T" + std::to_wstring(k)});
  texts.push_back({"T7", L"T7"});
  texts.push_back({"\xB7\xBF\xBC\xE4", L"房间"});
  texts.push_back({"\xC7\xBD", L"墙"});
  std::string all;
  for (const auto& t : texts) all += "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" + t.first + "\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(entities(all)), Acad::eOk);
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms->entityIds().size(), texts.size());
  for (size_t k = 0; k < texts.size(); ++k) {
    AcDbObjectPointer<AcDbText> t(ms->entityIds()[k], AcDb::kForRead);
    ASSERT_EQ(t.openStatus(), Acad::eOk);
    ASSERT_EQ(std::wstring(t->textStringConst()), texts[k].second) << k;
  }
}

TEST(DxfReadShortcuts, EntitiesTakeTheLineTypeBlockAndStyleTheyNameWhereverTheTablesStand) {
  // A line type, block or text style the tables hold before an entity is read is given to it as
  // it is read; one they come to hold later, or never, is worked out at the end. Either way each
  // entity ends with what it names, "ByLayer" without a line type and "Standard" without a style
  // the drawing holds, and no block for a reference to one the drawing lacks.
  auto ltype = [](const std::string& name) { return "0\nLTYPE\n2\n" + name + "\n70\n0\n3\n\n72\n65\n73\n0\n40\n0\n"; };
  auto style = [](const std::string& name) { return "0\nSTYLE\n2\n" + name + "\n70\n0\n40\n0\n41\n1\n"; };
  auto tables = [&](bool byLayer, bool standard = false) {
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n" + (byLayer ? ltype("ByLayer") : std::string()) +
           ltype("DASHED") + "0\nENDTAB\n0\nTABLE\n2\nSTYLE\n" + style("S1") +
           (standard ? style("Standard") : std::string()) + "0\nENDTAB\n0\nENDSEC\n";
  };
  auto insert = [](const std::string& block) { return "0\nINSERT\n8\n0\n2\n" + block + "\n10\n0\n20\n0\n"; };
  // B2's own entities name C, a block given after it.
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB1\n70\n0\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n"
                             "0\nBLOCK\n8\n0\n2\nB2\n70\n0\n10\n0\n20\n0\n" + insert("C") +
                             "0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\nC\n70\n0\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n";
  const std::string ents = "0\nSECTION\n2\nENTITIES\n"
                           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                           "0\nLINE\n8\n0\n6\nDASHED\n10\n0\n20\n0\n11\n1\n21\n1\n" +
                           insert("B1") + insert("B2") + insert("NONE") +
                           "0\nTEXT\n8\n0\n7\nS1\n10\n0\n20\n0\n40\n1\n1\nA\n"
                           "0\nTEXT\n8\n0\n7\nNONE\n10\n0\n20\n0\n40\n1\n1\nB\n"
                           "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nC\n0\nENDSEC\n";
  const std::string eof = "0\nEOF\n";
  // Line type, then block (references) or style (texts), of each entity of the model space.
  const std::vector<std::wstring> expected = {L"BYLAYER", L"DASHED", L"BYLAYER B1",   L"BYLAYER B2",
                                              L"BYLAYER -", L"BYLAYER S1", L"BYLAYER Standard", L"BYLAYER Standard"};
  struct Case {
    const char* what;
    std::string dxf;
    bool recover;  // (sections out of their order are read recovering only)
  };
  const std::vector<Case> cases = {
      {"tables and blocks first", kHeader + tables(true) + blocks + ents + eof, false},
      {"entities first", kHeader + ents + tables(true) + blocks + eof, true},
      {"blocks after the entities", kHeader + tables(true) + ents + blocks + eof, true},
      {"no ByLayer in the drawing", kHeader + tables(false) + blocks + ents + eof, false},
      {"Standard in the drawing", kHeader + tables(true, true) + blocks + ents + eof, false},
      {"Standard after the entities", kHeader + ents + tables(true, true) + blocks + eof, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    reader.setRecover(c.recover);
    ASSERT_EQ(reader.readString(c.dxf), Acad::eOk) << reader.error();
    auto nameOf = [](AcDbObjectId id) -> std::wstring {
      AcDbObjectPointer<AcDbSymbolTableRecord> r(id, AcDb::kForRead);
      if (r.openStatus() != Acad::eOk) return L"-";
      const ACHAR* name = nullptr;
      r->getName(name);
      return name ? name : L"?";
    };
    std::vector<std::wstring> got;
    AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
    for (AcDbObjectId id : ms->entityIds()) {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
      std::wstring s = e->linetypeId() == db.byLayerLinetype() ? L"BYLAYER" : nameOf(e->linetypeId());
      if (auto* b = AcDbBlockReference::cast(e.object())) s += L" " + nameOf(b->blockTableRecord());
      if (auto* t = AcDbText::cast(e.object())) s += L" " + nameOf(t->textStyle());
      got.push_back(s);
    }
    EXPECT_EQ(got, expected);
    // The reference inside B2 names C, given after B2.
    AcDbObjectId b2;
    AcDbBlockTablePointer bt(db.blockTableId(), AcDb::kForRead);
    ASSERT_EQ(bt->getAt(L"B2", b2), Acad::eOk);
    AcDbBlockTableRecordPointer inner(b2, AcDb::kForRead);
    ASSERT_EQ(inner->entityIds().size(), 1u);
    AcDbObjectPointer<AcDbBlockReference> ref(inner->entityIds()[0], AcDb::kForRead);
    ASSERT_EQ(ref.openStatus(), Acad::eOk);
    EXPECT_EQ(nameOf(ref->blockTableRecord()), L"C");
  }
}
