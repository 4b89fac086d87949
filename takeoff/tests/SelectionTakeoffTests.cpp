// Take-off by selection and by sample, run as the user runs it: the application loaded into the
// host, the commands typed with their answers, the drawing and the panel's terms checked after.
#include "TakeoffFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "AcDbUtils.h"
#include "SampleSettingsEditor.h"
#include "cad/AcDb2dPolyline.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbHatch.h"
#include "cad/AcDbRegion.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

struct Made {
  AcDbObjectId id;
  std::wstring type, layer;
};

// Every entity of model space with its DXF name and layer.
std::vector<Made> Entities() {
  std::vector<Made> all;
  AcDbObjectIdArray ids;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), ids);
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    if (e.openStatus() != Acad::eOk) continue;
    ACHAR* layer = e->layer();
    all.push_back({id, e->isA()->dxfName(), layer});
    acutDelString(layer);
  }
  return all;
}

std::vector<Made> OnLayer(const std::wstring& layer) {
  std::vector<Made> on;
  for (const Made& m : Entities())
    if (m.layer == layer) on.push_back(m);
  return on;
}

double Quantity(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  double q = 0;
  return e.openStatus() == Acad::eOk && CCompEntManager::GetQuantity(e.object(), q) ? q : NAN;
}

bool Recorded(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  return e.openStatus() == Acad::eOk && CCompEntManager::HasRecord(e.object());
}

std::wstring LayerOf(const AcDbEntity* e) {
  ACHAR* layer = e->layer();
  std::wstring name = layer;
  acutDelString(layer);
  return name;
}

std::wstring Pick(AcDbObjectId id) { return L"#" + id.handle().text() + L" "; }

AcDbObjectId LockedLayer(AcDbDatabase& db, const wchar_t* name) {
  AcDbObjectId id = cadtest::addLayer(db, name);
  AcDbObjectPointer<AcDbLayerTableRecord> r(id, AcDb::kForWrite);
  r->setIsLocked(true);
  return id;
}

}  // namespace

class SelectionTakeoffTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(LoadApplication());
    SampleSettingsEditor::Install(nullptr);
  }
  void TearDown() override {
    SampleSettingsEditor::Install(nullptr);
    TakeoffTest::TearDown();
  }
  // The matching rules in the product ini file, as the settings dialogs write them.
  void writeSettings(int pointColor, int pointLayer, int pointMirror, int pointRotate, int lineColor, int lineLayer) {
    std::ofstream(root + "/sys/ProductReg.ini")
        << "[QuantitySetting]\nPointCaseColor=" << pointColor << "\nPointCaseLayer=" << pointLayer
        << "\nPointCaseMirror=" << pointMirror << "\nPointCaseRotate=" << pointRotate << "\nLineCaseColor=" << lineColor
        << "\nLineCaseLayer=" << lineLayer << "\n";
  }
  const std::vector<CTermRecorderPanel::Term>& terms() { return panel().Terms(); }
};

TEST_F(SelectionTakeoffTest, LengthOfSelectionCopiesEachCurveAndRecordsTheTotalOnTheCopies) {
  panel().SetCompName(L"外墙240");
  AcDbObjectId line = addLine(0, 0, 1000, 0);
  // A quarter turn of radius 100 in a plane seen from below, 50 above the ground.
  auto* arc = new AcDbArc(AcGePoint3d(0, 500, -50), AcGeVector3d(0, 0, -1), 100, 0, M_PI / 2);
  AcDbObjectId arcId = add(arc);
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 1000, 0));
  pts.append(AcGePoint3d(300, 1000, 0));
  pts.append(AcGePoint3d(300, 1400, 0));
  AcDbObjectId old = add(new AcDb2dPolyline(AcDb::k2dSimplePoly, pts, 20));
  AcDbObjectId raised = add(new AcDbLine(AcGePoint3d(0, 2000, 30), AcGePoint3d(200, 2000, 30)));
  add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 50));  // not a curve the filter takes

  std::wstring t = script(L"KTN_XC\n" + Pick(line) + Pick(arcId) + Pick(old) + Pick(raised) + L"\n");
  EXPECT_TRUE(contains(t, L"\n选择对象:")) << t;
  const double total = 1000 + M_PI * 50 + 700 + 200;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].type, KTN::CompTypeLine);
  EXPECT_NEAR(terms()[0].quantity, total, 1e-6);

  std::vector<Made> copies = OnLayer(L"KTN_线构件_外墙240");
  ASSERT_EQ(copies.size(), 4u);
  for (const Made& c : copies) {
    EXPECT_EQ(c.type, L"LWPOLYLINE");
    EXPECT_NEAR(Quantity(c.id), total, 1e-6);
  }
  // Each copy lies where its curve lies and is as long.
  auto copyLength = [&](int k, double& length, double& elevation, AcGeVector3d& normal) {
    AcDbObjectPointer<AcDbPolyline> p(copies[k].id, AcDb::kForRead);
    double end = 0;
    p->getEndParam(end);
    p->getDistAtParam(end, length);
    elevation = p->elevation();
    normal = p->normal();
    double width = 0;
    p->getConstantWidth(width);
    EXPECT_NEAR(width, 0.24, 1e-9);
  };
  double length = 0, elevation = 0;
  AcGeVector3d normal;
  copyLength(1, length, elevation, normal);
  EXPECT_NEAR(length, M_PI * 50, 1e-6);
  EXPECT_NEAR(elevation, 50, 1e-9) << "the arc's plane lies 50 up along its reversed normal";
  EXPECT_TRUE(normal.isEqualTo(AcGeVector3d(0, 0, -1)));
  AcGePoint3d start;
  {
    AcDbObjectPointer<AcDbPolyline> p(copies[1].id, AcDb::kForRead);
    p->getStartPoint(start);
  }
  EXPECT_TRUE(start.isEqualTo(AcGePoint3d(-100, 500, -50), AcGeTol())) << start.x << "," << start.y << "," << start.z;
  copyLength(2, length, elevation, normal);
  EXPECT_NEAR(length, 700, 1e-9);
  EXPECT_NEAR(elevation, 20, 1e-9);
  copyLength(3, length, elevation, normal);
  EXPECT_NEAR(elevation, 30, 1e-9);

  // The selected curves stay as they were, without a record.
  for (AcDbObjectId id : {line, arcId, old, raised}) {
    EXPECT_FALSE(Recorded(id));
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    EXPECT_EQ(LayerOf(e.object()), L"0");
  }
}

TEST_F(SelectionTakeoffTest, LengthOfSelectionOfTheQuarterArcAndLineAndItsEmptyLayerRefusal) {
  panel().SetCompName(L"内墙200");
  AcDbObjectId line = addLine(0, 0, 1000, 0);
  AcDbObjectId arc = add(new AcDbArc(AcGePoint3d(0, 0, 0), 100, 0, M_PI / 2));
  // Two selections, one result each; the command goes on until the user ends it.
  script(L"KTN_XC\n" + Pick(line) + Pick(arc) + L"\n" + Pick(line) + L"\n\x1b");
  ASSERT_EQ(terms().size(), 2u);
  EXPECT_NEAR(terms()[0].quantity, 1157.0796, 1e-4);
  EXPECT_NEAR(terms()[1].quantity, 1000, 1e-9);
  EXPECT_EQ(OnLayer(L"KTN_线构件_内墙200").size(), 3u);

  // A name that makes no layer: refused with the reason before anything is selected, nothing
  // made or recorded.
  panel().Reset();
  panel().SetCompName(L"墙|1");
  const size_t before = Entities().size();
  std::wstring t = script(L"KTN_XC\n" + Pick(line) + L"\n");
  EXPECT_TRUE(contains(t, L"KTN_XC\n\n对不起，构件名称不能含有字符 < > / \\ \" ? | = ` ！")) << t;
  EXPECT_FALSE(contains(t, L"选择对象:")) << t;
  EXPECT_TRUE(terms().empty());
  EXPECT_EQ(Entities().size(), before);
  EXPECT_TRUE(panel().AreUnitsEnabled());
}

TEST_F(SelectionTakeoffTest, CountSelectedBlocksLabelsRecordsMarksDuplicatesAndReportsLockedOnes) {
  panel().SetCompName(L"M1021");
  AcDbObjectId door = cadtest::makeBlock(*db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0))});
  auto ref = [&](double x, double y) { return add(new AcDbBlockReference(AcGePoint3d(x, y, 0), door)); };
  AcDbObjectId a = ref(0, 0), b = ref(0, 0), c = ref(5000, 0);
  LockedLayer(*db, L"锁定");
  AcDbObjectId locked = ref(9000, 0);
  {
    AcDbObjectPointer<AcDbEntity> e(locked, AcDb::kForWrite);
    e->setLayer(L"锁定");
  }
  AcDbObjectId line = addLine(0, -100, 100, -100);
  std::wstring t = script(L"KTN_XG\n" + Pick(a) + Pick(b) + Pick(c) + Pick(locked) + Pick(line) + L"\n");
  EXPECT_TRUE(contains(t, L"\n1 个对象无法修改(可能在锁定的图层上),未计入工程量.")) << t;
  EXPECT_TRUE(contains(t, L"\n找到 1 个重复,请手动调整工程量.")) << t;
  ASSERT_EQ(terms().size(), 1u);
  EXPECT_EQ(terms()[0].type, KTN::CompTypePoint);
  EXPECT_EQ(terms()[0].quantity, 3);
  std::vector<Made> counted = OnLayer(L"KTN_点构件_M1021");
  int refs = 0, labels = 0;
  for (const Made& m : counted) {
    EXPECT_EQ(Quantity(m.id), 3);
    refs += m.type == L"INSERT";
    labels += m.type == L"TEXT";
  }
  EXPECT_EQ(refs, 3);
  EXPECT_EQ(labels, 3);
  EXPECT_FALSE(Recorded(locked));
  EXPECT_FALSE(Recorded(line)) << "the filter takes block references only";
  int marks = 0;
  for (const Made& m : OnLayer(L"KTN_QUANTITY_ERROR")) marks += m.type == L"TEXT";
  EXPECT_EQ(marks, 1) << "one place with more than one reference";
}

TEST_F(SelectionTakeoffTest, AreaByInnerPointsSubtractsIslandsAndAsksAgainWhereNoBoundaryIsFound) {
  panel().SetCompName(L"地面");
  // A room of 10 x 8 m with a round column and a square shaft inside, and a line across the
  // shaft that does not close anything.
  addLine(0, 0, 10000, 0);
  addLine(10000, 0, 10000, 8000);
  addLine(10000, 8000, 0, 8000);
  addLine(0, 8000, 0, 0);
  add(new AcDbCircle(AcGePoint3d(3000, 4000, 0), AcGeVector3d::kZAxis, 500));
  auto* shaft = new AcDbPolyline();
  shaft->addVertexAt(0, AcGePoint2d(6000, 3000));
  shaft->addVertexAt(1, AcGePoint2d(8000, 3000));
  shaft->addVertexAt(2, AcGePoint2d(8000, 5000));
  shaft->addVertexAt(3, AcGePoint2d(6000, 5000));
  shaft->setClosed(true);
  add(shaft);
  script(L"ZOOM E\n");
  std::wstring t = script(L"KTN_XM\n20000,20000\n1000,1000\n\n");
  EXPECT_TRUE(contains(t, L"\n拾取内部点 <退出>:")) << t;
  EXPECT_TRUE(contains(t, L"\n选择图元信息太复杂或包含椭圆、样条曲线,不能创建边界线!请重新拾取.")) << t;
  const double area = (80e6 - M_PI * 500 * 500 - 4e6) / 1e6;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].type, KTN::CompTypeArea);
  EXPECT_NEAR(terms()[0].quantity, area, 1e-6);
  std::vector<Made> made = OnLayer(L"KTN_面构件_地面");
  ASSERT_EQ(made.size(), 3u) << "the boundary and its two islands";
  for (const Made& m : made) {
    EXPECT_EQ(m.type, L"LWPOLYLINE");
    EXPECT_NEAR(Quantity(m.id), area, 1e-6);
  }
  // Nothing but the three loops was made.
  EXPECT_EQ(Entities().size(), 9u);
}

// The boundary is the entity BOUNDARY adds after the drawing's last one, also when the last
// entity before it is on a layout (paper space).
TEST_F(SelectionTakeoffTest, AreaByInnerPointIsFoundWhenTheLastEntityIsInPaperSpace) {
  panel().SetCompName(L"地面");
  addLine(0, 0, 10000, 0);
  addLine(10000, 0, 10000, 8000);
  addLine(10000, 8000, 0, 8000);
  addLine(0, 8000, 0, 0);
  {
    AcDbBlockTableRecordPointer paper(db->paperSpaceId(), AcDb::kForWrite);
    ASSERT_EQ(paper.openStatus(), Acad::eOk);
    auto* title = new AcDbText(AcGePoint3d(10, 10, 0), L"一层平面图", AcDbObjectId(), 5);
    AcDbObjectId id;
    ASSERT_EQ(paper->appendAcDbEntity(id, title), Acad::eOk);
    title->close();
  }
  script(L"ZOOM E\n");
  std::wstring t = script(L"KTN_XM\n1000,1000\n\n");
  EXPECT_FALSE(contains(t, L"不能创建边界线")) << t;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_NEAR(terms()[0].quantity, 80.0, 1e-6);
  EXPECT_EQ(OnLayer(L"KTN_面构件_地面").size(), 1u);
}

TEST_F(SelectionTakeoffTest, AreaOfSelectionMeasuresTheHatchWithItsIslandOrEveryRegionMadeKeepingTheObjects) {
  panel().SetCompName(L"楼板");
  auto* hatch = new AcDbHatch();
  AcGePoint2dArray outer, island;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {4000.0, 0.0}, {4000.0, 3000.0}, {0.0, 3000.0}})
    outer.append(AcGePoint2d(x, y));
  for (auto [x, y] : {std::pair{1000.0, 1000.0}, {2000.0, 1000.0}, {2000.0, 2000.0}, {1000.0, 2000.0}})
    island.append(AcGePoint2d(x, y));
  AcGeDoubleArray none;
  hatch->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, outer, none);
  hatch->appendLoop(AcDbHatch::kPolyline, island, none);
  AcDbObjectId hatchId = add(hatch);
  AcDbObjectId l1 = addLine(5000, 0, 6000, 0), l2 = addLine(6000, 0, 6000, 1000), l3 = addLine(6000, 1000, 5000, 0);
  std::wstring t = script(L"KTN_SM\n" + Pick(l1) + Pick(hatchId) + Pick(l2) + Pick(l3) + L"\n");
  EXPECT_TRUE(contains(t, L"\n选择图案填充或组成封闭区域的对象:")) << t;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_NEAR(terms()[0].quantity, 11.0, 1e-9);
  std::vector<Made> on = OnLayer(L"KTN_面构件_楼板");
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].id, hatchId);
  EXPECT_NEAR(Quantity(hatchId), 11.0, 1e-9);
  for (AcDbObjectId id : {l1, l2, l3}) EXPECT_FALSE(Recorded(id));

  // Without a hatch: a region of the triangle and one of a circle, the objects kept, DELOBJ as
  // it was.
  panel().Reset();
  panel().SetCompName(L"楼板");
  AcDbObjectId circle = add(new AcDbCircle(AcGePoint3d(8000, 0, 0), AcGeVector3d::kZAxis, 1000));
  script(L"SETVAR DELOBJ 1\n");
  t = script(L"KTN_SM\n" + Pick(l1) + Pick(l2) + Pick(l3) + Pick(circle) + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_NEAR(terms()[0].quantity, 0.5 + M_PI, 1e-6);
  for (AcDbObjectId id : {l1, l2, l3, circle}) EXPECT_FALSE(id.isErased());
  on = OnLayer(L"KTN_面构件_楼板");
  ASSERT_EQ(on.size(), 3u);
  EXPECT_EQ(on[1].type, L"REGION");
  EXPECT_EQ(on[2].type, L"REGION");
  resbuf rb;
  acedGetVar(L"DELOBJ", &rb);
  EXPECT_EQ(rb.resval.rint, 1);

  // Open lines make no region: the message, and the user chooses again.
  panel().Reset();
  AcDbObjectId open = addLine(0, 9000, 100, 9000);
  t = script(L"KTN_SM\n" + Pick(open) + L"\n");
  EXPECT_TRUE(contains(t, L"\n选择图元信息太复杂或包含椭圆、样条曲线,不能创建面域!请重新选择.")) << t;
  EXPECT_TRUE(terms().empty());
}

TEST_F(SelectionTakeoffTest, CountTextsLikeSampleIgnoresCaseButNotBlanks) {
  panel().SetCompName(L"C1518");
  auto text = [&](double x, const wchar_t* s) {
    return add(new AcDbText(AcGePoint3d(x, 0, 0), s, AcDbObjectId(), 100));
  };
  AcDbObjectId sample = text(0, L"C20"), lower = text(1000, L"c20"), blank = text(2000, L"C20 "),
               other = text(3000, L"C25");
  std::wstring t = script(L"KTN_ST\n" + Pick(sample) + Pick(sample) + Pick(lower) + Pick(blank) + Pick(other) + L"\n");
  EXPECT_TRUE(contains(t, L"\n选择样本文字:")) << t;
  EXPECT_TRUE(contains(t, L"\n选择要筛选的文字或 [设置(S)] <退出>:")) << t;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 2);
  EXPECT_TRUE(Recorded(sample));
  EXPECT_TRUE(Recorded(lower));
  EXPECT_FALSE(Recorded(blank));
  EXPECT_FALSE(Recorded(other));
  EXPECT_EQ(OnLayer(L"KTN_点构件_C1518").size(), 2u);

  // The option without a settings dialog changes nothing and asks again; a selection without an
  // equal text records nothing.
  panel().Reset();
  t = script(L"KTN_ST\n" + Pick(other) + L"S\n" + Pick(blank) + Pick(lower) + L"\n");
  EXPECT_GE(std::count(t.begin(), t.end(), L'退'), 2) << t;
  EXPECT_TRUE(terms().empty()) << t;
  EXPECT_FALSE(Recorded(other));
  EXPECT_FALSE(Recorded(blank));
}

TEST_F(SelectionTakeoffTest, LengthLikeSampleFollowsTheColourAndLayerRulesWithLayerNamesTakenLiterally) {
  panel().SetCompName(L"外墙240");
  // "墙#1" as a pattern would also take "墙11".
  cadtest::addLayer(*db, L"墙#1");
  cadtest::addLayer(*db, L"墙11");
  auto line = [&](double y, const wchar_t* layer, int colour) {
    auto* l = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0));
    l->setLayer(layer);
    l->setColorIndex(colour);
    return add(l);
  };
  AcDbObjectId sample = line(0, L"墙#1", 1), same = line(100, L"墙#1", 1), otherColour = line(200, L"墙#1", 3),
               otherLayer = line(300, L"墙11", 1);
  const std::wstring all = Pick(sample) + Pick(same) + Pick(otherColour) + Pick(otherLayer);
  struct Case {
    int colour, layer;
    double total;
  } cases[] = {{1, 1, 2000}, {1, 0, 3000}, {0, 1, 3000}, {0, 0, 4000}};
  for (const Case& c : cases) {
    panel().Reset();
    panel().SetCompName(L"外墙240");
    writeSettings(1, 1, 0, 0, c.colour, c.layer);
    std::wstring t = script(L"KTN_SC\n" + Pick(sample) + all + L"\nTakeoff\n");
    ASSERT_EQ(terms().size(), 1u) << t;
    EXPECT_NEAR(terms()[0].quantity, c.total, 1e-9) << c.colour << c.layer << t;
    // One selection and the command ends: the next line of the script is a command again.
    EXPECT_TRUE(contains(t, L"Takeoff loaded.")) << t;
  }
  for (AcDbObjectId id : {sample, same, otherColour, otherLayer}) EXPECT_FALSE(Recorded(id));
}

namespace {

// The editor the settings dialog registers: here it turns the rotation rule on, as a user would
// tick "区分旋转" and choose OK.
std::string g_iniToWrite;
bool TickRotation(SampleSettingsEditor::Kind kind) {
  EXPECT_EQ(kind, SampleSettingsEditor::kPointCombine);
  std::ofstream(g_iniToWrite) << "[QuantitySetting]\nPointCaseColor=1\nPointCaseLayer=1\nPointCaseMirror=0\n"
                                 "PointCaseRotate=1\nLineCaseColor=1\nLineCaseLayer=1\n";
  return true;
}

}  // namespace

TEST_F(SelectionTakeoffTest, CountBlocksLikeSampleFindsTurnedCopiesUntilTheRotationRuleIsTurnedOnThroughTheOption) {
  panel().SetCompName(L"框架柱KZ1 500*500");
  AcDbObjectId column = cadtest::makeBlock(*db, L"柱",
                                           {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0)),
                                            new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 300, 0))});
  auto ref = [&](double x, double rotation) {
    auto* r = new AcDbBlockReference(AcGePoint3d(x, 0, 0), column);
    r->setRotation(rotation);
    return add(r);
  };
  AcDbObjectId sample = ref(0, 0), copy = ref(2000, 0), turned = ref(4000, M_PI / 2);
  const std::wstring all = Pick(sample) + Pick(copy) + Pick(turned);
  writeSettings(1, 1, 0, 0, 1, 1);
  std::wstring t = script(L"KTN_SG\n" + Pick(sample) + L"\n" + all + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 3);

  panel().Reset();
  panel().SetCompName(L"框架柱KZ2 600*600");
  g_iniToWrite = root + "/sys/ProductReg.ini";
  SampleSettingsEditor::Install(&TickRotation);
  t = script(L"KTN_SG\n" + Pick(sample) + L"\nS\n" + all + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 2) << "the turned copy no longer matches";
  EXPECT_FALSE(Recorded(turned) && Quantity(turned) == 2);
}

TEST_F(SelectionTakeoffTest, CountBlocksLikeAnExplodedSampleTurnsTurnedAndMirroredCopiesIntoReferences) {
  panel().SetCompName(L"M1021");
  // An L of two lines and its copies: moved, turned a quarter, mirrored; and a longer L that is
  // not like it.
  auto shape = [&](AcGeMatrix3d m, double leg) {
    AcDbObjectIdArray ids;
    auto* a = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(leg, 0, 0));
    auto* b = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 300, 0));
    a->transformBy(m);
    b->transformBy(m);
    ids.append(add(a));
    ids.append(add(b));
    return ids;
  };
  AcDbObjectIdArray sample = shape(AcGeMatrix3d(), 600);
  AcDbObjectIdArray moved = shape(AcGeMatrix3d::translation(AcGeVector3d(3000, 0, 0)), 600);
  AcDbObjectIdArray turned = shape(AcGeMatrix3d::translation(AcGeVector3d(6000, 0, 0)) *
                                       AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d()),
                                   600);
  AcDbObjectIdArray mirrored = shape(AcGeMatrix3d::translation(AcGeVector3d(9000, 0, 0)) *
                                         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(), AcGeVector3d::kXAxis)),
                                     600);
  AcDbObjectIdArray longer = shape(AcGeMatrix3d::translation(AcGeVector3d(12000, 0, 0)), 900);
  std::wstring picks, all;
  for (const AcDbObjectId& id : sample) picks += Pick(id);
  for (const AcDbObjectIdArray* g : {&sample, &moved, &turned, &mirrored, &longer})
    for (const AcDbObjectId& id : *g) all += Pick(id);
  writeSettings(1, 1, 0, 0, 1, 1);
  std::wstring t = script(L"KTN_SG\n" + picks + L"\n" + all + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 4);
  int refs = 0;
  for (const Made& m : OnLayer(L"KTN_点构件_M1021")) {
    if (m.type != L"INSERT") continue;
    ++refs;
    EXPECT_EQ(Quantity(m.id), 4);
  }
  EXPECT_EQ(refs, 4);
  for (const AcDbObjectId& id : longer) EXPECT_FALSE(id.isErased());
  // The new block draws on layer "0" in the colour of its references.
  AcDbObjectId blockId;
  for (const Made& m : OnLayer(L"KTN_点构件_M1021"))
    if (m.type == L"INSERT") {
      AcDbObjectPointer<AcDbBlockReference> r(m.id, AcDb::kForRead);
      blockId = r->blockTableRecord();
    }
  AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
  ASSERT_EQ(block.openStatus(), Acad::eOk);
  AcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(block->newIterator(it), Acad::eOk);
  int inside = 0;
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    ++inside;
    EXPECT_EQ(LayerOf(e.object()), L"0");
    EXPECT_EQ(e->colorIndex(), 0);
  }
  delete it;
  EXPECT_EQ(inside, 2);
}

TEST_F(SelectionTakeoffTest, RetakingRecordedEntitiesWarnsAndMovesTheirShareToTheNewResult) {
  AcDbObjectId door = cadtest::makeBlock(*db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0))});
  AcDbObjectId a = add(new AcDbBlockReference(AcGePoint3d(0, 0, 0), door));
  AcDbObjectId b = add(new AcDbBlockReference(AcGePoint3d(3000, 0, 0), door));
  AcDbObjectId c = add(new AcDbBlockReference(AcGePoint3d(6000, 0, 0), door));
  panel().SetCompName(L"M1021");
  script(L"KTN_XG\n" + Pick(a) + Pick(b) + Pick(c) + L"\n");
  panel().SetCompName(L"M1524");
  std::wstring t = script(L"KTN_XG\n" + Pick(c) + L"\n");
  EXPECT_TRUE(contains(t, L"\n1 个对象已计算过工程量,已从原来的结果中扣除,以本次结果为准.")) << t;
  // The first result keeps two doors: its two references and three labels say 2.
  std::vector<Made> first = OnLayer(L"KTN_点构件_M1021");
  ASSERT_EQ(first.size(), 5u);
  for (const Made& m : first) EXPECT_EQ(Quantity(m.id), 2) << m.type;
  EXPECT_EQ(Quantity(c), 1);
  Adesk::Int32 groupA = 0, groupC = 0;
  CCompEntManager::GetGroupNumber(a, groupA);
  CCompEntManager::GetGroupNumber(c, groupC);
  EXPECT_NE(groupA, groupC);

  // A take-off copy chosen again is taken itself, not copied once more; the result it left has
  // nothing left and keeps no record.
  panel().Reset();
  panel().SetCompName(L"外墙240");
  AcDbObjectId line = addLine(0, 1000, 1000, 1000);
  script(L"KTN_XC\n" + Pick(line) + L"\n");
  std::vector<Made> copies = OnLayer(L"KTN_线构件_外墙240");
  ASSERT_EQ(copies.size(), 1u);
  panel().SetCompName(L"内墙200");
  const size_t before = Entities().size();
  t = script(L"KTN_XC\n" + Pick(copies[0].id) + L"\n");
  EXPECT_TRUE(contains(t, L"已计算过工程量")) << t;
  EXPECT_EQ(Entities().size(), before);
  EXPECT_TRUE(OnLayer(L"KTN_线构件_外墙240").empty());
  EXPECT_NEAR(Quantity(copies[0].id), 1000, 1e-9);
  ASSERT_EQ(terms().size(), 2u);
  EXPECT_NEAR(terms()[1].quantity, 1000, 1e-9);
}

namespace {
size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

// Enter or Space with nothing chosen leaves a selection prompt as the host's own prompts do: the
// command ends instead of asking again without end.
TEST_F(SelectionTakeoffTest, EnterOrSpaceWithNothingChosenEndsTheSelectionPrompts) {
  panel().SetCompName(L"外墙240");
  AcDbObjectId line = addLine(0, 0, 1000, 0);
  const struct {
    const wchar_t* script;
    const wchar_t* prompt;
  } cases[] = {
      {L"KTN_SG\n\n", L"\n选择样本:"},
      {L"KTN_SG  ", L"\n选择样本:"},
      {L"KTN_SC\n\n", L"\n选择样本:"},
      {L"KTN_ST\n\n", L"\n选择样本文字:"},
      {L"KTN_XG\n\n", L"\n选择对象:"},
      {L"KTN_SM\n\n", L"\n选择图案填充或组成封闭区域的对象:"},
  };
  for (const auto& c : cases) {
    // Further Enters would be more answers to a prompt that asks again.
    const std::wstring t = script(std::wstring(c.script) + L"\n\n(princ \"after\")\n");
    EXPECT_EQ(Occurrences(t, c.prompt), 1u) << t;
    EXPECT_FALSE(contains(t, L"没有选中对象")) << t;
    EXPECT_TRUE(contains(t, L"after")) << t;
  }
  // KTN_XC counts each selection (ended by Enter) until an Enter with nothing chosen.
  const std::wstring t = script(L"KTN_XC\n" + Pick(line) + L"\n\n(princ \"after\")\n");
  EXPECT_EQ(Occurrences(t, L"\n选择对象:"), 3u) << t;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_NEAR(terms()[0].quantity, 1000, 1e-9);
  EXPECT_TRUE(contains(t, L"after")) << t;
}

// A command name typed at a selection prompt is no bad selection: the prompt is left and the
// command runs; other text is still an invalid selection and the prompt asks again.
TEST_F(SelectionTakeoffTest, ACommandNameTypedAtASelectionPromptRunsThatCommand) {
  panel().SetCompName(L"M1021");
  std::wstring t = script(L"KTN_XC\nkTN_lg\n0,0\n\n");
  EXPECT_FALSE(contains(t, L"*无效选择*")) << t;
  EXPECT_TRUE(contains(t, L"\n指定布置点 <退出>:")) << t;
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].type, KTN::CompTypePoint);

  t = script(L"KTN_SG\nWALL\n\x1b");
  EXPECT_TRUE(contains(t, L"*无效选择*")) << t;
  EXPECT_EQ(Occurrences(t, L"\n选择样本:"), 2u) << t;
}

// Stacked and near references like the sample are all counted and reported and marked by the
// same rule as KTN_XG (places less than 1.0 apart are one); only an exact copy (the same block
// at the same place under the same transform) is left out, and said so.
TEST_F(SelectionTakeoffTest, CountBlocksLikeSampleReportsStackedReferencesAndDropsOnlyExactCopies) {
  panel().SetCompName(L"框架柱KZ1 500*500");
  AcDbObjectId column = cadtest::makeBlock(*db, L"柱",
                                           {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0)),
                                            new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 500, 0))});
  auto ref = [&](double x, double y) { return add(new AcDbBlockReference(AcGePoint3d(x, y, 0), column)); };
  AcDbObjectId sample = ref(0, 0);
  std::vector<AcDbObjectId> refs{sample,          ref(5000, 0),  ref(5000.3, 0), ref(5000.45, 0.1),
                                 ref(8000, 0),    ref(8001, 0),  ref(10000, 0)};
  AcDbObjectId exactCopy = ref(10000, 0);
  refs.push_back(exactCopy);
  std::wstring all;
  for (AcDbObjectId id : refs) all += Pick(id);
  writeSettings(1, 1, 0, 0, 1, 1);
  const std::wstring t = script(L"KTN_SG\n" + Pick(sample) + L"\n" + all + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 7) << t;
  EXPECT_TRUE(contains(t, L"\n找到 2 个重复,请手动调整工程量.")) << t;
  EXPECT_TRUE(contains(t, L"\n有 1 个图块与另一个图块完全重合(同一图块、同一位置、同一变换),未计数.")) << t;
  EXPECT_FALSE(Recorded(exactCopy));
  EXPECT_FALSE(exactCopy.isErased()) << "the user's reference stays where it is";
  std::vector<std::wstring> marks;
  for (const Made& m : OnLayer(L"KTN_QUANTITY_ERROR")) {
    if (m.type != L"TEXT") continue;
    AcDbObjectPointer<AcDbText> text(m.id, AcDb::kForRead);
    marks.push_back(text->textStringConst());
  }
  EXPECT_EQ(marks, std::vector<std::wstring>{L"2个重复"});
}

// References stacked at one place under different transforms are each counted once: of those at
// one place only the exact copies of one before them are left out, whatever their order among
// the others, and -0 stands at the same place as 0.
TEST_F(SelectionTakeoffTest, CountBlocksLikeSampleLeavesOutOnlyCopiesOfAReferenceAtItsOwnPlace) {
  panel().SetCompName(L"框架柱KZ1 500*500");
  AcDbObjectId column = cadtest::makeBlock(*db, L"柱",
                                           {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0)),
                                            new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 500, 0))});
  auto ref = [&](double x, double y, double rotation = 0) {
    auto* r = new AcDbBlockReference(AcGePoint3d(x, y, 0), column);
    r->setRotation(rotation);
    return add(r);
  };
  AcDbObjectId sample = ref(0, 0);
  const double quarter = std::acos(-1.0) / 2;
  AcDbObjectId turned = ref(6000, 0, quarter);
  AcDbObjectId elsewhere = ref(12000, 0);
  AcDbObjectId plain = ref(6000, -0.0);
  AcDbObjectId turnedCopy = ref(6000, 0, quarter);
  AcDbObjectId plainCopy = ref(6000, 0);
  AcDbObjectId last = ref(9000, 0);
  std::wstring all;
  for (AcDbObjectId id : {sample, turned, elsewhere, plain, turnedCopy, plainCopy, last}) all += Pick(id);
  writeSettings(1, 1, 0, 0, 1, 1);
  const std::wstring t = script(L"KTN_SG\n" + Pick(sample) + L"\n" + all + L"\n");
  ASSERT_EQ(terms().size(), 1u) << t;
  EXPECT_EQ(terms()[0].quantity, 5) << t;
  EXPECT_TRUE(contains(t, L"\n有 2 个图块与另一个图块完全重合(同一图块、同一位置、同一变换),未计数.")) << t;
  for (AcDbObjectId counted : {sample, turned, elsewhere, plain, last}) EXPECT_TRUE(Recorded(counted));
  for (AcDbObjectId copy : {turnedCopy, plainCopy}) EXPECT_FALSE(Recorded(copy));
}
