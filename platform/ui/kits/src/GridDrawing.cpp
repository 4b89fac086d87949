/*
 * Helpers that CGridCtrl uses for its window class, cell faces, scroll bars and scroll positions,
 * and for key handling. They depend only on their arguments and the window they are given, and
 * keep no state of their own. Scroll positions are worked out here without clamping; the caller's
 * ScrollTo does that.
 */
#include "GridDrawing.h"

#include <algorithm>

namespace ktn::kits::grid {

BOOL RegisterGridClass(const wchar_t* className) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A class already registered under the name counts as success, so several grids can be created.
  if (::GetClassInfoExW(nullptr, className, &existing)) return TRUE;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  return ::RegisterClassExW(&wc) != 0;
}

bool ShowsInClient(const CRect& cell, const CRect& client) {
  // Edges that only touch the client do not count, so cells wholly above, left of, below or right
  // of it are skipped.
  return !(cell.bottom <= 0 || cell.right <= 0 || cell.top >= client.bottom || cell.left >= client.right);
}

CRect DrawCellFace(CDC* dc, const CRect& rect, COLORREF back, COLORREF line, bool heading) {
  // The last pixel column and row of a cell become its grid lines, and the face inside them is
  // what gets returned and drawn into.
  CRect face(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  dc->FillSolidRect(&face, back);
  dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), line);
  dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, line);
  // Headings get a raised edge: highlight along the top and left, and the face colour along the
  // bottom and right.
  if (heading && face.Width() > 1 && face.Height() > 1) dc->Draw3dRect(&face, ::GetSysColor(COLOR_BTNHIGHLIGHT), back);
  return face;
}

void DrawFocusFrame(CDC* dc, const CRect& face) {
  if (face.Width() <= 1 || face.Height() <= 1) return;
  const COLORREF frame = ::GetSysColor(COLOR_WINDOWTEXT);
  dc->Draw3dRect(&face, frame, frame);
}

void ShowNeededScrollBars(CWnd& wnd, int contentWidth, int contentHeight) {
  // Showing one bar shrinks the client and may call for the other, so a second pass settles the
  // result. The bars already shown are added back to measure the full area. For example, content
  // 10 pixels narrower than the full width still needs a horizontal bar once a vertical one takes
  // its width.
  for (int pass = 0; pass < 2; ++pass) {
    CRect client;
    wnd.GetClientRect(&client);
    const DWORD style = wnd.GetStyle();
    if (style & WS_VSCROLL) client.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) client.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    bool needV = contentHeight > client.Height();
    bool needH = contentWidth > client.Width();
    if (needV && !needH) needH = contentWidth > client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    if (needH && !needV) needV = contentHeight > client.Height() - ::GetSystemMetrics(SM_CYHSCROLL);
    if (needV != ((style & WS_VSCROLL) != 0)) ::ShowScrollBar(wnd.m_hWnd, SB_VERT, needV);
    if (needH != ((style & WS_HSCROLL) != 0)) ::ShowScrollBar(wnd.m_hWnd, SB_HORZ, needH);
  }
}

void SetScrollRanges(CWnd& wnd, int scrolledHeight, int viewHeight, int scrolledWidth, int viewWidth) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  // The range runs from 0 to the extent minus one, with the view as the page. Only bars that are
  // shown are updated.
  si.nMax = std::max(0, scrolledHeight - 1);
  si.nPage = static_cast<UINT>(std::max(0, viewHeight));
  if (wnd.GetStyle() & WS_VSCROLL) wnd.SetScrollInfo(SB_VERT, &si, TRUE);
  si.nMax = std::max(0, scrolledWidth - 1);
  si.nPage = static_cast<UINT>(std::max(0, viewWidth));
  if (wnd.GetStyle() & WS_HSCROLL) wnd.SetScrollInfo(SB_HORZ, &si, TRUE);
}

std::optional<int> ScrollPositionFor(UINT code, UINT thumb, int position, int line, int page, int end) {
  switch (code) {
    case SB_LINEUP:
      return position - line;
    case SB_LINEDOWN:
      return position + line;
    case SB_PAGEUP:
      return position - page;
    case SB_PAGEDOWN:
      return position + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return static_cast<int>(thumb);
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      // SB_BOTTOM returns the full extent; the caller clamps it to the last reachable offset.
      return end;
  }
  return std::nullopt;
}

int WheelScrollPosition(int position, short delta, int rowHeight) {
  // Integer division counts whole wheel notches only, so a partial delta below WHEEL_DELTA does
  // not scroll. Scrolling up gives a positive delta and lowers the position.
  return position - (delta / WHEEL_DELTA) * kWheelRows * rowHeight;
}

int PositionShowing(int position, int start, int end, int view) {
  if (start < position) return start;
  // A cell taller than the view is aligned at its start. For example, position 0, cell 100..125
  // and view 80 give min(100, 45) = 45.
  if (end > position + view) return std::min(start, end - view);
  return position;
}

// Control characters, DEL and anything typed with Ctrl held do not start an edit.
bool StartsEditing(UINT ch) { return ch >= 0x20 && ch != 0x7F && !(::GetKeyState(VK_CONTROL) & 0x8000); }

UINT DialogCode(const MSG* asked, bool listOpen) {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Key-downs other than Tab come to the grid, and Escape does too only when listOpen is set; Tab
  // always stays with the dialog for moving focus.
  if (asked && asked->message == WM_KEYDOWN && asked->wParam != VK_TAB && (asked->wParam != VK_ESCAPE || listOpen))
    code |= DLGC_WANTMESSAGE;
  return code;
}

}  // namespace ktn::kits::grid
