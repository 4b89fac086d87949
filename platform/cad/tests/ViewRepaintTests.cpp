// The drawing view asks to be painted again when what it shows over the drawing changes: an
// entity lit or put out, the temporary graphics and tool tip of the input-point monitors.
#include <ui/WinUser.h>

#include <string>

#include "CadHostFixture.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbLine.h"
#include "cad/AcEd.h"
#include "cad/AcGi.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
// Draws a cross at the cursor and gives a tool tip, each when told to.
struct Drawer : AcEdInputPointMonitor {
  bool draw = false;
  std::wstring tip;
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult& out) override {
    if (draw) {
      AcGePoint3d pts[2] = {in.computedPoint() + AcGeVector3d(-1, 0, 0), in.computedPoint() + AcGeVector3d(1, 0, 0)};
      in.drawContext()->geometry().polyline(2, pts);
    }
    if (!tip.empty()) out.setAdditionalTooltipString(tip.c_str());
    return Acad::eOk;
  }
};

// Whether the window waits to be painted; it is then taken for painted.
bool waitsForPaint(HWND view) {
  bool waits = GetUpdateRect(view, nullptr, FALSE) != FALSE;
  ValidateRect(view, nullptr);
  return waits;
}
}  // namespace

TEST_F(CadHostTest, TheViewIsPaintedAgainWhenAHighlightChangesAndOnlyThen) {
  HWND view = adsw_acadDocWnd();
  ASSERT_TRUE(IsWindow(view));
  AcDbObjectId id = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  auto* line = AcDbEntity::cast(id.stub()->object);
  ASSERT_NE(line, nullptr);
  waitsForPaint(view);

  // each step: the change, and whether the view has something new to show
  const struct {
    const char* what;
    bool on;
    bool repaint;
  } steps[] = {{"lit", true, true}, {"lit again", true, false}, {"put out", false, true}, {"out again", false, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Acad::eOk, s.on ? line->highlight() : line->unhighlight());
    EXPECT_EQ(s.repaint, waitsForPaint(view));
  }

  // an entity of another drawing is another view's
  AcApDocument* first = curDoc();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  HWND other = adsw_acadDocWnd();
  ASSERT_NE(other, view);
  waitsForPaint(other);
  line->highlight();
  EXPECT_TRUE(waitsForPaint(view));
  EXPECT_FALSE(waitsForPaint(other));
  line->unhighlight();
  acDocManager->setCurDocument(first);
}

TEST_F(CadHostTest, TheViewIsPaintedAgainWhenTheMonitorsShowSomethingElse) {
  HWND view = adsw_acadDocWnd();
  ASSERT_TRUE(IsWindow(view));
  AcEdInputPointManager* m = curDoc()->inputPointManager();
  Drawer drawer;
  ASSERT_EQ(Acad::eOk, m->addPointMonitor(&drawer));
  waitsForPaint(view);
  const AcGePoint3d at(5, 5, 0);

  const struct {
    const char* what;
    bool draw;
    const wchar_t* tip;
    bool repaint;
  } steps[] = {
      {"nothing shown before or now", false, L"", false},
      {"graphics drawn", true, L"", true},
      {"graphics drawn again at the cursor", true, L"", true},
      {"graphics gone", false, L"", true},
      {"a tool tip alone", false, L"提示", true},
      {"the tool tip gone", false, L"", true},
      {"still nothing", false, L"", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    drawer.draw = s.draw;
    drawer.tip = s.tip;
    m->cursorMoved(at, at);
    EXPECT_EQ(s.repaint, waitsForPaint(view));
  }
  m->removePointMonitor(&drawer);

  // painted once however often it is asked before the window system comes to paint
  drawer.draw = true;
  m->addPointMonitor(&drawer);
  for (int i = 0; i < 3; ++i) m->cursorMoved(at, at);
  int paints = 0;
  MSG msg;
  while (PeekMessageW(&msg, view, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    ++paints;
    DispatchMessageW(&msg);
    ASSERT_LT(paints, 10);
  }
  EXPECT_EQ(1, paints);
  m->removePointMonitor(&drawer);
}
