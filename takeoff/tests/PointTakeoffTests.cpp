// Take-off by picked points, run as the user runs it: the application loaded into the host and
// its commands answered by a script.
#include "TakeoffFixture.h"

#include <cmath>

#include "AcDbUtils.h"
#include "ElevationRecorderPanel.h"
#include "MessageBoxExpectations.h"
#include "cad/AcEd.h"
#include "cad/AcEdInputPointManager.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/AcDbUcs.h"
#include "cad/CadTransientGraphics.h"

namespace {

// The panel's stand-in, noting every call in order.
class CLoggingPanel : public CTermRecorderPanel {
 public:
  // Only logs; the base class is not called for sync and show, so those two calls leave the
  // recorder panel as it was and appear in the log alone.
  void SyncFromCatalog() override { log += L"sync;"; }
  void ShowPanel() override { log += L"show;"; }
  // Calls the base first so Terms() and the panel's state behave as in the other tests, then logs
  // the type's number; the expected logs below read 0 for the point command, 1 for line commands
  // and 2 for area commands.
  void SetCompType(KTN::CompType eType) override {
    CTermRecorderPanel::SetCompType(eType);
    log += L"type" + std::to_wstring(eType) + L";";
  }
  void EnableUnits(bool bEnable) override {
    CTermRecorderPanel::EnableUnits(bEnable);
    log += bEnable ? L"units on;" : L"units off;";
  }
  void AddTerm(KTN::CompType eType, double dQuantity) override {
    CTermRecorderPanel::AddTerm(eType, dQuantity);
    log += L"term;";
  }
  // Entries end in ";" and follow call order; the test clears it before each script and compares
  // the whole string.
  std::wstring log;
};

// Passing the AcDbEntity class descriptor gathers circles, texts and polylines alike, which the
// counts of eight markers and four vertical-line entities need; tests index the result in the
// order the entities were added.
std::vector<AcDbObjectId> ModelSpace() {
  AcDbObjectIdArray ids;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), ids);
  return std::vector<AcDbObjectId>(ids.begin(), ids.end());
}

// Gives an empty vector for any id that does not open as a polyline, such as a circle; getPointAt
// yields world points, which the coordinate-system test checks.
std::vector<AcGePoint3d> Vertices(AcDbObjectId id) {
  std::vector<AcGePoint3d> out;
  AcDbObjectPointer<AcDbPolyline> pl(id, AcDb::kForRead);
  if (pl.openStatus() != Acad::eOk) return out;
  for (unsigned i = 0; i < pl->numVerts(); ++i) {
    AcGePoint3d p;
    pl->getPointAt(i, p);
    out.push_back(p);
  }
  return out;
}

// layer() hands back a copy the caller owns, so it is copied into the wstring before acutDelString
// frees it; an entity that fails to open yields an empty name.
std::wstring LayerOf(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  if (e.openStatus() != Acad::eOk) return L"";
  ACHAR* name = e->layer();
  std::wstring s = name;
  acutDelString(name);
  return s;
}

// The return of GetGroupNumber is not checked; the result stays -1 if the call leaves the output
// untouched.
int Group(AcDbObjectId id) {
  Adesk::Int32 group = -1;
  CCompEntManager::GetGroupNumber(id, group);
  return group;
}

// Starting at NaN makes any comparison with an expected quantity fail when the entity cannot be
// opened or no quantity is read, since NaN equals no number.
double Quantity(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  double q = NAN;
  if (e.openStatus() == Acad::eOk) CCompEntManager::GetQuantity(e.object(), q);
  return q;
}

}  // namespace

class PointTakeoffTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it is checked here before
    // loading anything.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(LoadApplication());
    // Reset after loading so no text or show count from an earlier test carries into this one.
    ElevationPanel::Recorder().Reset();
  }
  void TearDown() override {
    // The logging test installs a panel that lives on its stack; uninstalling here keeps the
    // application from holding it after the test returns.
    TakeoffPanel::Install(nullptr);
    ElevationPanel::Recorder().Reset();
    TakeoffTest::TearDown();
  }
};

TEST_F(PointTakeoffTest, PathOfThreePicksIsOnePolylineWithItsLength) {
  panel().SetCompName(L"外墙240");
  // A fourth pick 0.005 from the third is refused; Enter ends the path, a second Enter the command.
  std::wstring t = script(L"KTN_LC\n0,0\n3000,0\n3000,4000\n3000.005,4000\n\n\n");
  EXPECT_TRUE(contains(t, L"\n指定一个点 <退出>:")) << t;
  // The refused pick prints the reason and asks for the next point again, leaving the path at
  // three vertices.
  EXPECT_TRUE(contains(t, L"3000.005,4000\n\n两点的距离太近.\n指定下一点:")) << t;
  EXPECT_TRUE(contains(t, L"\n指定一个点 <退出>:\n\n命令: ")) << "the second Enter ends at the first prompt\n" << t;
  std::vector<AcDbObjectId> all = ModelSpace();
  ASSERT_EQ(all.size(), 1u);
  std::vector<AcGePoint3d> v = Vertices(all[0]);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_TRUE(v[2].isEqualTo(AcGePoint3d(3000, 4000, 0)));
  EXPECT_EQ(LayerOf(all[0]), L"KTN_线构件_外墙240");
  // 3000 along x plus 4000 up y: 7000.
  EXPECT_DOUBLE_EQ(Quantity(all[0]), 7000);
  ASSERT_EQ(panel().Terms().size(), 1u);
  EXPECT_EQ(panel().Terms()[0].type, KTN::CompTypeLine);
  EXPECT_DOUBLE_EQ(panel().Terms()[0].quantity, 7000);
}

TEST_F(PointTakeoffTest, EachPathOfARunIsItsOwnResult) {
  panel().SetCompName(L"外墙240");
  panel().SetOperator(L"-");
  // First path 0,0 to 1000,0 ends at the Enter; the second runs 0,500 to 0,2500, a length of 2000;
  // the last Enter ends the command.
  script(L"KTN_LC\n0,0\n1000,0\n\n0,500\n0,2500\n\n\n");
  std::vector<AcDbObjectId> all = ModelSpace();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NE(Group(all[0]), Group(all[1]));
  // The record carries the sign of the operator; the panel gets the quantity as measured.
  EXPECT_DOUBLE_EQ(Quantity(all[0]), -1000);
  EXPECT_DOUBLE_EQ(Quantity(all[1]), -2000);
  ASSERT_EQ(panel().Terms().size(), 2u);
  EXPECT_DOUBLE_EQ(panel().Terms()[1].quantity, 2000);
}

TEST_F(PointTakeoffTest, PolygonAndRectangleAreasInSquareMetres) {
  struct Case {
    const wchar_t* script;
    double area;
    size_t vertices;
    bool closed;
  } cases[] = {
      // Picked clockwise: the area is the same.
      {L"KTN_LM\n0,0\n0,3000\n2000,3000\n2000,0\n\n\n", 6, 4, false},
      {L"KTN_LM\n0,0\n2000,0\n2000,3000\n0,3000\n\n\n", 6, 4, false},
      {L"KTN_LR\n100,100\n1100,600\n\n", 0.5, 4, true},
      {L"KTN_LR\n1100,600\n100,100\n\n", 0.5, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case starts from an empty drawing and panel so its one entity and one term can be
    // counted.
    for (AcDbObjectId id : ModelSpace()) AcDbUtils::Erase(id);
    panel().Reset();
    panel().SetCompName(L"地面");
    script(c.script);
    std::vector<AcDbObjectId> all = ModelSpace();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Vertices(all[0]).size(), c.vertices);
    AcDbObjectPointer<AcDbPolyline> pl(all[0], AcDb::kForRead);
    ASSERT_EQ(pl.openStatus(), Acad::eOk);
    EXPECT_EQ(pl->isClosed(), c.closed);
    pl.close();
    EXPECT_EQ(LayerOf(all[0]), L"KTN_面构件_地面");
    EXPECT_NEAR(Quantity(all[0]), c.area, 1e-12);
    ASSERT_EQ(panel().Terms().size(), 1u);
    EXPECT_EQ(panel().Terms()[0].type, KTN::CompTypeArea);
    EXPECT_NEAR(panel().Terms()[0].quantity, c.area, 1e-12);
  }
}

TEST_F(PointTakeoffTest, NothingWithoutAreaStaysInTheDrawing) {
  panel().SetCompName(L"地面");
  struct Case {
    const wchar_t* script;
    const wchar_t* message;
  } cases[] = {
      // Three points on a line: the polygon has no area.
      {L"KTN_LM\n0,0\n1000,0\n2000,0\n\n\n", L"\n面积为0,不计入."},
      // Corners on one horizontal or vertical line; corners on one point.
      {L"KTN_LR\n0,0\n1000,0\n\n", L"\n矩形的宽度或高度为0."},
      {L"KTN_LR\n0,0\n0,1000\n\n", L"\n矩形的宽度或高度为0."},
      {L"KTN_LR\n0,0\n0.005,0.005\n\n", L"\n两点的距离太近."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::wstring t = script(c.script);
    EXPECT_TRUE(contains(t, c.message)) << t;
    EXPECT_TRUE(ModelSpace().empty());
    EXPECT_TRUE(panel().Terms().empty());
  }
  // After a refused rectangle the command asks for the next one.
  std::wstring t = script(L"KTN_LR\n0,0\n1000,0\n0,0\n1000,1000\n\n");
  // 0,0 and 1000,0 have no height and are refused; 0,0 and 1000,1000 then make the one rectangle.
  EXPECT_EQ(ModelSpace().size(), 1u) << t;
}

TEST_F(PointTakeoffTest, RubberBandRectangleFollowsTheCursorAndGoesWithThePrompt) {
  panel().SetCompName(L"地面");
  AcEdInputPointManager* manager = acDocManager->curDocument()->inputPointManager();
  // "move" puts the cursor at 600,400 without picking it.
  std::wstring t = script(L"KTN_LR\n100,100\nmove 600,400\n");
  // The script ended at the second corner's prompt: the command ended with it.
  ASSERT_TRUE(contains(t, L"\n指定另一个角点:")) << t;
  // The band is one transient primitive whose points span from the first corner to the cursor.
  const auto& prims = manager->transientGraphics().primitives();
  ASSERT_EQ(prims.size(), 1u);
  std::vector<AcGePoint3d> corners = prims[0].points;
  ASSERT_GE(corners.size(), 4u);
  AcDbExtents box;
  for (const AcGePoint3d& p : corners) box.addPoint(p);
  EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(100, 100, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(600, 400, 0)));
  EXPECT_EQ(manager->numPointMonitors(), 0) << "the monitor lives only for the second corner";
  EXPECT_TRUE(ModelSpace().empty());
}

TEST_F(PointTakeoffTest, PicksAreInTheUsersCoordinateSystem) {
  panel().SetCompName(L"地面");
  // The user's system turned a quarter round about its origin at (1000, 0, 500).
  AcGeMatrix3d ucs;
  // The user's x runs along world Y and y along world -X, so the user's 1000,500 lands at
  // 1000-500, 0+1000, 500, that is 500,1000,500, and the user's 0,0 at 1000,0,500.
  ucs.setCoordSystem(AcGePoint3d(1000, 0, 500), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  script(L"KTN_LR\n0,0\n1000,500\n\n");
  std::vector<AcDbObjectId> all = ModelSpace();
  ASSERT_EQ(all.size(), 1u);
  AcDbExtents box;
  for (const AcGePoint3d& p : Vertices(all[0])) box.addPoint(p);
  // The box of the user's corners, not of their world points: 500 wide and 1000 high in the world.
  EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(500, 0, 500))) << box.minPoint().x << "," << box.minPoint().y;
  EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(1000, 1000, 500))) << box.maxPoint().x << "," << box.maxPoint().y;
  // 1000 along the user's x times 500 along the user's y is 500,000, so 0.5.
  EXPECT_NEAR(Quantity(all[0]), 0.5, 1e-12);

  panel().SetCompName(L"外墙240");
  script(L"KTN_LC\n0,0\n0,2000\n\n\n");
  all = ModelSpace();
  ASSERT_EQ(all.size(), 2u);
  std::vector<AcGePoint3d> v = Vertices(all[1]);
  ASSERT_EQ(v.size(), 2u);
  // The path keeps the elevation of the user's plane.
  EXPECT_TRUE(v[0].isEqualTo(AcGePoint3d(1000, 0, 500)));
  // The user's 0,2000 is 2000 along world -X from the origin: -1000,0,500.
  EXPECT_TRUE(v[1].isEqualTo(AcGePoint3d(-1000, 0, 500)));
}

TEST_F(PointTakeoffTest, FourPointMarkersAreOneResultInOneGroup) {
  panel().SetCompName(L"M1021");
  script(L"KTN_LG\n0,0\n1000,0\n2000,0\n3000,0\n\n");
  std::vector<AcDbObjectId> all = ModelSpace();
  // Each pick makes a circle and a text, so four picks give eight entities.
  ASSERT_EQ(all.size(), 8u);
  int circles = 0;
  for (AcDbObjectId id : all) {
    SCOPED_TRACE(LayerOf(id));
    EXPECT_EQ(Group(id), Group(all[0]));
    // Every marker records the count of its run, 4, not 1.
    EXPECT_DOUBLE_EQ(Quantity(id), 4);
    EXPECT_EQ(LayerOf(id), L"KTN_点构件_M1021");
    AcDbObjectPointer<AcDbCircle> c(id, AcDb::kForRead);
    if (c.openStatus() == Acad::eOk) {
      ++circles;
      EXPECT_DOUBLE_EQ(c->radius(), 100.0);
    }
  }
  EXPECT_EQ(circles, 4);
  ASSERT_EQ(panel().Terms().size(), 1u);
  EXPECT_EQ(panel().Terms()[0].type, KTN::CompTypePoint);
  EXPECT_DOUBLE_EQ(panel().Terms()[0].quantity, 4);

  // A run without any point records nothing.
  script(L"KTN_LG\n\n");
  // Still one term: the empty run added none.
  EXPECT_EQ(panel().Terms().size(), 1u);
}

// A pick closer to an earlier pick of the run than the take-off's point distance is asked about:
// counted on "Y", left out with a word otherwise.
TEST_F(PointTakeoffTest, ARepeatedPickIsCountedOnlyWhenTheUserSaysSo) {
  panel().SetCompName(L"M1021");
  const struct {
    const wchar_t* answers;
    double count;
  } cases[] = {
      {L"0,0\n0.001,0\n\n", 1},
      {L"0,0\n0.001,0\nN\n\n", 1},
      {L"0,0\n0.001,0\nY\n\n", 2},
      {L"0,0\n1000,0\n0.009,0\ny\n0.02,0\n\n", 4},
  };
  // In the last case 0.009,0 lies near 0,0 and is counted on a lowercase "y"; 0.02,0 is not asked
  // about, so the count is 4.
  for (const auto& c : cases) {
    panel().Reset();
    const std::wstring t = script(std::wstring(L"KTN_LG\n") + c.answers);
    EXPECT_TRUE(contains(t, L"\n该位置已布置过点构件,是否再计一个? [是(Y)/否(N)] <否>:")) << t;
    ASSERT_EQ(panel().Terms().size(), 1u) << t;
    EXPECT_DOUBLE_EQ(panel().Terms()[0].quantity, c.count) << t;
    // The word that a point was left out shows up only where the repeated pick was not counted.
    EXPECT_EQ(contains(t, L"\n重复的点未计数."), c.count == 1) << t;
  }
}

// A component name that no layer (or sheet cell) can hold is refused with the reason when a
// command starts, before any point or entity is asked for; the longest name a layer holds works.
TEST_F(PointTakeoffTest, ANameNoLayerCanHoldIsRefusedBeforeAnythingIsPicked) {
  // A valid elevation, so the commands that take one reach the name check with nothing else to
  // refuse.
  ElevationPanel::Recorder().SetText(L"2800");
  const struct {
    std::wstring name;
    const wchar_t* reason;
  } names[] = {
      {L"墙|1", L"\n对不起，构件名称不能含有字符 < > / \\ \" ? | = ` ！"},
      {L"板/B=120", L"\n对不起，构件名称不能含有字符 < > / \\ \" ? | = ` ！"},
      {L"门\t1", L"\n对不起，构件名称不能含有控制字符！"},
      {std::wstring(248, L'a'), L"\n对不起，构件名称太长，最多只能有247个字符！"},
  };
  for (const auto& n : names) {
    for (const wchar_t* command : {L"KTN_LG", L"KTN_LC", L"KTN_LS", L"KTN_LM", L"KTN_LR", L"KTN_XG", L"KTN_XC",
                                   L"KTN_XM", L"KTN_SG", L"KTN_ST", L"KTN_SC", L"KTN_SM"}) {
      panel().Reset();
      panel().SetCompName(n.name.c_str());
      const std::wstring t = script(std::wstring(command) + L"\n0,0\n1000,1000\n\n");
      // The reason follows right after the command's echo: no prompt comes before it.
      EXPECT_TRUE(contains(t, std::wstring(command) + L"\n" + n.reason)) << t;
      // The refusal is not reported as a failure to add a component.
      EXPECT_FALSE(contains(t, L"失败")) << t;
      EXPECT_TRUE(panel().Terms().empty()) << t;
      EXPECT_TRUE(ModelSpace().empty()) << t;
    }
  }
  panel().Reset();
  // 247 characters, the longest the message allows, is accepted and gives a term.
  panel().SetCompName(std::wstring(247, L'a').c_str());
  script(L"KTN_LG\n0,0\n\n");
  EXPECT_EQ(panel().Terms().size(), 1u);
}

TEST_F(PointTakeoffTest, VerticalLinesTakeTheElevationPerPoint) {
  panel().SetCompName(L"竖管");
  ElevationPanel::Recorder().SetText(L"2800");
  script(L"KTN_LS\n0,0\n1000,0\n\n");
  std::vector<AcDbObjectId> all = ModelSpace();
  // Each pick gives a circle and a text in a group of their own, so two picks give four entities
  // in two groups.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(Group(all[0]), Group(all[1]));
  EXPECT_NE(Group(all[0]), Group(all[2])) << "each point its own group";
  // The recorded quantity is the elevation text, 2800, per point.
  EXPECT_DOUBLE_EQ(Quantity(all[3]), 2800);
  ASSERT_EQ(panel().Terms().size(), 2u);
  EXPECT_DOUBLE_EQ(panel().Terms()[1].quantity, 2800);
  EXPECT_EQ(panel().Terms()[1].type, KTN::CompTypeLine);
  EXPECT_EQ(ElevationPanel::Recorder().ShowCount(), 1);
  EXPECT_FALSE(ElevationPanel::Recorder().IsShown()) << "hidden at the end";

  struct Case {
    const wchar_t* text;
    const wchar_t* message;
  } refused[] = {
      {L"0", L"\n标高为0,不能生成竖线."},           {L"高", L"\n标高为0,不能生成竖线."},
      {L"-300", L"\n标高必须大于0,不能生成竖线."},  {L"nan", L"\n标高必须大于0,不能生成竖线."},
      {L"1e999", L"\n标高必须大于0,不能生成竖线."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    ElevationPanel::Recorder().SetText(c.text);
    // The command asks again after a refusal.
    std::wstring t = script(L"KTN_LS\n0,0\n\n");
    EXPECT_TRUE(contains(t, std::wstring(c.message) + L"\n指定竖线布置点 <退出>:")) << t;
    // The counts stay those of the first run: each refused point adds nothing.
    EXPECT_EQ(ModelSpace().size(), 4u);
    EXPECT_EQ(panel().Terms().size(), 2u);
  }
}

TEST_F(PointTakeoffTest, EveryCommandSetsThePanelUpAndOpensTheUnitsAgain) {
  CLoggingPanel logging;
  logging.SetCompName(L"地面");
  TakeoffPanel::Install(&logging);
  struct Case {
    const wchar_t* script;
    const wchar_t* log;
  } cases[] = {
      {L"KTN_LG\n0,0\n\n", L"sync;show;type0;units off;term;units on;"},
      {L"KTN_LC\n0,0\n100,0\n\n\n", L"sync;show;type1;term;units on;"},
      {L"KTN_LS\n0,0\n\n", L"sync;show;type1;term;units on;"},
      {L"KTN_LM\n0,0\n100,0\n100,100\n\n\n", L"sync;show;type2;units off;term;units on;"},
      {L"KTN_LR\n0,0\n100,100\n\n", L"sync;show;type2;units off;term;units on;"},
  };
  for (const Case& c : cases) {
    logging.log.clear();
    script(c.script);
    EXPECT_EQ(logging.log, c.log) << c.script;
  }
}

TEST_F(PointTakeoffTest, ComponentWithoutLayerLeavesNothing) {
  // Without a catalogue no component layer can be made.
  CCompInfoData::GetSingleton().Release();
  panel().SetCompName(L"外墙240");
  std::wstring t = script(L"KTN_LC\n0,0\n1000,0\n\n");
  // A failed line is reported and the command asks for a new path.
  EXPECT_TRUE(contains(t, L"\n添加线构件失败.\n指定一个点 <退出>:")) << t;
  t = script(L"KTN_LR\n0,0\n1000,1000\n\n");
  EXPECT_TRUE(contains(t, L"\n添加面构件失败.")) << t;
  {
    ktntest::ScopedMessageBoxExpectation box(L"添加点构件失败！");
    script(L"KTN_LG\n0,0\n1000,0\n\n");
    EXPECT_EQ(box.Count(), 1) << "the first failure ends the run";
  }
  {
    ktntest::ScopedMessageBoxExpectation box(L"添加竖线失败！");
    script(L"KTN_LS\n0,0\n1000,0\n\n");
    // Two boxes for two points: a vertical line's failure does not end the run, unlike the
    // markers'.
    EXPECT_EQ(box.Count(), 2);
  }
  EXPECT_TRUE(ModelSpace().empty());
  EXPECT_TRUE(panel().Terms().empty());
}

TEST_F(PointTakeoffTest, DrawingCommandsDoNotRunInsideAnotherCommand) {
  panel().SetCompName(L"外墙240");
  for (const wchar_t* name : {L"KTN_LG", L"KTN_LC", L"KTN_LS", L"KTN_LM", L"KTN_LR"}) {
    // The apostrophe asks for the command to run inside LINE, which is waiting for a point.
    std::wstring t = script(L"LINE\n0,0\n'" + std::wstring(name) + L"\n1000,0\n2000,2000\n1000,2000\n\n\n\n");
    EXPECT_TRUE(contains(t, L"** 该命令不能透明使用 **")) << t;
    EXPECT_TRUE(panel().Terms().empty()) << t;
  }
}
