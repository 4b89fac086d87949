// The client's own blank page: a child dialog on template 133 over the frame's painted
// background, with the frame image's line near its right edge; Enter and Esc leave it open.
#include "SkinTestSupport.h"

#include "extensions/MySelfWindows.h"
#include "frame/DlgMainPage1.h"

#include <IUIExtensionWindow.h>
#include <PageMessages.h>

#include <gtest/gtest.h>

namespace {

class BlankPageTest : public skintest::SkinnedTest {
 protected:
  void TearDown() override {
    if (m_page) m_page->Release();
    if (m_owner.GetSafeHwnd()) m_owner.DestroyWindow();
    skintest::SkinnedTest::TearDown();
  }
  skintest::BackgroundOwner m_owner;
  IUIExtensionWindow* m_page = nullptr;
};

TEST_F(BlankPageTest, IsTheTemplatesDialogOverTheBackgroundWithTheFramesLine) {
  ASSERT_TRUE(m_owner.CreateOwner(WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
  CMySelfWindows provider;
  m_page = provider.CreateWindow(0);
  ASSERT_NE(m_page, nullptr);
  EXPECT_STREQ(m_page->GetName(), L"空白页面");
  const SIZE size{500, 300};
  ASSERT_TRUE(m_page->Create(m_owner.GetSafeHwnd(), &size));
  HWND page = m_page->GetHwnd();
  ASSERT_TRUE(::IsWindow(page));
  EXPECT_FALSE(::IsWindowVisible(page)) << "created hidden";
  wchar_t cls[32] = {};
  ::GetClassNameW(page, cls, 32);
  EXPECT_STREQ(cls, L"#32770");
  CRect r;
  ::GetWindowRect(page, &r);
  EXPECT_EQ(r, CRect(0, 0, 500, 300));
  ASSERT_TRUE(m_page->Show(TRUE));
  ktn::ui::PumpMessages();

  const CWnd* wnd = CWnd::FromHandle(page);
  const int x = 500 - CDlgMainPage1::kLineFromRight;
  const COLORREF top = skintest::ImagePixel(L"MainFrame\\framemod_sim.png", 56, 112);
  const COLORREF bottom = skintest::ImagePixel(L"MainFrame\\framemod_sim.png", 56, 175);
  ASSERT_NE(top, m_owner.fill) << "the line must be told from the background";
  EXPECT_TRUE(skintest::Near(skintest::Pixel(*wnd, x, 0), top));
  EXPECT_TRUE(skintest::Near(skintest::Pixel(*wnd, x, 298), bottom));
  EXPECT_EQ(skintest::Pixel(*wnd, x, 299), m_owner.fill) << "the line ends one pixel above the bottom";
  EXPECT_EQ(skintest::Pixel(*wnd, x - 1, 150), m_owner.fill);
  EXPECT_EQ(skintest::Pixel(*wnd, x + 1, 150), m_owner.fill);
  EXPECT_EQ(skintest::Pixel(*wnd, m_owner.mark.x + 1, m_owner.mark.y + 1), m_owner.markColour)
      << "the owner's background shows through";

  // Resized, the line keeps its distance from the right edge.
  const SIZE wider{560, 300};
  m_page->Resize(&wider);
  ::InvalidateRect(page, nullptr, TRUE);
  ktn::ui::PumpMessages();
  EXPECT_TRUE(skintest::Near(skintest::Pixel(*wnd, 560 - CDlgMainPage1::kLineFromRight, 0), top));
  EXPECT_EQ(skintest::Pixel(*wnd, x, 0), m_owner.fill);

  // Enter and Esc do not close it; a skin change is answered with 0.
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ktn::ui::PumpMessages();
  EXPECT_TRUE(::IsWindow(page));
  EXPECT_EQ(::SendMessageW(page, WM_SKIN_CHANGED, 0, 0), 0);

  // Its window goes and comes again from the template.
  m_page->DestroyWindow();
  EXPECT_FALSE(::IsWindow(page));
  ASSERT_TRUE(m_page->Create(m_owner.GetSafeHwnd(), &size));
  EXPECT_TRUE(::IsWindow(m_page->GetHwnd()));
}

}  // namespace
