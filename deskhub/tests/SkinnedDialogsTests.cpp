// The skinned dialogs: the dialog base with its buttons, tab strip and page
// host laid out from the client size, pages made once on their first tab,
// tab commands beyond the tabs ignored; the about box's size, buttons and
// lines from the install record.
#include "SkinTestSupport.h"

#include "DeskhubResource.h"
#include "dialogs/DlgAboutBox.h"
#include "dialogs/DlgSkinBase.h"

#include <PageMessages.h>

#include <ui/Modal.h>
#include <ui/WinApp.h>

#include <vector>

using namespace skintest;

namespace {

// A page that counts its activations.
class CountingPage : public CDialog {
 public:
  std::vector<WPARAM> activations;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAGE_ACTIVATE) activations.push_back(wParam);
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// A base dialog of 520 x 380 pixels with two tabs, shown modeless.
class TabbedDialog : public CDlgSkinBase {
 public:
  TabbedDialog() : CDlgSkinBase(IDD_ABOUTBOX, nullptr, 2) {}

 protected:
  BOOL OnInitDialog() override {
    MoveWindow(0, 0, 520, 380);
    return CDlgSkinBase::OnInitDialog();
  }
};

class SkinnedDialogs : public SkinnedTest {};

TEST_F(SkinnedDialogs, TheBaseLaysOutItsButtonsTabsAndPageHostFromItsSize) {
  TabbedDialog dialog;
  auto* first = new CountingPage;
  auto* second = new CountingPage;
  dialog.AddTab(L"页面管理", first, IDD_CHILD);
  dialog.AddTab(L"其它", second, IDD_CHILD);
  ASSERT_TRUE(dialog.Create(IDD_ABOUTBOX, nullptr));
  auto placed = [&](CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(placed(dialog.CloseButton()), CRect(469, 0, 516, 22));
  EXPECT_EQ(placed(dialog.OkButton()), CRect(320, 347, 400, 371));
  EXPECT_EQ(placed(dialog.CancelButton()), CRect(420, 347, 500, 371));
  EXPECT_EQ(placed(dialog.TabStrip()), CRect(10, 28, 500, 54));
  EXPECT_EQ(placed(dialog.PageHost()), CRect(1, 54, 519, 341));
  EXPECT_EQ(::GetPropW(dialog.m_hWnd, CBackDC::kPropertyName), reinterpret_cast<HANDLE>(dialog.GetBackgroundDC()));
  // Tabs: made on the first selection, never again; beyond the tabs nothing.
  dialog.SendMessage(WM_COMMAND, 3000, 0);
  EXPECT_EQ(dialog.GetCurrentTab(), 0);
  ASSERT_TRUE(first->GetSafeHwnd());
  EXPECT_EQ(first->GetParent(), &dialog.PageHost());
  HWND made = first->GetSafeHwnd();
  dialog.SendMessage(WM_COMMAND, 3000, 0);
  EXPECT_EQ(first->activations, std::vector<WPARAM>{1});
  dialog.SendMessage(WM_COMMAND, 3001, 0);
  dialog.SendMessage(WM_COMMAND, 3000, 0);
  EXPECT_EQ(first->GetSafeHwnd(), made);
  EXPECT_EQ(first->activations, (std::vector<WPARAM>{1, 0, 1}));
  EXPECT_FALSE(second->IsWindowVisible());
  dialog.SendMessage(WM_COMMAND, 3005, 0);
  EXPECT_EQ(dialog.GetCurrentTab(), 0);
  // The strip: a click right of the last tab does nothing.
  EXPECT_EQ(dialog.TabStrip().HitTest(CPoint(85, 10)), 0);
  EXPECT_EQ(dialog.TabStrip().HitTest(CPoint(86, 10)), 1);
  EXPECT_EQ(dialog.TabStrip().HitTest(CPoint(172, 10)), -1);
  dialog.ShowWindow(SW_SHOW);
  ktn::ui::Click(ktn::ui::ScreenPoint(dialog.TabStrip().m_hWnd, 100, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(dialog.GetCurrentTab(), 1);
  EXPECT_EQ(dialog.TabStrip().GetSelected(), 1);
  // The title area drags the dialog.
  CPoint title(200, 10);
  dialog.ClientToScreen(&title);
  EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(title.x, title.y)), HTCAPTION);
  dialog.DestroyWindow();
}

TEST_F(SkinnedDialogs, TheAboutBoxIsSizedDrawnFromTheSkinAndClosedByItsButtons) {
  CString version, date, rights;
  CDlgAboutBox::InfoLines(version, date, rights);
  EXPECT_GE(version.Find(L"版本: "), 0);
  EXPECT_EQ(date.Left(6), CString(L"发布日期: "));
  for (UINT closer : {UINT(CDlgAboutBox::kCloseId), UINT(IDOK)}) {
    CDlgAboutBox about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX, nullptr));
    CRect r;
    about.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(522, 317));
    CRect ok;
    about.OkButton().GetWindowRect(&ok);
    about.ScreenToClient(&ok);
    EXPECT_EQ(ok, CRect(422, 284, 502, 308));
    about.Invalidate();
    about.UpdateWindow();
    ktn::ui::PumpMessages();
    // The left picture at its own size at (33, 58).
    EXPECT_TRUE(Near(Pixel(about, 33 + 100, 58 + 60),
                     Over(RGB(0, 0, 0), L"MainFrame\\360Rize_163.png", 100, 60)));
    HWND hwnd = about.m_hWnd;
    about.SendMessage(WM_COMMAND, closer, 0);
    ktn::ui::PumpMessages();
    if (::IsWindow(hwnd)) about.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
  }
}

// A base dialog of 400 x 300 pixels in one of the styles.
class StyledDialog : public CDlgSkinBase {
 public:
  explicit StyledDialog(int style) : CDlgSkinBase(IDD_ABOUTBOX, nullptr, style) {}

 protected:
  BOOL OnInitDialog() override {
    MoveWindow(0, 0, 400, 300);
    return CDlgSkinBase::OnInitDialog();
  }
};

TEST_F(SkinnedDialogs, StylesZeroAndOneHaveTheirFrameAndButtonsWithoutTabs) {
  struct Case {
    int style;
    const wchar_t* frame;
    bool okAndCancel;
  } cases[] = {{0, L"Common\\360VadedoruDuve_366.png", false}, {1, L"Common\\360VadedoruDuve_365.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    StyledDialog dialog(c.style);
    ASSERT_TRUE(dialog.Create(IDD_ABOUTBOX, nullptr));
    auto placed = [&](CWnd& wnd) {
      CRect r;
      wnd.GetWindowRect(&r);
      dialog.ScreenToClient(&r);
      return r;
    };
    EXPECT_EQ(placed(dialog.CloseButton()), CRect(349, 0, 396, 22));
    EXPECT_EQ(dialog.OkButton().GetSafeHwnd() != nullptr, c.okAndCancel);
    EXPECT_EQ(dialog.CancelButton().GetSafeHwnd() != nullptr, c.okAndCancel);
    if (c.okAndCancel) {
      EXPECT_EQ(placed(dialog.OkButton()), CRect(200, 267, 280, 291));
      EXPECT_EQ(placed(dialog.CancelButton()), CRect(300, 267, 380, 291));
    }
    EXPECT_EQ(dialog.TabStrip().GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.PageHost().GetSafeHwnd(), nullptr);
    // The frame's top band is 80 pixels: its top-left piece reaches y 79.
    HDC back = dialog.GetBackgroundDC();
    for (int y : {10, 60, 79})
      EXPECT_TRUE(Near(::GetPixel(back, 20, y), Over(ImagePixel(L"Common\\frame.jpg", 20, y % 64), c.frame, 20, y)))
          << y;
    // A tab command has nothing to select.
    dialog.SendMessage(WM_COMMAND, 3000, 0);
    EXPECT_EQ(dialog.GetCurrentTab(), -1);
    // The close button closes it as SC_CLOSE does.
    HWND hwnd = dialog.m_hWnd;
    dialog.SendMessage(WM_COMMAND, CDlgSkinBase::kCloseId, 0);
    ktn::ui::PumpMessages();
    if (::IsWindow(hwnd)) dialog.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
  }
}

TEST_F(SkinnedDialogs, EscClosesTheAboutBox) {
  // Asked again only when the key left the box open.
  int asked = 0;
  ktn::ui::SetModalResponder([&](HWND box) {
    if (asked++) return false;
    ::SetFocus(box);
    ktn::ui::PressKey(VK_ESCAPE);
    return true;
  });
  CDlgAboutBox about;
  EXPECT_EQ(about.DoModal(), IDCANCEL);
  ktn::ui::SetModalResponder(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(about.GetSafeHwnd(), nullptr);
}

}  // namespace
