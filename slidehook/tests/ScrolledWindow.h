// A window with scroll bars of its own for the tests: it records the scroll
// messages it gets, follows its thumb while dragged, and reads the pixels of
// its vertical bar.
#pragma once

#include <ui/Afxwin.h>
#include <ui/Snapshot.h>

#include <utility>
#include <vector>

namespace slidehooktest {

inline constexpr int kBar = 17;  // the system's bar thickness and arrow length

using Scrolls = std::vector<std::pair<UINT, int>>;

// A borderless window 100 by 200 at (100, 100): with a vertical bar its
// client is 83 wide and the bar 200 long, arrows of 17 and a 166-pixel track.
struct Scrolled : CWnd {
  Scrolls scrolls;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
      int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
      scrolls.emplace_back(LOWORD(w), static_cast<short>(HIWORD(w)));
      if (LOWORD(w) == SB_THUMBTRACK) SetScrollPos(bar, static_cast<short>(HIWORD(w)));
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
  bool Make(DWORD bars = WS_VSCROLL, CRect at = CRect(100, 100, 200, 300)) {
    return CreateEx(0, nullptr, L"滚动", WS_POPUP | WS_VISIBLE | bars, at, nullptr, 0) != FALSE;
  }
  void SetRange(int bar, int min, int max, UINT page, int pos = 0) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos};
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  }
  POINT OnBar(int y) const {
    CRect r;
    GetWindowRect(&r);
    return POINT{r.right - kBar / 2, r.top + y};
  }
  // A pixel of the vertical bar: x across it, y from the window's top.
  COLORREF BarPixel(int x, int y) const {
    ktn::ui::snapshot(m_hWnd, "/dev/null");
    CRect c;
    GetClientRect(&c);
    return ktn::ui::PixelOf(m_hWnd, c.right + x, y);
  }
};

}  // namespace slidehooktest
