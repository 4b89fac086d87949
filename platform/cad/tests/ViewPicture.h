#pragma once
// Pictures of the drawing view for tests: painted into a memory bitmap, read back by pixels, with
// world points placed as the view places them.
#include <ui/WinGdi.h>

#include <algorithm>
#include <cmath>

#include "cad/CadDrawingView.h"
#include "cad/CadPrimitivePainter.h"
#include "cad/CadTransientGraphics.h"
#include "CadViewPixels.h"

namespace viewtest {
inline constexpr COLORREF kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 0), kGreen = RGB(0, 255, 0),
                          kCyan = RGB(0, 255, 255), kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255),
                          kWhite = RGB(255, 255, 255);

// A picture of a view, painted into a memory bitmap, with the pixels read back.
class Picture {
 public:
  Picture(AcDbDatabase* db, const CadView& view, int w = 640, int h = 360,
          const CadTransientGraphics* transient = nullptr)
      : m_w(w), m_h(h) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bmp = CreateBitmap(w, h, 1, 32, nullptr);
    m_old = SelectObject(m_dc, m_bmp);
    RECT area{0, 0, w, h};
    CadDrawingView::paint(m_dc, area, db, view, transient);
    CadDrawingView::worldToDevice(view, w, h, m_toPixels);
  }
  ~Picture() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
  // Where a world point lands.
  POINT pixel(double x, double y) const {
    AcGePoint3d p = m_toPixels * AcGePoint3d(x, y, 0);
    return {(LONG)std::floor(p.x), (LONG)std::floor(p.y)};
  }
  // Whether a pixel shows the colour, blended with the background by anti-aliasing at least halfway.
  static bool shows(COLORREF px, COLORREF want) { return cadtest::showsColour(px, want); }
  // Pixels of a world box that show the colour (any colour but the background when `want` is
  // CLR_INVALID).
  int count(double x0, double y0, double x1, double y1, COLORREF want) const {
    POINT a = pixel(x0, y1), b = pixel(x1, y0);
    int n = 0;
    for (int y = std::max<LONG>(0, a.y); y <= std::min<LONG>(m_h - 1, b.y); ++y)
      for (int x = std::max<LONG>(0, a.x); x <= std::min<LONG>(m_w - 1, b.x); ++x) {
        COLORREF c = at(x, y);
        if (want == CLR_INVALID ? c != CadPrimitivePainter::kDarkBackground : shows(c, want)) ++n;
      }
    return n;
  }
  // Whether the colour shows within a pixel or two of a world point.
  bool showsNear(double x, double y, COLORREF want, int reach = 2) const {
    POINT c = pixel(x, y);
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (shows(at(c.x + dx, c.y + dy), want)) return true;
    return false;
  }
  // The box of the pixels showing a colour, in pixels.
  RECT inkBox(COLORREF want) const {
    RECT r{m_w, m_h, -1, -1};
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (shows(at(x, y), want)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bmp;
  HGDIOBJ m_old;
  AcGeMatrix3d m_toPixels;
};

// A view of world (0,0)-(160,90): four pixels a unit in a 640 x 360 picture.
inline CadView sheetView() {
  CadView v;
  v.setCenter(AcGePoint2d(80, 45), 90);
  return v;
}

template <class T>
T* colored(T* e, int color) {
  e->setColorIndex((Adesk::UInt16)color);
  return e;
}
}  // namespace viewtest
