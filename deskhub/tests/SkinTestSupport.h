#pragma once

// What the skinned windows' tests share: the skin service beside the test
// program, pixels of its images and of windows, and a skinned owner window
// that publishes a background of its own.
#include "skin/BackDC.h"
#include "skin/SkinInfoHolder.h"

#include <ui/GdiPlus.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <gtest/gtest.h>

namespace skintest {

inline ISkinInfo* Skin() { return CSkinInfoHolder::GetInstance()->Get(); }

// The colour of a pixel of a skin image, as a window shows it (opaque pixels).
inline COLORREF ImagePixel(const wchar_t* name, int x, int y) {
  SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(name);
  auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image.get());
  if (!bitmap) return CLR_INVALID;
  Gdiplus::Color c;
  bitmap->GetPixel(x, y, &c);
  return RGB(c.GetR(), c.GetG(), c.GetB());
}

inline COLORREF Pixel(const CWnd& wnd, int x, int y) { return ktn::ui::PixelOf(wnd.GetSafeHwnd(), x, y); }

// A skin image's pixel laid over a background colour.
inline COLORREF Over(COLORREF back, const wchar_t* name, int x, int y) {
  SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(name);
  auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image.get());
  if (!bitmap) return CLR_INVALID;
  Gdiplus::Color c;
  bitmap->GetPixel(x, y, &c);
  auto mix = [&](int over, int under) { return (over * c.GetA() + under * (255 - c.GetA()) + 127) / 255; };
  return RGB(mix(c.GetR(), GetRValue(back)), mix(c.GetG(), GetGValue(back)), mix(c.GetB(), GetBValue(back)));
}

// Two colours within a rounding step of each other in every channel.
inline ::testing::AssertionResult Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  if (d(GetRValue(a), GetRValue(b)) <= 2 && d(GetGValue(a), GetGValue(b)) <= 2 && d(GetBValue(a), GetBValue(b)) <= 2)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "0x" << a << " is not near 0x" << b;
}

// Loads a sample skin for a test and the default one again afterwards.
class SkinnedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Skin()) << "the skin service beside the program";
    ASSERT_TRUE(Skin()->LoadDefaultSkin());
  }
  void TearDown() override {
    ktn::ui::PumpMessages();
    Skin()->LoadDefaultSkin();
  }
};

// A top-level window that publishes a background of one colour with a mark
// of another at (mark, mark); optionally with a caption and border.
class BackgroundOwner : public CWnd {
 public:
  // What the bars sent or posted up: commands, page selections and drags.
  std::vector<std::pair<UINT, WPARAM>> received;

  COLORREF fill = RGB(0x20, 0x40, 0x60);
  COLORREF markColour = RGB(0xF0, 0x10, 0x10);
  CPoint mark{30, 40};
  CBackDC back;

  BOOL CreateOwner(DWORD style, const CRect& rect) { return CreateEx(0, nullptr, L"背景", style, rect, nullptr, 0); }
  void Publish() {
    back.Publish(this, [this](CDC& dc, const CRect& client) {
      dc.FillSolidRect(&client, fill);
      dc.FillSolidRect(mark.x, mark.y, 4, 4, markColour);
    });
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CWnd::OnCreate(cs) == -1) return -1;
    Publish();
    return 0;
  }
  void OnDestroy() override {
    back.Release();
    CWnd::OnDestroy();
  }
  BOOL OnEraseBkgnd(CDC* dc) override {
    DrawParentBackground(dc->GetSafeHdc(), m_hWnd);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == WM_NCLBUTTONDOWN || message == WM_APP + 100) {
      received.emplace_back(message, wParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace skintest
