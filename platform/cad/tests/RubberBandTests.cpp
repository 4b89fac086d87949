// The rubber band of a point asked from a base: from the base to the cursor while the prompt
// waits, a line or a corner's rectangle, drawn by the view over the drawing and never part of it.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "ViewPicture.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/CadDrawingView.h"
#include "cad/CadRubberBand.h"
#include "cad/CadView.h"

namespace {

std::wstring xy(const AcGePoint3d& p) {
  wchar_t b[64];
  swprintf(b, 64, L"%g,%g", std::round(p.x * 1e6) / 1e6 + 0.0, std::round(p.y * 1e6) / 1e6 + 0.0);
  return b;
}

// At each move of the cursor: the band as the view would draw it ("-" for none).
struct BandWatcher : AcEdInputPointMonitor {
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult&) override {
    CadPrimitive band;
    if (!CadRubberBand::primitive(CadHost::instance().variables().view(), in.computedPoint(), band)) {
      seen.push_back(L"-");
      return Acad::eOk;
    }
    std::wstring s = CadRubberBand::kind() == CadRubberBand::kLine ? L"line" : L"rect";
    for (const auto& p : band.points) s += L" " + xy(p);
    seen.push_back(s);
    return Acad::eOk;
  }
  std::vector<std::wstring> seen;
};

size_t entityCount(AcDbDatabase* db) {
  AcDbObjectPointer<AcDbBlockTableRecord> ms(db->currentSpaceId(), AcDb::kForRead);
  return ms.openStatus() == Acad::eOk ? ms->entityIds().size() : 0;
}

class RubberBandTest : public CadHostTest {};

TEST_F(RubberBandTest, APointAskedFromABaseShowsItsBandToTheCursorUntilTheAnswer) {
  BandWatcher w;
  ASSERT_EQ(curDoc()->inputPointManager()->addPointMonitor(&w), Acad::eOk);
  const ads_point base = {1, 2, 0};
  struct Case {
    const char* name;
    std::function<void()> run;  // asks, with the script queued
    const wchar_t* script;
    std::vector<std::wstring> seen;
  } cases[] = {
      // LINE: none for its first point; then from the last point given to the cursor
      {"LINE", [&] { CadHost::instance().commands().run(); }, L"LINE 0,0 move 30,40 30,40 move 50,0 \n",
       {L"line 0,0 30,40", L"line 30,40 50,0"}},
      {"LINE's first point", [&] { CadHost::instance().commands().run(); }, L"LINE move 3,3 0,0 \n", {L"-"}},
      {"LINE undone", [&] { CadHost::instance().commands().run(); }, L"LINE 0,0 5,0 U move 9,9 \n",
       {L"line 0,0 9,9"}},
      {"point from a base",
       [&] {
         ads_point p;
         EXPECT_EQ(acedGetPoint(base, L"点: ", p), RTNORM);
       },
       L"move 4,6\n4,6\n", {L"line 1,2 4,6"}},
      {"point without a base",
       [&] {
         ads_point p;
         EXPECT_EQ(acedGetPoint(nullptr, L"点: ", p), RTNORM);
       },
       L"move 4,6\n4,6\n", {L"-"}},
      {"corner",
       [&] {
         ads_point p;
         EXPECT_EQ(acedGetCorner(base, L"角点: ", p), RTNORM);
       },
       L"move 4,6\n4,6\n", {L"rect 1,2 4,2 4,6 1,6 1,2"}},
      {"distance from a base",
       [&] {
         double d;
         EXPECT_EQ(acedGetDist(base, L"距离: ", &d), RTNORM);
       },
       L"move 4,6\n5\n", {L"line 1,2 4,6"}},
      {"ZOOM window", [&] { CadHost::instance().commands().run(); }, L"ZOOM 10,10 move 30,20 30,20\n",
       {L"rect 10,10 30,10 30,20 10,20 10,10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.seen.clear();
    CadHost::instance().commandLine().queueScript(c.script);
    c.run();
    EXPECT_EQ(w.seen, c.seen);
    EXPECT_EQ(CadRubberBand::kind(), CadRubberBand::kNone) << "the band goes with its prompt";
  }
  // a cancelled prompt takes its band away too
  CadHost::instance().commandLine().queueScript(L"move 3,3\n\x1b");
  ads_point p;
  EXPECT_EQ(acedGetCorner(base, L"角点: ", p), RTCAN);
  EXPECT_EQ(CadRubberBand::kind(), CadRubberBand::kNone);
  curDoc()->inputPointManager()->removePointMonitor(&w);
}

// What the view shows while LINE waits for its next point: the band over the drawing, to the
// cursor, in the view's picture; the drawing holds nothing of it.
TEST_F(RubberBandTest, TheViewDrawsTheBandAndTheDrawingHoldsNothingOfIt) {
  const CadView& view = CadHost::instance().variables().view();
  const CadTransientGraphics& transient = curDoc()->inputPointManager()->transientGraphics();
  std::unique_ptr<viewtest::Picture> during;
  size_t entities = 99;
  CadCommandLine& line = CadHost::instance().commandLine();
  line.queueScript(L"LINE 20,20 move 300,200\n");
  // the input ends while LINE waits for the next point: its picture is taken then
  line.setInputProvider([&](std::wstring&) {
    if (!during) {
      EXPECT_EQ(CadRubberBand::kind(), CadRubberBand::kLine);
      entities = entityCount(db);
      during = std::make_unique<viewtest::Picture>(db, view, 640, 360, &transient);
    }
    return false;
  });
  CadHost::instance().commands().run();
  line.setInputProvider(nullptr);
  ASSERT_TRUE(during);
  EXPECT_EQ(entities, 0u);
  EXPECT_EQ(entityCount(db), 0u);
  viewtest::Picture after(db, view, 640, 360, &transient);
  // along the line from (20,20) to the cursor the pictures differ; away from it they do not
  const POINT from = after.pixel(20, 20), to = after.pixel(300, 200);
  int differ = 0;
  for (int i = 1; i < 20; ++i) {
    const double t = i / 20.0;
    const int x = (int)std::lround(from.x + (to.x - from.x) * t), y = (int)std::lround(from.y + (to.y - from.y) * t);
    bool d = false;
    for (int dx = -1; dx <= 1 && !d; ++dx)
      for (int dy = -1; dy <= 1 && !d; ++dy) d = during->at(x + dx, y + dy) != after.at(x + dx, y + dy);
    if (d) ++differ;
  }
  EXPECT_EQ(differ, 19) << "the band is drawn all along";
  EXPECT_EQ(during->at(630, 10), after.at(630, 10));
  EXPECT_EQ(during->at(from.x, to.y), after.at(from.x, to.y));
}

}  // namespace
