// Wildcard patterns and selection filters: the rules a filter list follows, entity by entity.
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/CadSelection.h"
#include "../src/selection/CadAreaSelectionMemo.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

TEST(WildcardMatch, PatternTable) {
  struct Case {
    const wchar_t* text;
    const wchar_t* pattern;
    bool hit;
  } cases[] = {
      {L"WALL-1", L"wall*", true},  // letters compare without case
      {L"墙体", L"墙*", true},
      {L"墙体", L"体*", false},
      {L"ABC", L"A?C", true},
      {L"AC", L"A?C", false},
      {L"A1", L"A#", true},
      {L"AB", L"A#", false},
      {L"AB", L"A@", true},
      {L"A墙", L"A@", true},  // any letter, Chinese included
      {L"A1", L"A@", false},
      {L"A-", L"A.", true},
      {L"AB", L"A.", false},
      {L"b", L"[A-C]", true},
      {L"D", L"[A-C]", false},
      {L"D", L"[~A-C]", true},
      {L"B", L"[~A-C]", false},
      {L"-", L"[A-]", true},  // a dash at the end is itself
      {L"]", L"[]]", true},   // a bracket first in a set is itself
      {L"A", L"[A", false},   // an open set matches nothing
      {L"A,B", L"A`,B", true},
      {L"A", L"A`,B", false},
      {L"B", L"A`,B", false},
      {L"*", L"`*", true},
      {L"X", L"`*", false},
      {L"AB`", L"AB`", true},  // a lone quote at the end is itself
      {L"LINE", L"ARC,LINE", true},
      {L"ARC", L"~LINE", true},
      {L"LINE", L"~LINE", false},
      {L"ABC", L"~*B*,X", false},
      {L"", L"", true},
      {L"A", L"", false},
      {L"", L"*", true},
      {L"", L"A,", true},
      {L"ABCBD", L"A*BD", true},
      {L"ABCBDX", L"A*BD", false},
      {L"AXBXC", L"*X*X*", true},
      {L"ABAB", L"*A*A*B", true},
      {L"AAAAAAAAAAAAAAAAAAAA", L"*A*A*A*A*A*A*B", false},
      {L"AAAAAAAAAAAAAAAAAAAB", L"*A*A*A*A*A*A*B", true},
      {L"A12B", L"A##@", true},
      {L"A1BB", L"A*#*@", true},
      {L"A1", L"A*#*@", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(acutWcMatch(c.text, c.pattern), c.hit ? RTNORM : RTERROR)
        << "text " << c.text << " pattern " << c.pattern;
  // Many "*" over a long name that almost matches: answered, not tried every way there is.
  std::wstring longName(200, L'A'), manyStars;
  for (int k = 0; k < 12; ++k) manyStars += L"*A";
  EXPECT_EQ(acutWcMatch(longName.c_str(), (manyStars + L"*B").c_str()), RTERROR);
  EXPECT_EQ(acutWcMatch((longName + L"B").c_str(), (manyStars + L"*B").c_str()), RTNORM);
  EXPECT_EQ(acutWcMatch(nullptr, L"*"), RTERROR);
  EXPECT_EQ(acutWcMatch(L"A", nullptr), RTERROR);
}

namespace {
AcDbObjectId addWithXData(AcDbDatabase& db, AcDbEntity* e, AcDbObjectId layer, const wchar_t* app) {
  e->setLayer(layer);
  AcDbObjectId id;
  AcDbBlockTableRecordPointer(db.modelSpaceId(), AcDb::kForWrite)->appendAcDbEntity(id, e);
  if (app) {
    resbuf* xd = acutBuildList(1001, app, 1070, 1, 0);
    e->setXData(xd);
    acutRelRb(xd);
  }
  e->close();
  return id;
}

int selectAll(const resbuf* filter) {
  ads_name ss;
  if (acedSSGet(L"X", nullptr, nullptr, filter, ss) != RTNORM) return 0;
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  acedSSFree(ss);
  return n;
}
}  // namespace

// Lines, a circle and a text spread over two layers, alternating, so that each layer's and
// each type's answer has to be given for the right entity.
TEST_F(CadHostTest, FilterListsOverMixedEntities) {
  acdbRegApp(L"KTN_QUANTITY");
  AcDbObjectId wall = addLayer(*db, L"WALL-1"), axis = addLayer(*db, L"AXIS");
  addWithXData(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), wall, L"KTN_QUANTITY");
  addWithXData(*db, new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0)), axis, nullptr);
  auto* circle = new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5);
  circle->setColorIndex(1);
  addWithXData(*db, circle, wall, L"KTN_QUANTITY");
  addWithXData(*db, new AcDbText(AcGePoint3d(0, 20, 0), L"构件A", AcDbObjectId(), 2.5), axis, nullptr);
  addWithXData(*db, new AcDbLine(AcGePoint3d(0, 9, 0), AcGePoint3d(10, 9, 0)), wall, nullptr);

  struct Case {
    const char* what;
    resbuf* filter;
    int expected;
  } cases[] = {
      {"type", acutBuildList(RTDXF0, L"LINE", 0), 3},
      {"layer", acutBuildList(8, L"wall*", 0), 3},
      {"type and layer", acutBuildList(RTDXF0, L"LINE,CIRCLE", 8, L"W*", 0), 3},
      {"type and other layer", acutBuildList(RTDXF0, L"LINE,CIRCLE", 8, L"AXIS", 0), 1},
      {"layer negated", acutBuildList(8, L"~WALL*", 0), 2},
      {"radius or height at least 5", acutBuildList(-4, L">=", 40, 5.0, 0), 1},
      {"radius or height under 3", acutBuildList(-4, L"<", 40, 3.0, 0), 1},
      {"colour other than red", acutBuildList(-4, L"!=", 62, 1, 0), 4},
      {"any colour", acutBuildList(-4, L"*", 62, 7, 0), 5},
      {"text contents", acutBuildList(1, L"构件*", 0), 1},
      {"exclusive or", acutBuildList(-4, L"<XOR", 8, L"AXIS", RTDXF0, L"LINE", -4, L"XOR>", 0), 3},
      {"nested", acutBuildList(-4, L"<OR", -4, L"<AND", RTDXF0, L"LINE", 8, L"AXIS", -4, L"AND>", 62, 1, -4, L"OR>", 0),
       2},
      {"not", acutBuildList(-4, L"<not", 8, L"WALL*", -4, L"not>", 0), 2},
      {"extended data", acutBuildList(-3, L"", 1001, L"KTN_QUANTITY", 0), 2},
      {"extended data and type", acutBuildList(RTDXF0, L"LINE", -3, L"", 1001, L"KTN_QUANTITY", 0), 1},
      {"extended data of an unknown application", acutBuildList(-3, L"", 1001, L"NOBODY", 0), 0},
      {"empty or", acutBuildList(-4, L"<OR", -4, L"OR>", 0), 0},
      {"empty and", acutBuildList(-4, L"<AND", -4, L"AND>", 0), 5},
      {"operator without an item", acutBuildList(RTDXF0, L"CIRCLE", -4, L">", 0), 1},
  };
  for (auto& c : cases) {
    EXPECT_EQ(selectAll(c.filter), c.expected) << c.what;
    acutRelRb(c.filter);
  }
}

// Answers kept for a layer's name must not outlive the selection that found them.
TEST_F(CadHostTest, FilterSeesALayerRenamedBetweenSelections) {
  AcDbObjectId wall = addLayer(*db, L"WALL-1");
  AcDbObjectId line = addWithXData(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), wall, nullptr);
  resbuf* filter = acutBuildList(8, L"NEW*", 0);
  EXPECT_EQ(selectAll(filter), 0);
  EXPECT_FALSE(CadSelection::matches(AcDbEntity::cast(line.stub()->object), filter));
  AcDbLayerTableRecordPointer r(wall, AcDb::kForWrite);
  ASSERT_EQ(r.openStatus(), Acad::eOk);
  r->setName(L"NEW-WALL");
  r.close();
  EXPECT_EQ(selectAll(filter), 1);
  EXPECT_TRUE(CadSelection::matches(AcDbEntity::cast(line.stub()->object), filter));
  acutRelRb(filter);
}

// The filter's answers for the pairs of type and layer met last are given again without walking
// it, for a few pairs only: with more pairs than that taking turns, every entity is still chosen
// as the filter passes it one by one, by ALL and by windows answered from the kinds kept with the
// entities' boxes (the memo of a window asked again off, so that each is made afresh).
TEST_F(CadHostTest, TypeAndLayerFiltersOverMorePairsThanRememberedChooseWhatEachEntityPasses) {
  std::vector<AcDbObjectId> layers;
  for (int i = 0; i < 12; ++i) layers.push_back(addLayer(*db, (L"层" + std::to_wstring(i)).c_str()));
  std::vector<AcDbObjectId> ids;
  // Pairs taking turns: each comes back after 23 others, layer by layer and type by type.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 24; ++i) {
      const double y = 2.0 * static_cast<double>(ids.size());
      AcDbEntity* e = i % 2 ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(5, y, 0), AcGeVector3d::kZAxis, 1))
                            : new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0));
      ids.push_back(addWithXData(*db, e, layers[static_cast<size_t>((i / 2 + round * 5) % 12)], nullptr));
    }
  script(L"ZOOM E\n");
  CadAreaSelectionMemo::setEnabled(false);
  const struct {
    const char* what;
    resbuf* filter;
  } cases[] = {
      {"circles on even layers", acutBuildList(RTDXF0, L"CIRCLE", 8, L"层0,层2,层4,层6,层8,层10", 0)},
      {"lines or the last layers", acutBuildList(-4, L"<OR", RTDXF0, L"LINE", 8, L"层1?", -4, L"OR>", 0)},
      {"not lines on the first layers", acutBuildList(-4, L"<NOT", RTDXF0, L"LINE", 8, L"层[0-5]", -4, L"NOT>", 0)},
  };
  for (const auto& c : cases) {
    std::vector<AcDbObjectId> want;
    for (const AcDbObjectId& id : ids)
      if (CadSelection::matches(AcDbEntity::cast(id.stub()->object), c.filter)) want.push_back(id);
    ASSERT_FALSE(want.empty()) << c.what;
    EXPECT_EQ(CadSelection::all(c.filter, false), want) << c.what;
    // The first window measures the boxes and keeps the kinds; the second is answered from them.
    for (int pass = 0; pass < 2; ++pass)
      EXPECT_EQ(CadSelection::window(AcGePoint3d(-5, -5, 0), AcGePoint3d(20, 2.0 * ids.size() + 5, 0), false, c.filter),
                want)
          << c.what << ", window " << pass;
    acutRelRb(c.filter);
  }
  CadAreaSelectionMemo::setEnabled(true);
}

// A filter of types and layers alone is answered once per run of one type on one layer: the
// entities chosen must be those the filter passes one by one, runs broken by a type, a layer or
// both at once, and an entity of the same type and layer after another run.
TEST_F(CadHostTest, TypeAndLayerFiltersOverRunsChooseWhatEachEntityPasses) {
  AcDbObjectId wall = addLayer(*db, L"WALL-1"), axis = addLayer(*db, L"AXIS");
  auto line = [](double y) -> AcDbEntity* { return new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0)); };
  auto circle = [](double y) -> AcDbEntity* {
    return new AcDbCircle(AcGePoint3d(0, y, 0), AcGeVector3d::kZAxis, 1);
  };
  std::vector<AcDbObjectId> ids;
  const struct {
    bool isLine;
    AcDbObjectId layer;
  } drawn[] = {{true, wall}, {true, wall}, {true, axis}, {false, axis}, {false, wall},
               {true, axis}, {false, wall}, {true, wall}, {true, wall}, {false, axis}};
  double y = 0;
  for (const auto& d : drawn) {
    y += 2;
    ids.push_back(addWithXData(*db, d.isLine ? line(y) : circle(y), d.layer, nullptr));
  }
  const struct {
    const char* what;
    resbuf* filter;
  } cases[] = {
      {"type", acutBuildList(RTDXF0, L"LINE", 0)},
      {"layer", acutBuildList(8, L"WALL*", 0)},
      {"type and layer", acutBuildList(RTDXF0, L"CIRCLE", 8, L"AXIS", 0)},
      {"either", acutBuildList(-4, L"<OR", RTDXF0, L"CIRCLE", 8, L"AXIS", -4, L"OR>", 0)},
      {"not both", acutBuildList(-4, L"<NOT", RTDXF0, L"LINE", 8, L"WALL-1", -4, L"NOT>", 0)},
      {"nothing", acutBuildList(RTDXF0, L"ARC", 0)},
  };
  for (const auto& c : cases) {
    std::vector<AcDbObjectId> want;
    for (const AcDbObjectId& id : ids)
      if (CadSelection::matches(AcDbEntity::cast(id.stub()->object), c.filter)) want.push_back(id);
    EXPECT_EQ(CadSelection::all(c.filter, false), want) << c.what;
    acutRelRb(c.filter);
  }
}
