// Skinned scroll bars: the bars of the windows this library skins are drawn
// from the sample skins beside the program, part by part in each state and
// again after a change of skin, checked by their pixels; the bars still run as
// the window system runs them, with its messages and mask rules.
#include <gtest/gtest.h>

#include <ISkinInfo.h>
#include <Slidehook.h>

#include "ScrolledWindow.h"

#include <TestPaths.h>
#include <ui/Afxwin.h>
#include <ui/GdiPlusImage.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>
#include <win/Clock.h>
#include <win/Module.h>

#include <filesystem>
#include <utility>
#include <vector>

using namespace slidehooktest;

namespace {

ISkinInfo* Skin() {
  // The service beside the program, as the library itself finds it: one per process.
  static ISkinInfo* skin = [] {
    HMODULE module = LoadLibraryW(L"Paintset.dll");
    auto create = module ? reinterpret_cast<PFN_CreateSkinInfoInterface>(
                               reinterpret_cast<void*>(GetProcAddress(module, "CreateSkinInfoInterface")))
                         : nullptr;
    return create ? create() : nullptr;
  }();
  return skin;
}

// The colour of a pixel of a skin image, as the screen shows it.
COLORREF ImagePixel(const wchar_t* name, int x, int y) {
  SkinImagePtr image = Skin()->GetImage(name);
  auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image.get());
  if (!bitmap) return CLR_INVALID;
  Gdiplus::Color c;
  bitmap->GetPixel(x, y, &c);
  return RGB(c.GetR(), c.GetG(), c.GetB());
}

class SkinnedBars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Skin()) << "the skin service beside the program";
    ASSERT_TRUE(Skin()->LoadDefaultSkin());
    EXPECT_EQ(InstallScrollBarHook(), 1);
  }
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    Skin()->LoadDefaultSkin();
  }
};

TEST_F(SkinnedBars, EveryPartIsDrawnFromTheSkinOnlyInTheWindowsAskedFor) {
  Scrolled skinned, plain;
  ASSERT_TRUE(skinned.Make(WS_VSCROLL | WS_HSCROLL));
  ASSERT_TRUE(plain.Make(WS_VSCROLL, CRect(300, 100, 400, 300)));
  for (Scrolled* w : {&skinned, &plain}) w->SetRange(SB_VERT, 0, 99, 10);
  skinned.SetRange(SB_HORZ, 0, 99, 10);
  InitSlidehook(skinned.m_hWnd);
  // The vertical bar is 183 long here: arrows at 0 and 166, the thumb MulDiv(10, 149, 100) = 15 long at 17.
  struct Case {
    const char* what;
    int x, y;  // in the bar
    const wchar_t* image;
    int ix, iy;
  } cases[] = {
      {"up arrow", 8, 8, L"scroll\\scrollv\\buttons.png", 8, 8},
      {"up arrow's edge", 0, 3, L"scroll\\scrollv\\buttons.png", 0, 3},
      {"down arrow", 8, 166 + 8, L"scroll\\scrollv\\buttons.png", 8, 68 + 8},
      {"track after the thumb", 4, 100, L"scroll\\scrollv\\background.png", 4, 40},
      {"thumb's top cap", 8, 17, L"scroll\\scrollv\\thumb.png", 8, 0},
      {"thumb's middle", 1, 17 + 2, L"scroll\\scrollv\\thumb.png", 1, 2},
      {"thumb's bottom cap", 8, 17 + 14, L"scroll\\scrollv\\thumb.png", 8, 16},
      {"corner box", 5, 183 + 5, L"scroll\\scrollv\\thumb.png", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(skinned.BarPixel(c.x, c.y), ImagePixel(c.image, c.ix, c.iy));
  }
  // The horizontal bar's right arrow, at the window's bottom right before the corner.
  CRect client;
  skinned.GetClientRect(&client);
  EXPECT_EQ(ktn::ui::PixelOf(skinned.m_hWnd, client.right - 9, client.bottom + 8),
            ImagePixel(L"scroll\\scrollh\\buttons.png", 68 + 8, 8));
  // The other window keeps the system's bars.
  EXPECT_EQ(plain.BarPixel(4, 100), GetSysColor(COLOR_SCROLLBAR));

  UninitSlidehook(skinned.m_hWnd);
  EXPECT_EQ(skinned.BarPixel(4, 100), GetSysColor(COLOR_SCROLLBAR));
}

TEST_F(SkinnedBars, EachStateDrawsItsFrameOfTheSkin) {
  ktn::clock::SetManual(true);
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  InitSlidehook(w.m_hWnd);
  const wchar_t* buttons = L"scroll\\scrollv\\buttons.png";
  // a pixel of the down arrow's face, beside its arrow head
  auto downArrow = [&] { return w.BarPixel(3, 183 + 3); };
  auto frame = [&](int f) { return ImagePixel(buttons, 3, 68 + 17 * f + 3); };
  ASSERT_NE(frame(0), frame(1));
  ASSERT_NE(frame(1), frame(2));
  EXPECT_EQ(downArrow(), frame(0));
  ktn::ui::MouseMove(w.OnBar(195));
  ktn::ui::PumpMessages();
  EXPECT_EQ(downArrow(), frame(1));  // hot
  COLORREF held = CLR_INVALID;
  ktn::ui::SetModalResponder([&](HWND) {
    if (held != CLR_INVALID) return false;
    held = downArrow();
    ktn::ui::MouseUp(w.OnBar(195));
    return true;
  });
  ktn::ui::MouseDown(w.OnBar(195));
  ktn::ui::PumpMessages();
  EXPECT_EQ(held, frame(2));  // pressed
  ktn::ui::MouseMove(POINT{700, 700});
  ktn::ui::PumpMessages();
  ktn::clock::Advance(20);
  ktn::ui::PumpMessages();
  EXPECT_EQ(downArrow(), frame(0));  // the cursor left
  EnableScrollBar(w.m_hWnd, SB_VERT, ESB_DISABLE_DOWN);
  EXPECT_EQ(downArrow(), frame(3));  // disabled
  ktn::clock::SetManual(false);
}

TEST_F(SkinnedBars, AChangeOfSkinDrawsTheBarsAgainFromTheNewSkin) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  InitSlidehook(w.m_hWnd);
  COLORREF before = w.BarPixel(8, 8);
  ASSERT_TRUE(Skin()->LoadSkin(L"lake"));
  ktn::ui::PumpMessages();
  // What is on screen now, without painting the window anew.
  CRect c;
  w.GetClientRect(&c);
  EXPECT_EQ(ktn::ui::PixelOf(w.m_hWnd, c.right + 8, 8), ImagePixel(L"scroll\\scrollv\\buttons.png", 8, 8));
  EXPECT_NE(ktn::ui::PixelOf(w.m_hWnd, c.right + 8, 8), before);
}

TEST_F(SkinnedBars, TheThreadsWindowsNowAndToComeAreSkinned) {
  Scrolled before, child;
  ASSERT_TRUE(before.Make());
  ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 60, 100), &before, 1));
  InitSlidehook(nullptr);
  Scrolled after;
  ASSERT_TRUE(after.Make(WS_VSCROLL, CRect(300, 100, 400, 300)));
  for (Scrolled* w : {&before, &child, &after}) {
    w->SetRange(SB_VERT, 0, 99, 10);
    EXPECT_EQ(w->BarPixel(8, 8), ImagePixel(L"scroll\\scrollv\\buttons.png", 8, 8));
  }
  UninitSlidehook(nullptr);
  Scrolled later;
  ASSERT_TRUE(later.Make(WS_VSCROLL, CRect(500, 100, 600, 300)));
  for (Scrolled* w : {&before, &child, &after, &later}) {
    w->SetRange(SB_VERT, 0, 99, 10);
    EXPECT_NE(w->BarPixel(8, 8), ImagePixel(L"scroll\\scrollv\\buttons.png", 8, 8));
  }
}

TEST_F(SkinnedBars, SetScrollInfoChangesOnlyWhatItsMaskNames) {
  struct Case {
    const char* what;
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    SCROLLINFO expected;  // range, page, position afterwards
  } cases[] = {
      {"position only", SIF_POS, 500, 900, 70, 30, {0, 0, 0, 99, 10, 30}},
      {"page only", SIF_PAGE, 500, 900, 20, 30, {0, 0, 0, 99, 20, 40}},
      {"page larger than the range", SIF_PAGE, 0, 0, 500, 0, {0, 0, 0, 99, 100, 0}},
      {"range only: the position stays inside", SIF_RANGE, 0, 45, 70, 0, {0, 0, 0, 45, 10, 36}},
      {"nothing", 0, 500, 900, 70, 30, {0, 0, 0, 99, 10, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scrolled w;
    ASSERT_TRUE(w.Make());
    InitSlidehook(w.m_hWnd);
    w.SetRange(SB_VERT, 0, 99, 10, 40);
    SCROLLINFO si{sizeof si, c.mask, c.min, c.max, c.page, c.pos};
    ::SetScrollInfo(w.m_hWnd, SB_VERT, &si, TRUE);
    SCROLLINFO got{sizeof got, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(w.m_hWnd, SB_VERT, &got));
    EXPECT_EQ(got.nMin, c.expected.nMin);
    EXPECT_EQ(got.nMax, c.expected.nMax);
    EXPECT_EQ(got.nPage, c.expected.nPage);
    EXPECT_EQ(got.nPos, c.expected.nPos);
  }
}

TEST_F(SkinnedBars, AnyShowValueButZeroShowsTheBar) {
  Scrolled w;
  ASSERT_TRUE(w.Make(0));
  InitSlidehook(w.m_hWnd);
  for (BOOL show : {2, -1, TRUE}) {
    EXPECT_TRUE(::ShowScrollBar(w.m_hWnd, SB_VERT, show));
    EXPECT_TRUE(w.GetStyle() & WS_VSCROLL) << show;
    EXPECT_TRUE(::ShowScrollBar(w.m_hWnd, SB_VERT, FALSE));
    EXPECT_FALSE(w.GetStyle() & WS_VSCROLL) << show;
  }
}

TEST_F(SkinnedBars, DraggingTheThumbByTheMouseSendsEveryStepAndMovesTheSkinnedThumb) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  InitSlidehook(w.m_hWnd);
  // 100 lines, 10 a page: a thumb MulDiv(10, 166, 100) = 17 long at the track's start.
  const COLORREF thumbTop = ImagePixel(L"scroll\\scrollv\\thumb.png", 8, 0);
  EXPECT_EQ(w.BarPixel(8, kBar), thumbTop);
  ktn::ui::MouseDown(w.OnBar(kBar + 8));
  ktn::ui::MouseMove(w.OnBar(kBar + 4));  // against the start: position 0, sent all the same
  ktn::ui::MouseMove(w.OnBar(400));       // past the end
  ktn::ui::MouseUp(w.OnBar(400));
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.scrolls, (Scrolls{{SB_THUMBTRACK, 0}, {SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(w.GetScrollPos(SB_VERT), 90);
  // The thumb now ends where the track does.
  EXPECT_EQ(w.BarPixel(8, 200 - kBar - 17), thumbTop);
  EXPECT_EQ(w.BarPixel(4, kBar + 2), ImagePixel(L"scroll\\scrollv\\background.png", 4, 0));
}

TEST_F(SkinnedBars, ASnapshotOfASkinnedWindowInEachSampleSkin) {
  const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"皮肤滚动条", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                             CRect(40, 40, 360, 280), nullptr, 0));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 30};
  ::SetScrollInfo(frame.m_hWnd, SB_VERT, &si, TRUE);
  si.nPos = 0;
  ::SetScrollInfo(frame.m_hWnd, SB_HORZ, &si, TRUE);
  EnableScrollBar(frame.m_hWnd, SB_HORZ, ESB_DISABLE_LTUP);
  InitSlidehook(frame.m_hWnd);
  for (const wchar_t* skin : {L"default", L"lake"}) {
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    std::filesystem::path file = out / ("slidehook-" + std::string(skin == std::wstring(L"lake") ? "lake" : "default") + ".png");
    EXPECT_TRUE(ktn::ui::snapshot(frame.m_hWnd, file.c_str()));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
  }
  frame.DestroyWindow();
}

}  // namespace
