// The take-off's windows on a display of the test's own, driven by xdotool as a person would:
// after each click and key, what the screen shows of a window is what the window system paints
// of it headless (its snapshot), children and all.
#include "TakeoffFixture.h"

#include <filesystem>
#include <fstream>

#include <ui/Afxwin.h>
#include <ui/Presenter.h>
#include <ui/Snapshot.h>
#include <ui/WinHelp.h>
#include <web/Browser.h>

#include "AskBarDlg.h"
#include "AskBarHtmlView.h"
#include "CompCheckDlg.h"
#include "FakeBrowser.h"
#include "PickupQuantityDlg.h"
#include "TakeoffCommands.h"
#include "TakeoffResource.h"
#include "XDisplayServer.h"

namespace {

using ktn::testing::XDisplayServer;

class TakeoffDisplayTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    if (HasFatalFailure()) return;
    if (!x.Start()) GTEST_SKIP() << x.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(x.Name().c_str(), &error)) << error;
    CCompCheckDlg::ResetSession();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    shots = std::string(KTN_BINARY_DIR) + "/test-output/takeoff/display/" + info->name();
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
  }
  void TearDown() override {
    CCompCheckDlg::DestroyInstance();
    CPickupQuantityDlg::DestroyPanel();
    ktn::ui::StopDisplayPresenter();
    x.Stop();
    TakeoffTest::TearDown();
  }
  // Runs the windows a while, the display in step.
  static void Settle(int ms = 400) {
    ktn::testing::RunDisplayUntil([] { return false; }, ms);
  }
  // The display window of a top-level window once it shows.
  unsigned long Shown(HWND top) {
    unsigned long xid = 0;
    EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
      xid = ktn::ui::DisplayWindowOf(top);
      return xid && x.Viewable(xid);
    }));
    Settle();
    return xid;
  }
  // Where a point of the window system's screen lies on the display.
  POINT OnDisplay(HWND top, POINT screen) {
    RECT shown = x.WindowArea(ktn::ui::DisplayWindowOf(top));
    RECT area = ktn::ui::DisplayedArea(top);
    return POINT{screen.x - area.left + shown.left, screen.y - area.top + shown.top};
  }
  void ClickAt(HWND top, POINT screen) {
    POINT p = OnDisplay(top, screen);
    EXPECT_EQ(0, x.Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"));
  }
  // The screen's picture of the window against its headless snapshot (the frame the window
  // manager draws left out); both kept under the step's name.
  // The pixels where the screen and the headless snapshot differ; on a busy
  // machine the display may show the last change late, so they are compared
  // again for up to three seconds until they agree.
  long Differs(HWND top, const std::string& step) {
    long n = -1;
    for (int tries = 0; tries < 8 && n != 0; ++tries) n = DiffersNow(top, step);
    return n;
  }
  long DiffersNow(HWND top, const std::string& step) {
    Settle();
    unsigned long xid = ktn::ui::DisplayWindowOf(top);
    cairo_surface_t* screen = x.Screenshot(x.WindowArea(xid));
    const std::string file = shots + "/" + step;
    if (screen) cairo_surface_write_to_png(screen, (file + "-display.png").c_str());
    EXPECT_TRUE(ktn::ui::snapshot(top, (file + "-snapshot.png").c_str()));
    RECT window{}, area = ktn::ui::DisplayedArea(top);
    GetWindowRect(top, &window);
    cairo_surface_t* painted =
        ktn::testing::CropPng((file + "-snapshot.png").c_str(), area.left - window.left, area.top - window.top,
                              area.right - area.left, area.bottom - area.top);
    long n = ktn::testing::DifferentPixels(painted, screen, 8, (file + "-diff.png").c_str());
    for (cairo_surface_t* s : {screen, painted})
      if (s) cairo_surface_destroy(s);
    return n;
  }
  // A point of a window (screen units) where it answers a hit test with `hit`.
  static POINT PointHitting(HWND h, LRESULT hit) {
    RECT r;
    GetWindowRect(h, &r);
    for (int y = r.top; y < r.bottom; ++y)
      for (int px = r.left; px < r.right; ++px)
        if (SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(px, y)) == hit) return POINT{px + 2, y + 2};
    ADD_FAILURE() << "nothing answers " << hit;
    return POINT{r.left, r.top};
  }
  XDisplayServer x;
  std::string shots;
};

TEST_F(TakeoffDisplayTest, TheCheckWindowShowsItsControlsAfterEachClickAndKeyInItsTree) {
  ASSERT_TRUE(write(addLine(0, 0, 100, 0), KTN::CompTypePoint, L"框架柱KZ1 500*500", 3, 2, 1));
  ASSERT_TRUE(write(addLine(0, 1000, 3500, 1000), KTN::CompTypeLine, L"外墙240", 3500, 1, 2));
  ASSERT_TRUE(write(addLine(0, 4000, 100, 4000), KTN::CompTypeArea, L"现浇板B120", 12.5, 1, 5));
  TakeoffCommands::CheckComponents();
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  ASSERT_TRUE(dlg);
  HWND top = dlg->GetSafeHwnd();
  ASSERT_TRUE(Shown(top));
  EXPECT_EQ(0, Differs(top, "0-open"));

  CTreeCtrl& tree = dlg->TypeTree();
  HTREEITEM lines = tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()));
  ASSERT_TRUE(lines);
  CRect item;
  *reinterpret_cast<HTREEITEM*>(static_cast<RECT*>(&item)) = lines;
  ASSERT_TRUE(tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&item))));
  tree.ClientToScreen(&item);
  ClickAt(top, item.CenterPoint());
  EXPECT_EQ(0, Differs(top, "1-click")) << shots;
  EXPECT_EQ(lines, tree.GetSelectedItem());

  EXPECT_EQ(0, x.Xdotool("key Down"));
  EXPECT_EQ(0, Differs(top, "2-down")) << shots;
  EXPECT_EQ(tree.GetNextSiblingItem(lines), tree.GetSelectedItem());
  EXPECT_EQ(0, x.Xdotool("key Up Up"));
  EXPECT_EQ(0, Differs(top, "3-up")) << shots;

  // the unit's radio button, as the person sees it
  CRect mm;
  dlg->GetDlgItem(CCompCheckDlg::IDC_UNIT_MM)->GetWindowRect(&mm);
  ClickAt(top, mm.CenterPoint());
  EXPECT_EQ(0, Differs(top, "4-unit")) << shots;
  EXPECT_TRUE(dlg->IsDlgButtonChecked(CCompCheckDlg::IDC_UNIT_MM));
}

TEST_F(TakeoffDisplayTest, TheAssistantPanelShowsItsControlsAfterClicksAndTyping) {
  CPickupQuantityDlg* panel = CPickupQuantityDlg::GetPanel();
  ASSERT_TRUE(panel);
  panel->ShowWindow(SW_SHOW);
  HWND top = panel->GetSafeHwnd();
  ASSERT_TRUE(Shown(top));
  EXPECT_EQ(0, Differs(top, "0-open"));
  CRect formula;
  panel->GetDlgItem(IDC_ED_FORMULA)->GetWindowRect(&formula);
  ClickAt(top, formula.CenterPoint());
  EXPECT_EQ(0, x.Xdotool("type --delay 10 12+3"));
  EXPECT_EQ(0, Differs(top, "1-formula")) << shots;
  CString typed;
  panel->GetDlgItemText(IDC_ED_FORMULA, typed);
  EXPECT_EQ(L"12+3", typed.str());
  CRect clear;
  panel->GetDlgItem(IDC_BTN_CLEAR)->GetWindowRect(&clear);
  ClickAt(top, clear.CenterPoint());
  EXPECT_EQ(0, Differs(top, "2-clear")) << shots;
}

// A double click on a data row shrinks the window to its "返回" button on the display too (its
// smallest tracking size does not hold the program's own size), and the button brings it back.
TEST_F(TakeoffDisplayTest, TheCheckWindowShrinksToItsBackButtonOnTheDisplay) {
  ASSERT_TRUE(write(addLine(0, 1000, 3500, 1000), KTN::CompTypeLine, L"外墙240", 3500, 1, 2));
  TakeoffCommands::CheckComponents();
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  ASSERT_TRUE(dlg);
  HWND top = dlg->GetSafeHwnd();
  unsigned long xid = Shown(top);
  ASSERT_TRUE(xid);
  CTreeCtrl& tree = dlg->TypeTree();
  ASSERT_TRUE(tree.SelectItem(tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()))));
  Settle();
  const RECT full = x.WindowArea(xid);
  CRect cell;
  ASSERT_EQ(UG_SUCCESS, dlg->DataGrid().GetCellRect(1, 0, &cell));
  CPoint at = cell.CenterPoint();
  dlg->DataGrid().ClientToScreen(&at);
  POINT p = OnDisplay(top, at);
  EXPECT_EQ(0, x.Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat 2 1"));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return dlg->IsShrunk(); }, 3000));
  const RECT small = ktn::ui::DisplayedArea(top);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil(
      [&] {
        RECT shown = x.WindowArea(xid);
        return shown.right - shown.left == small.right - small.left &&
               shown.bottom - shown.top == small.bottom - small.top;
      },
      3000))
      << "the display window is as small as the window";
  EXPECT_EQ(0, Differs(top, "shrunk")) << shots;
  CRect back;
  dlg->GetDlgItem(CCompCheckDlg::IDC_BACK)->GetWindowRect(&back);
  ClickAt(top, back.CenterPoint());
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return !dlg->IsShrunk(); }, 3000));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil(
      [&] {
        RECT shown = x.WindowArea(xid);
        return shown.right - shown.left == full.right - full.left && shown.bottom - shown.top == full.bottom - full.top;
      },
      3000));
  EXPECT_EQ(0, Differs(top, "restored")) << shots;
}

// Tab in the panel moves the focus on the display too, the name and formula untouched; its own
// caption (it has a help button) is on the screen as the window system paints it, without the
// manager's decorations, and its help button opens the question window.
TEST_F(TakeoffDisplayTest, TheAssistantPanelsTabMovesTheFocusAndItsHelpButtonOpensTheQuestionWindow) {
  using ktn::web::testing::FakeBrowser;
  const wchar_t* const kHome = L"http://ask.suite.test/ask.html";
  {
    std::ofstream ini(root + "/sys/ProductReg.ini", std::ios::binary);
    ini << "[AskBar]\r\nWebSite=http://ask.suite.test/\r\n";
  }
  ASSERT_STREQ(CAskBarHtmlView::GetAskHomeURL(), kHome);
  ktn::web::SetBrowserMaker([&] {
    auto made = std::make_unique<FakeBrowser>();
    made->ServePage(kHome, [](ktn::web::testing::FakeDocument& d) { d.Title(L"问吧"); });
    return std::unique_ptr<ktn::web::Browser>(std::move(made));
  });
  CAskBarDlg::DestroyAskBarDlg();
  struct Restore {
    ~Restore() {
      CAskBarDlg::DestroyAskBarDlg();
      ktn::web::SetBrowserMaker(nullptr);
    }
  } restore;

  CPickupQuantityDlg* panel = CPickupQuantityDlg::GetPanel();
  ASSERT_TRUE(panel);
  panel->SetDlgItemText(IDC_CB_COMP_NAME, L"外墙240");
  panel->ShowWindow(SW_SHOW);
  HWND top = panel->GetSafeHwnd();
  const unsigned long xid = Shown(top);
  ASSERT_TRUE(xid);
  EXPECT_EQ(x.Property(xid, "_MOTIF_WM_HINTS"), (std::vector<unsigned long>{2, 0, 0, 0, 0}))
      << "no decorations: the panel draws its own caption";
  EXPECT_EQ(0, Differs(top, "0-open")) << shots;

  CWnd* name = panel->GetDlgItem(IDC_CB_COMP_NAME);
  CRect box;
  name->GetWindowRect(&box);
  ClickAt(top, CPoint(box.left + 10, box.CenterPoint().y));
  const auto inName = [&] {
    HWND f = ::GetFocus();
    return f && (f == name->GetSafeHwnd() || ::GetParent(f) == name->GetSafeHwnd());
  };
  ASSERT_TRUE(ktn::testing::RunDisplayUntil(inName, 3000));
  EXPECT_EQ(0, Differs(top, "1-name")) << shots;
  EXPECT_EQ(0, x.Xdotool("key Tab"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !inName(); }, 3000)) << "Tab moves the focus on";
  CString text;
  panel->GetDlgItemText(IDC_CB_COMP_NAME, text);
  EXPECT_EQ(L"外墙240", text.str()) << "no tab typed into the name";
  // (the panel's size grip overlaps the name box's button; the box, painted again as its focus
  // leaves, covers a corner of the grip that the snapshot paints over it)
  EXPECT_LE(Differs(top, "2-tab"), 40) << shots;

  ClickAt(top, PointHitting(top, HTHELP));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return panel->GetHelpRequestCount() == 1; }, 3000));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([] { return CAskBarDlg::IsAskBarDlgCreated(); }, 3000));
  HWND ask = CAskBarDlg::GetAskBarDlg()->GetSafeHwnd();
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    unsigned long shown = ktn::ui::DisplayWindowOf(ask);
    return shown && x.Viewable(shown);
  })) << "the question window shows on the display";
}

// In the check window Tab moves from the tree to the grids and to the unit's radio button, whose
// focus mark the screen shows; the arrows move the detail list.
TEST_F(TakeoffDisplayTest, TheCheckWindowsTabMarksTheFocusAndTheArrowsMoveTheDetailList) {
  ASSERT_TRUE(write(addLine(0, 1000, 3500, 1000), KTN::CompTypeLine, L"外墙240", 3500, 1, 2));
  ASSERT_TRUE(write(addLine(0, 2000, 1200, 2000), KTN::CompTypeLine, L"外墙240", -1200, 1, 3));
  TakeoffCommands::CheckComponents();
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  ASSERT_TRUE(dlg);
  HWND top = dlg->GetSafeHwnd();
  ASSERT_TRUE(Shown(top));
  CTreeCtrl& tree = dlg->TypeTree();
  ASSERT_TRUE(tree.SelectItem(tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()))));
  Settle();
  CRect cell;
  ASSERT_EQ(UG_SUCCESS, dlg->DetailGrid().GetCellRect(1, 0, &cell));
  dlg->DetailGrid().ClientToScreen(&cell);
  ClickAt(top, cell.CenterPoint());
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return ::GetFocus() == dlg->DetailGrid().GetSafeHwnd(); }, 3000));
  ASSERT_EQ(2, dlg->DetailGrid().GetNumberRows());
  EXPECT_EQ(0, x.Xdotool("key Down"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return dlg->DetailGrid().GetCurrentRow() == 1; }, 3000));
  EXPECT_EQ(0, Differs(top, "1-down")) << shots;

  EXPECT_EQ(0, x.Xdotool("key Tab"));
  CWnd* metre = dlg->GetDlgItem(CCompCheckDlg::IDC_UNIT_M);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return ::GetFocus() == metre->GetSafeHwnd(); }, 3000));
  EXPECT_EQ(0, Differs(top, "2-tab")) << shots;
  // the mark on the screen: the radio button's text is framed where it was not
  ASSERT_TRUE(ktn::ui::snapshot(top, (shots + "/2-focused.png").c_str()));
  CRect r;
  metre->GetClientRect(&r);
  // (the mark's left edge just right of the well, down the whole text)
  int marked = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int px = 15; px <= 17; ++px)
      marked += ktn::ui::PixelOf(metre->GetSafeHwnd(), px, y) != GetSysColor(COLOR_3DFACE);
  EXPECT_GT(marked, 3) << "the focus mark around the text";
}

}  // namespace
