// Control bars docked at the edges of a frame: the frame's layout makes room
// for them and gives the rest to its view; a dialog bar's controls answer the
// mouse and their commands reach the frame.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <vector>

namespace {

constexpr UINT kBarTemplate = 7105, kSideTemplate = 7106;
constexpr int kButton = 1001;

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{
      {{kBarTemplate,
        WS_POPUP | WS_VISIBLE,  // a bar takes its own style, not the template's
        0,
        0,
        0,
        200,
        20,
        L"",
        nullptr,
        9,
        {{L"Button", L"目录", kButton, WS_VISIBLE | BS_PUSHBUTTON, 0, 4, 3, 40, 14}}},
       {kSideTemplate, WS_CHILD, 0, 0, 0, 60, 100, L"", nullptr, 9, {}}},
      {},
      {},
      {},
      {}};
  return r;
}

struct Frame : CFrameWnd {
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.push_back(LOWORD(w));
    return CFrameWnd::OnCommand(w, l);
  }
};

struct Docking : ::testing::Test {
  Frame frame;
  CWnd view;
  void SetUp() override {
    static CWinApp app(L"DockingTests");
    ktn::ui::RegisterModuleResources(AfxGetResourceHandle(), &Templates());
    frame.m_bAutoDelete = false;
    ASSERT_TRUE(frame.Create(nullptr, L"主框架", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 640, 440}));
    ASSERT_TRUE(view.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
    frame.EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    frame.DestroyWindow();
    ktn::ui::UnregisterModuleResources(AfxGetResourceHandle());
  }
  // A window's rectangle in the frame's client.
  CRect In(const CWnd& w) const {
    CRect r;
    w.GetWindowRect(&r);
    frame.ScreenToClient(&r);
    return r;
  }
};

TEST_F(Docking, ADialogBarAtTheTopTakesItsHeightAcrossTheFrameAndTheViewTheRest) {
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(&frame, kBarTemplate, CBRS_TOP | CBRS_GRIPPER, AFX_IDW_DIALOGBAR));
  EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_DIALOGBAR);
  EXPECT_EQ(bar.GetStyle() & (WS_CHILD | WS_POPUP), static_cast<DWORD>(WS_CHILD));
  bar.EnableDocking(CBRS_ALIGN_TOP);
  frame.DockControlBar(&bar);
  EXPECT_EQ(frame.DockedAt(&bar), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));

  CRect client;
  frame.GetClientRect(&client);
  CRect b = In(bar), v = In(view);
  EXPECT_EQ(b.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(b.Width(), client.Width());
  int height = b.Height();
  EXPECT_GT(height, 20);  // the template's height in pixels and the bottom border
  EXPECT_EQ(v, CRect(0, height, client.right, client.bottom));

  // The frame growing: the bar follows its width, the view its size.
  frame.SetWindowPos(nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER);
  frame.GetClientRect(&client);
  EXPECT_EQ(In(bar), CRect(0, 0, client.right, height));
  EXPECT_EQ(In(view), CRect(0, height, client.right, client.bottom));

  // The bar's button answers a click and its command reaches the frame.
  CRect button;
  bar.GetDlgItem(kButton)->GetWindowRect(&button);
  ktn::ui::Click(button.CenterPoint());
  ktn::ui::PumpMessages();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kButton});

  // The gripper is drawn in the bar's frame, left of its controls.
  ktn::ui::snapshot(frame.m_hWnd, "/dev/null");
  CRect barClient;
  bar.GetClientRect(&barClient);
  bar.ClientToScreen(&barClient);
  CRect barWindow;
  bar.GetWindowRect(&barWindow);
  EXPECT_EQ(barClient.left - barWindow.left, 8);
  bool ridge = false;
  for (int x = barWindow.left; x < barClient.left; ++x) {
    POINT p{x, barWindow.top + height / 2};
    bar.ScreenToClient(&p);
    ridge |= ktn::ui::PixelOf(bar.m_hWnd, p.x, p.y) == GetSysColor(COLOR_3DHIGHLIGHT);
  }
  EXPECT_TRUE(ridge);

  // Hidden, it gives its room back.
  bar.ShowWindow(SW_HIDE);
  frame.RecalcLayout();
  EXPECT_EQ(In(view), client);
}

TEST_F(Docking, BarsAtEveryEdgeShareTheFrameInTheOrderOfTheEdges) {
  CDialogBar top, bottom, left, right;
  ASSERT_TRUE(top.Create(&frame, kBarTemplate, CBRS_TOP, 1));
  ASSERT_TRUE(bottom.Create(&frame, kBarTemplate, CBRS_BOTTOM, 2));
  ASSERT_TRUE(left.Create(&frame, kSideTemplate, CBRS_LEFT, 3));
  ASSERT_TRUE(right.Create(&frame, kSideTemplate, CBRS_RIGHT, 4));
  for (CDialogBar* b : {&top, &bottom, &left, &right}) {
    b->EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(b);
  }
  CRect client;
  frame.GetClientRect(&client);
  CRect t = In(top), bo = In(bottom), l = In(left), r = In(right), v = In(view);
  EXPECT_EQ(t.top, 0);
  EXPECT_EQ(bo.bottom, client.bottom);
  EXPECT_EQ(t.Width(), client.Width());
  EXPECT_EQ(bo.Width(), client.Width());
  // the sides lie between the top and bottom bars
  EXPECT_EQ(l, CRect(0, t.bottom, l.Width(), bo.top));
  EXPECT_EQ(r, CRect(client.right - r.Width(), t.bottom, client.right, bo.top));
  EXPECT_EQ(v, CRect(l.right, t.bottom, r.left, bo.top));

  // A bar may only be docked where both it and the frame allow.
  CDialogBar onlyTop;
  ASSERT_TRUE(onlyTop.Create(&frame, kBarTemplate, CBRS_TOP, 5));
  onlyTop.EnableDocking(CBRS_ALIGN_TOP);
  frame.DockControlBar(&onlyTop, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(frame.DockedAt(&onlyTop), 0u);
  frame.EnableDocking(CBRS_ALIGN_BOTTOM);
  frame.DockControlBar(&onlyTop);
  EXPECT_EQ(frame.DockedAt(&onlyTop), 0u);
  // A template that does not exist makes no bar.
  CDialogBar missing;
  EXPECT_FALSE(missing.Create(&frame, 9999, CBRS_TOP, 6));
}

}  // namespace

namespace {

// The message pane: the frame keeps what an application put there and shows it in its status
// bar, and gives the pane back to its own texts on an empty or null text.
TEST_F(Docking, TheMessageTextGoesToTheStatusBarAndAnEmptyTextGivesThePaneBack) {
  frame.SetMessageText(L"画墙");
  EXPECT_EQ(frame.GetMessageText(), L"画墙");
  CWnd status;
  ASSERT_TRUE(status.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_STATUS_BAR));
  frame.SetMessageText(L"外墙");
  CString text;
  status.GetWindowText(text);
  EXPECT_EQ(text, L"外墙");
  frame.SetMessageText(nullptr);
  EXPECT_EQ(frame.GetMessageText(), L"");
  status.GetWindowText(text);
  EXPECT_EQ(text, L"");
}

}  // namespace
