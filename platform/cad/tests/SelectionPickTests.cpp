// What the host keeps of how each member of a selection set was chosen (acedSSNameX).
#include <cmath>

#include "../src/entities/CadEntityBoxes.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
// The items of acedSSNameX for a member: method, picked flag, marker and the point picked
// (when there is one); method -1 when the host gives nothing.
struct Info {
  int method = -1, picked = -1, marker = -1;
  bool hasPoint = false;
  AcGePoint3d point;
  AcDbObjectId id;
};
Info infoOf(const ads_name ss, int index) {
  Info info;
  resbuf* list = nullptr;
  if (acedSSNameX(&list, ss, index, 0) != RTNORM || !list) return info;
  const resbuf* r = list;
  info.method = r->resval.rint;
  r = r->rbnext;
  acdbGetObjectId(info.id, r->resval.rlname);
  r = r->rbnext;
  info.picked = r->resval.rint;
  r = r->rbnext;
  info.marker = r->resval.rint;
  r = r->rbnext;
  if (r && r->restype == RT3DPOINT) {
    info.hasPoint = true;
    info.point = AcGePoint3d(r->resval.rpoint[0], r->resval.rpoint[1], r->resval.rpoint[2]);
  }
  acutRelRb(list);
  return info;
}
}  // namespace

class SelectionPickTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    // An L of three segments: (0,0)-(100,0)-(100,100)-(200,100); a line apart; a closed square.
    auto* pl = new AcDbPolyline();
    const double xy[][2] = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    for (unsigned k = 0; k < 4; ++k) pl->addVertexAt(k, AcGePoint2d(xy[k][0], xy[k][1]));
    polyline = add(*db, pl);
    line = add(*db, new AcDbLine(AcGePoint3d(0, 300, 0), AcGePoint3d(100, 300, 0)));
    auto* sq = new AcDbPolyline();
    const double sqxy[][2] = {{500, 0}, {600, 0}, {600, 100}, {500, 100}};
    for (unsigned k = 0; k < 4; ++k) sq->addVertexAt(k, AcGePoint2d(sqxy[k][0], sqxy[k][1]));
    sq->setClosed(true);
    square = add(*db, sq);
    // All of it in view: windows select only what the view shows.
    CadHost::instance().variables().view().showWindow(AcGePoint2d(-100, -100), AcGePoint2d(700, 400));
  }
  AcDbObjectId polyline, line, square;
};

TEST_F(SelectionPickTest, APointPickGivesTheSegmentPickedAndThePoint) {
  struct Case {
    AcGePoint3d at;
    AcDbObjectId entity;
    int marker;
  } cases[] = {
      {{50, 1, 0}, polyline, 1}, {{101, 50, 0}, polyline, 2}, {{150, 99, 0}, polyline, 3},
      {{50, 300, 0}, line, 1},   {{550, 101, 0}, square, 3},  {{499, 50, 0}, square, 4},
  };
  for (const auto& c : cases) {
    ads_name ss;
    ads_point p = {c.at.x, c.at.y, c.at.z};
    ASSERT_EQ(acedSSGet(nullptr, p, nullptr, nullptr, ss), RTNORM) << c.at.x << "," << c.at.y;
    Info info = infoOf(ss, 0);
    EXPECT_EQ(info.id, c.entity);
    EXPECT_EQ(info.method, 1) << "picked";
    EXPECT_EQ(info.picked, 1);
    EXPECT_EQ(info.marker, c.marker) << c.at.x << "," << c.at.y;
    EXPECT_TRUE(info.hasPoint);
    EXPECT_TRUE(info.point.isEqualTo(c.at));
    acedSSFree(ss);
  }
}

TEST_F(SelectionPickTest, OtherWaysOfChoosingGiveTheirMethodAndNoMarker) {
  ads_point w1 = {-10, 290, 0}, w2 = {110, 310, 0}, c1 = {50, -10, 0}, c2 = {60, 10, 0};
  resbuf* fence = acutBuildList(RT3DPOINT, c1, RT3DPOINT, c2, 0);
  struct Case {
    const wchar_t* mode;
    const void* a;
    const void* b;
    int method;
  } cases[] = {
      {L"W", w1, w2, 2},           {L"C", c1, c2, 3},           {L"F", fence, nullptr, 4},
      {L"X", nullptr, nullptr, 0}, {L"L", nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    ads_name ss;
    ASSERT_EQ(acedSSGet(c.mode, c.a, c.b, nullptr, ss), RTNORM) << std::wstring(c.mode).size();
    Info info = infoOf(ss, 0);
    EXPECT_EQ(info.method, c.method);
    EXPECT_EQ(info.picked, 0);
    EXPECT_EQ(info.marker, 0);
    EXPECT_FALSE(info.hasPoint);
    acedSSFree(ss);
  }
  acutRelRb(fence);
  // Members added by name were not chosen by the user; an index past the end gives nothing.
  ads_name en, ss;
  acdbGetAdsName(en, line);
  ASSERT_EQ(acedSSAdd(en, nullptr, ss), RTNORM);
  EXPECT_EQ(infoOf(ss, 0).method, 0);
  resbuf* none = reinterpret_cast<resbuf*>(1);
  EXPECT_EQ(acedSSNameX(&none, ss, 1, 0), RTERROR);
  EXPECT_EQ(none, nullptr);
  acedSSFree(ss);
}

TEST_F(SelectionPickTest, EachMemberKeepsItsOwnWayWhenOthersAreRemoved) {
  // Interactive: pick the polyline's second segment, the line, window the square, remove the polyline.
  CadHost::instance().commandLine().queueScript(L"101,50 50,300 W 490,-10 610,110 R 101,50\n\n");
  ads_name ss;
  ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  ASSERT_EQ(n, 2);
  Info first = infoOf(ss, 0), second = infoOf(ss, 1);
  EXPECT_EQ(first.id, line);
  EXPECT_EQ(first.method, 1);
  EXPECT_EQ(first.marker, 1);
  EXPECT_TRUE(first.point.isEqualTo(AcGePoint3d(50, 300, 0)));
  EXPECT_EQ(second.id, square);
  EXPECT_EQ(second.method, 2);
  EXPECT_EQ(second.marker, 0);
  // Deleting a member by name keeps the rest paired with their own records.
  ads_name en;
  acdbGetAdsName(en, line);
  ASSERT_EQ(acedSSDel(en, ss), RTNORM);
  EXPECT_EQ(infoOf(ss, 0).id, square);
  EXPECT_EQ(infoOf(ss, 0).method, 2);
  acedSSFree(ss);
}

TEST_F(SelectionPickTest, AWindowsMembersKeepTheirWayAsOthersAreAddedAndRemoved) {
  // A window's set keeps one record for all its members: one added by name afterwards was not
  // chosen by the window, and stays so when a window member before it is deleted.
  ads_point w1 = {-10, 290, 0}, w2 = {110, 310, 0};
  ads_name ss, en;
  ASSERT_EQ(acedSSGet(L"W", w1, w2, nullptr, ss), RTNORM);
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(infoOf(ss, 0).id, line);
  acdbGetAdsName(en, square);
  ASSERT_EQ(acedSSAdd(en, ss, ss), RTNORM);
  EXPECT_EQ(infoOf(ss, 0).method, 2);
  EXPECT_EQ(infoOf(ss, 1).id, square);
  EXPECT_EQ(infoOf(ss, 1).method, 0);
  acdbGetAdsName(en, line);
  ASSERT_EQ(acedSSDel(en, ss), RTNORM);
  EXPECT_EQ(infoOf(ss, 0).id, square);
  EXPECT_EQ(infoOf(ss, 0).method, 0);
  // Added back, the line was not chosen by the window either.
  ASSERT_EQ(acedSSAdd(en, ss, ss), RTNORM);
  EXPECT_EQ(infoOf(ss, 1).id, line);
  EXPECT_EQ(infoOf(ss, 1).method, 0);
  acedSSFree(ss);
}

// Curves made since the last selection have no box kept: a pick boxes them first and passes
// over those it cannot reach, yet still finds one within the pick's reach outside its box (the
// box of a line is flat; an arc's top lies past its ends).
TEST_F(SelectionPickTest, APickReachesCurvesWithNoBoxKeptJustOutsideTheirBoxes) {
  AcDbObjectId arc = add(*db, new AcDbArc(AcGePoint3d(1000, 0, 0), 10, 0, 3.141592653589793));
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  const double reach = std::max(1, CadHost::instance().variables().hostInt(L"PICKBOX", 3));
  struct Case {
    AcGePoint3d at;
    AcDbObjectId* want;  // null: nothing
  } cases[] = {
      {AcGePoint3d(50, 300 + reach - 0.5, 0), &line},  {AcGePoint3d(50, 300 - reach + 0.5, 0), &line},
      {AcGePoint3d(50, 300 + reach + 0.5, 0), nullptr}, {AcGePoint3d(1000, 10 + reach - 0.5, 0), &arc},
      {AcGePoint3d(1000, 10 + reach + 0.5, 0), nullptr}, {AcGePoint3d(1010 + reach - 0.5, -1, 0), &arc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pick at " << c.at.x << "," << c.at.y);
    CadEntityBoxes::shared().clear();
    std::vector<AcDbObjectId> hit = sets.pickAt(c.at);
    if (c.want) {
      ASSERT_EQ(hit.size(), 1u);
      EXPECT_EQ(hit.front(), *c.want);
    } else {
      EXPECT_TRUE(hit.empty());
    }
    // Picked again with the boxes the first pick kept: the same answer.
    EXPECT_EQ(sets.pickAt(c.at), hit);
  }
}

// A pick answered by the curves' boxes first must choose what the nearest points alone choose:
// the topmost curve within the pick's reach. Curves of each kind (a bulged polyline's box
// reaches past its vertices, an arc's past its ends), picked on them, at the reach and just past
// it, beside their boxes and inside a box but away from the curve; each pick with no box kept
// yet and again with the boxes the picks kept.
TEST_F(SelectionPickTest, APickChoosesTheTopmostCurveWithinReachAsItsNearestPointSays) {
  auto* bulged = new AcDbPolyline();
  bulged->addVertexAt(0, AcGePoint2d(1000, 0), 1);  // a half circle below (1000,0)-(1100,0)
  bulged->addVertexAt(1, AcGePoint2d(1100, 0));
  add(*db, bulged);
  add(*db, new AcDbArc(AcGePoint3d(1300, 0, 0), 50, 0, M_PI));
  add(*db, new AcDbCircle(AcGePoint3d(1500, 0, 0), AcGeVector3d::kZAxis, 40));
  add(*db, new AcDbLine(AcGePoint3d(1000, -100, 0), AcGePoint3d(1600, 100, 0)));
  const double reach = std::max(1, CadHost::instance().variables().hostInt(L"PICKBOX", 3));
  const AcGePoint3d picks[] = {
      {50, 0, 0},       {100, 50 + reach, 0}, {100 + reach, 50, 0}, {100 + reach + 0.01, 50, 0},
      {50, 50, 0},      {1050, -50, 0},       {1050, -50 - reach, 0}, {1050, -50 - reach - 0.01, 0},
      {1050, -20, 0},   {1300, 50 + reach, 0}, {1300, -30, 0},      {1250 - reach, 0, 0},
      {1540 + reach, 0, 0}, {1500, 0, 0},     {1300, 0, 0},         {-500, -500, 0},
      {550, 100, 0},    {50, 300 + reach, 0},
  };
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  auto plain = [&](const AcGePoint3d& p) {
    AcDbBlockTableRecordPointer space(db->modelSpaceId(), AcDb::kForRead);
    const std::vector<AcDbObjectId>& ids = space->entityIds();
    for (auto i = ids.rbegin(); i != ids.rend(); ++i) {
      AcGePoint3d q;
      auto* c = AcDbCurve::cast(i->stub()->object);
      if (c && c->getClosestPointTo(p, q) == Acad::eOk && q.distanceTo(p) <= reach) return std::vector<AcDbObjectId>{*i};
    }
    return std::vector<AcDbObjectId>{};
  };
  for (int round = 0; round < 2; ++round) {
    for (const AcGePoint3d& p : picks) {
      if (round == 0) CadEntityBoxes::shared().clear();
      EXPECT_EQ(sets.pickAt(p), plain(p)) << "round " << round << " at " << p.x << "," << p.y;
    }
  }
}
