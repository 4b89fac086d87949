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
};

}  // namespace skintest
