/*
 * Tests CButtonST through real windows. Icons come from bitmap files registered as module
 * resources. The clock is switched to manual so tooltip delays can be stepped forward, and the
 * results are read back as pixel colours after a forced repaint. Each fixture test gets a new
 * popup parent and a push button created in SetUp. The last test builds its own windows to check
 * subclassing.
 */
#include "ButtonST.h"

#include <ui/Afxwin.h>
#include <ui/BitmapFile.h>
#include <ui/Input.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only a key for RegisterModuleResources, which TearDown unregisters again.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x4600);
const int kRedIcon = 301;
const int kBlueIcon = 302;
const UINT kButtonId = 77;

// A 16 x 16 bitmap file of one colour.
std::vector<unsigned char> SolidBitmapFile(unsigned char r, unsigned char g, unsigned char b) {
  return ktn::ui::BitmapFileBytes(16, 16, [&](int, int) { return RGB(r, g, b); });
}

// Writes down the clicks it hears of.
class ButtonParent : public CWnd {
 public:
  int clicks = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) ++clicks;
    return TRUE;
  }
};

class ButtonSTTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the bytes outlive every test, because the resource entries keep only pointers
    // into them.
    static const std::vector<unsigned char> red = SolidBitmapFile(255, 0, 0);
    static const std::vector<unsigned char> blue = SolidBitmapFile(0, 0, 255);
    static ktn::ui::ModuleResources resources;
    resources.icons = {{kRedIcon, red.data(), red.size()}, {kBlueIcon, blue.data(), blue.size()}};
    ktn::ui::RegisterModuleResources(kModule, &resources);
    // With the clock on manual, tooltip delays pass only through clock Advance calls.
    ktn::clock::SetManual(true);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"按钮", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    ASSERT_TRUE(button.Create(L"", WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 80, 50), &parent, kButtonId));
    // Lets the creation and first paint messages settle before any pixel is read.
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    button.DestroyWindow();
    parent.DestroyWindow();
    ktn::clock::SetManual(false);
    ktn::ui::UnregisterModuleResources(kModule);
  }
  // Invalidates and pumps first, so the colour reflects state changed since the last paint.
  COLORREF Pixel(int x, int y) {
    button.Invalidate();
    ktn::ui::PumpMessages();
    return ktn::ui::PixelOf(button, x, y);
  }
  void Move(CPoint screen) {
    ktn::ui::MouseMove(screen);
    ktn::ui::PumpMessages();
  }
  HWND VisibleTip() {
    // Walks the top-level windows in z-order and returns the first visible tooltip window, or null
    // when there is none.
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
      wchar_t cls[32];
      ::GetClassNameW(h, cls, 32);
      if (CString(cls) == TOOLTIPS_CLASS && ::IsWindowVisible(h)) return h;
    }
    return nullptr;
  }
  ButtonParent parent;
  CButtonST button;
};

TEST_F(ButtonSTTest, TheIconIsDrawnInTheMiddleAndAFlatButtonShowsItsFrameOnlyUnderTheMouse) {
  // The low four bits hold the button type, so the BS_PUSHBUTTON given at creation has been
  // replaced by owner-draw.
  EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), button.GetButtonStyle() & 0xF);
  EXPECT_TRUE(button.GetFlat()) << "flat until told otherwise";
  ASSERT_EQ(static_cast<DWORD>(BTNST_OK), button.SetIcon(kRedIcon, 0));
  ASSERT_NE(nullptr, button.GetIcon());
  // The button is 60 x 30, so (30,15) is its centre and the 16 x 16 icon covers x 22..37. That
  // puts (3,15) outside the icon.
  EXPECT_EQ(RGB(255, 0, 0), Pixel(30, 15));
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), Pixel(0, 0)) << "flat: no frame";
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), Pixel(3, 15)) << "the icon keeps to the middle";

  CRect r;
  button.GetWindowRect(&r);
  Move(r.CenterPoint());
  EXPECT_TRUE(button.IsMouseOver());
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(0, 0));
  Move(CPoint(r.right + 40, r.bottom + 40));
  EXPECT_FALSE(button.IsMouseOver());
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), Pixel(0, 0));

  button.SetFlat(FALSE);
  EXPECT_FALSE(button.GetFlat());
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(0, 0));
  // (59,29) is the bottom-right client pixel of the 60 x 30 button, where the raised frame draws
  // its dark shadow.
  EXPECT_EQ(::GetSysColor(COLOR_3DDKSHADOW), Pixel(59, 29));

  // The icon for the mouse away, and a click reaching the parent.
  ASSERT_EQ(static_cast<DWORD>(BTNST_OK), button.SetIcon(kRedIcon, kBlueIcon));
  // The cursor is still far outside from the last move, so the second icon, the blue one, is
  // drawn.
  EXPECT_EQ(RGB(0, 0, 255), Pixel(30, 15));
  ktn::ui::Click(r.CenterPoint());
  ktn::ui::PumpMessages();
  EXPECT_EQ(1, parent.clicks);
  // The click left the cursor on the centre, so the first icon, the red one, is drawn again.
  EXPECT_EQ(RGB(255, 0, 0), Pixel(31, 16)) << "under the mouse";
}

TEST_F(ButtonSTTest, AMissingIconIsRefused) {
  EXPECT_EQ(static_cast<DWORD>(BTNST_INVALIDRESOURCE), button.SetIcon(999));
  EXPECT_EQ(nullptr, button.GetIcon());
  // One bad id spoils the pair, so even the valid red icon is not kept.
  EXPECT_EQ(static_cast<DWORD>(BTNST_INVALIDRESOURCE), button.SetIcon(kRedIcon, 998));
  EXPECT_EQ(nullptr, button.GetIcon());
  // With no icon, the centre shows only the button face.
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), Pixel(30, 15));
}

TEST_F(ButtonSTTest, TheTooltipShowsWhileTheMouseRestsWhenActive) {
  button.SetTooltipText(L"插入图块");
  EXPECT_EQ(CString(L"插入图块"), button.GetTooltipText());
  CRect r;
  button.GetWindowRect(&r);
  Move(r.CenterPoint());
  // One second on the manual clock lets the tip appear with no real waiting.
  ktn::clock::Advance(1000);
  ktn::ui::PumpMessages();
  HWND tip = VisibleTip();
  ASSERT_NE(nullptr, tip);
  wchar_t text[64] = L"";
  // Asks for the tool by the button's window and id 1.
  TTTOOLINFOW ti{sizeof ti, 0, button.m_hWnd, 1, {}, nullptr, text, 0, nullptr};
  ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(L"插入图块", text);

  Move(CPoint(r.right + 60, r.bottom + 60));
  ktn::clock::Advance(1000);
  ktn::ui::PumpMessages();
  // FALSE leaves the tip inactive, so hovering again after the same wait shows nothing.
  button.SetTooltipText(L"删除", FALSE);
  Move(r.CenterPoint());
  ktn::clock::Advance(1000);
  ktn::ui::PumpMessages();
  EXPECT_EQ(nullptr, VisibleTip()) << "an inactive tip stays away";
}

TEST(ButtonSTSubclass, ASubclassedButtonBecomesOwnerDrawn) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  HWND plain = ::CreateWindowExW(0, WC_BUTTON, L"确定", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 60, 24, parent,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
  CButtonST button;
  ASSERT_TRUE(button.SubclassWindow(plain));
  // Subclassing alone switches the plain button to owner-draw.
  EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), button.GetButtonStyle() & 0xF);
  button.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
