// The hover tool tip: switched per document, lighting the whole take-off group of the entity under
// the cursor and showing its record's description in the host's tool tip.
#include "TakeoffFixture.h"

#include <ui/GdiPlus.h>
#include <win/CodePage.h>

#include <fstream>

#include "HostRun.h"

#include "AcDbUtils.h"
#include "TooltipDocData.h"
#include "TooltipMonitor.h"
#include "cad/AcEd.h"
#include "cad/AcEdInputPointManager.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadTransientGraphics.h"

namespace {

AcEdInputPointManager* Manager() { return acDocManager->curDocument()->inputPointManager(); }

void Hover(double x, double y) { Manager()->cursorMoved(AcGePoint3d(x, y, 0), AcGePoint3d()); }

std::wstring Tooltip() { return Manager()->transientGraphics().tooltip(); }

bool Lit(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  return e.openStatus() == Acad::eOk && e->isHighlighted();
}

std::vector<AcDbObjectId> ModelSpace() {
  AcDbObjectIdArray ids;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), ids);
  return std::vector<AcDbObjectId>(ids.begin(), ids.end());
}

int LitCount() {
  int n = 0;
  for (AcDbObjectId id : ModelSpace()) n += Lit(id) ? 1 : 0;
  return n;
}

}  // namespace

class TooltipTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(LoadApplication());
  }
};

TEST_F(TooltipTest, SwitchedOnAndOffPerDocument) {
  AcApDocument* first = acDocManager->curDocument();
  EXPECT_TRUE(contains(script(L"KTN_SXFS\n"), L"\n属性浮示已打开."));
  EXPECT_EQ(first->inputPointManager()->numPointMonitors(), 1);

  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcApDocument* second = acDocManager->curDocument();
  EXPECT_EQ(second->inputPointManager()->numPointMonitors(), 0) << "each document keeps its own state";
  EXPECT_TRUE(contains(script(L"KTN_SXFS\n"), L"\n属性浮示已打开."));
  EXPECT_TRUE(contains(script(L"KTN_SXFS\n"), L"\n属性浮示已关闭."));
  EXPECT_EQ(second->inputPointManager()->numPointMonitors(), 0);
  EXPECT_EQ(first->inputPointManager()->numPointMonitors(), 1);

  acDocManager->activateDocument(first);
  EXPECT_TRUE(contains(script(L"KTN_SXFS\n"), L"\n属性浮示已关闭."));
  EXPECT_EQ(first->inputPointManager()->numPointMonitors(), 0);
}

TEST_F(TooltipTest, HoverOnAMarkerLightsItsWholeRunAndShowsItsDescription) {
  panel().SetCompName(L"M1021");
  script(L"KTN_LG\n0,0\n1000,0\n2000,0\n3000,0\n\n");
  panel().SetCompName(L"M0921");
  script(L"KTN_LG\n0,5000\n\n");
  AcDbObjectId bare = addLine(0, -3000, 3000, -3000);
  ASSERT_EQ(ModelSpace().size(), 11u);
  script(L"KTN_SXFS\n");

  // On the first marker's circle.
  Hover(100, 0);
  EXPECT_EQ(CTooltipMonitor::Highlighted().length(), 8);
  EXPECT_EQ(LitCount(), 8);
  EXPECT_EQ(Tooltip(), L"构件类型:点构件\n构件名称:M1021\n工程量:  4(个)\n计算式:  4*1");

  // Over the other run: only its two entities are lit.
  Hover(-100, 5000);
  EXPECT_EQ(LitCount(), 2);
  EXPECT_TRUE(contains(Tooltip(), L"构件名称:M0921"));

  // Over an entity without record, and over nothing: nothing lit, no tip.
  for (const AcGePoint3d& p : {AcGePoint3d(1500, -3000, 0), AcGePoint3d(1500, 2500, 0)}) {
    Hover(100, 0);
    ASSERT_EQ(LitCount(), 8);
    Hover(p.x, p.y);
    EXPECT_EQ(LitCount(), 0);
    EXPECT_TRUE(CTooltipMonitor::Highlighted().isEmpty());
    EXPECT_EQ(Tooltip(), L"");
  }
  EXPECT_FALSE(Lit(bare));

  // Switching off puts out what was lit.
  Hover(100, 0);
  script(L"KTN_SXFS\n");
  EXPECT_EQ(LitCount(), 0);
  EXPECT_TRUE(CTooltipMonitor::Highlighted().isEmpty());
}

TEST_F(TooltipTest, AnotherDocumentPutsOutWhatThePreviousOneLit) {
  AcApDocument* first = acDocManager->curDocument();
  panel().SetCompName(L"外墙240");
  script(L"KTN_LC\n0,0\n1000,0\n\n\n");
  script(L"KTN_SXFS\n");
  Hover(500, 0);
  ASSERT_EQ(LitCount(), 1);
  const AcDbObjectId wall = ModelSpace()[0];

  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  script(L"KTN_SXFS\n");
  Hover(500, 0);
  EXPECT_FALSE(Lit(wall)) << "the other document's group went out";
  EXPECT_TRUE(CTooltipMonitor::Highlighted().isEmpty());

  // A document closed while its group is lit leaves no id of it behind.
  acDocManager->activateDocument(first);
  Hover(500, 0);
  ASSERT_TRUE(Lit(wall));
  acDocManager->closeDocument(first);
  EXPECT_TRUE(CTooltipMonitor::Highlighted().isEmpty());
  Hover(500, 0);
  EXPECT_EQ(Tooltip(), L"");
}

// The host program, a script resting the cursor on a counted marker: the picture of the view shows
// the tool tip and the whole run drawn wide.
TEST(TooltipHostRun, HoverOnAMarkerShowsInThePictureOfTheView) {
  const takeofftest::HostRun host("tooltip-host-run");
  const std::string& d = host.dir();
  struct Counts {
    int marker = 0, tip = 0;
  };
  auto run = [&](const std::string& name, bool hover) {
    std::ofstream(d + "/" + name + ".scr") << "ARX L Takeoff.arx\n"
                                              "ARX L PointTakeoffProbe.arx\n"
                                              "KTN_PANELPROBE M1021 + 1 2800\n"
                                              "KTN_LG\n0,0\n1000,0\n2000,0\n3000,0\n\n"
                                              "ZOOM\nE\n"
                                              "KTN_SXFS\n"
                                              "KTN_LC\n"
                                           << (hover ? "move 100,0\n" : "move 1500,1500\n");
    int status = 0;
    const std::string out =
        host.RunHost({"-s", d + "/" + name + ".scr", "--png", d + "/" + name + ".png", "--size", "640x360"}, &status);
    EXPECT_EQ(status, 0) << out;
    Counts counts;
    Gdiplus::Bitmap pic(CodePage::FromUtf8(d + "/" + name + ".png").c_str());
    EXPECT_EQ(pic.GetWidth(), 640u) << out;
    for (UINT y = 0; y < pic.GetHeight(); ++y)
      for (UINT x = 0; x < pic.GetWidth(); ++x) {
        Gdiplus::Color c;
        pic.GetPixel(x, y, &c);
        // The markers' layer colour (30, orange) and the tool tip's pale yellow.
        if (c.GetR() > 200 && c.GetG() > 90 && c.GetG() < 170 && c.GetB() < 60) ++counts.marker;
        if (c.GetR() == 255 && c.GetG() == 255 && c.GetB() == 225) ++counts.tip;
      }
    return counts;
  };
  const Counts away = run("away", false), over = run("over", true);
  EXPECT_GT(away.marker, 100);
  EXPECT_EQ(away.tip, 0);
  EXPECT_GT(over.marker, away.marker * 3 / 2) << "the run is drawn wide";
  EXPECT_GT(over.tip, 1000) << "the tool tip's box";
}
