// The floating window: a layered picture of the skin's icon at the top right
// of the screen, seen through where the icon is transparent, dragged by the
// mouse, redrawn in a new skin, and asking the main window to show or hide on
// a double click.
#include "SkinTestSupport.h"

#include "frame/DlgFloat.h"

#include <PageMessages.h>

#include <ui/WinApp.h>

#include <vector>

using namespace skintest;

namespace {

class CommandRecorder : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

class FloatingWindow : public SkinnedTest {
 protected:
  void SetUp() override {
    SkinnedTest::SetUp();
    floating = CDlgFloat::GetInstance();
    ASSERT_TRUE(floating->CreateFloat());
    hwnd = floating->GetSafeHwnd();
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    EXPECT_FALSE(CDlgFloat::Exists());  // the window took its object along
    SkinnedTest::TearDown();
  }
  COLORREF ScreenAt(int x, int y) {
    CRect r;
    ::GetWindowRect(hwnd, &r);
    return ktn::ui::ScreenPixel(POINT{r.left + x, r.top + y});
  }

  CDlgFloat* floating = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(FloatingWindow, ItFloatsTopRightInTheIconsShapeAndRedrawsInANewSkin) {
  CRect r;
  ::GetWindowRect(hwnd, &r);
  SkinImagePtr icon = Skin()->GetImage(CDlgFloat::kImage);
  EXPECT_EQ(r, CRect(CPoint(::GetSystemMetrics(SM_CXSCREEN) - 100, 100),
                     CSize(static_cast<int>(icon->GetWidth()), static_cast<int>(icon->GetHeight()))));
  LONG_PTR ex = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  int cx = static_cast<int>(icon->GetWidth()) / 2, cy = static_cast<int>(icon->GetHeight()) / 2;
  // The corner is transparent: the desktop shows through.
  COLORREF desktop = ktn::ui::ScreenPixel(POINT{r.left - 5, r.top - 5});
  EXPECT_EQ(ScreenAt(0, 0), desktop);
  for (const wchar_t* skin : {L"default", L"lake"}) {
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    ::SendMessageW(hwnd, WM_SKIN_CHANGED, 0, 0);
    EXPECT_TRUE(Near(ScreenAt(cx, cy + 12), Over(desktop, CDlgFloat::kImage, cx, cy + 12))) << "skin";
  }
}

TEST_F(FloatingWindow, ItIsDraggedByTheMouseAndADoubleClickAsksTheMainWindow) {
  CWinApp app(L"deskhub");
  CommandRecorder main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, L"主窗口", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  app.m_pMainWnd = &main;
  CRect before;
  ::GetWindowRect(hwnd, &before);
  ktn::ui::MouseDown(ktn::ui::ScreenPoint(hwnd, 24, 24));
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(hwnd, 0, 44));
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(hwnd, -176, 74));
  ktn::ui::MouseUp(ktn::ui::ScreenPoint(hwnd, -176, 74));
  ktn::ui::PumpMessages();
  CRect after;
  ::GetWindowRect(hwnd, &after);
  EXPECT_EQ(after.TopLeft(), CPoint(before.left - 200, before.top + 50));
  ::SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(24, 24));
  EXPECT_EQ(main.commands, std::vector<UINT>{CDlgFloat::kShowHideCommand});
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

}  // namespace
