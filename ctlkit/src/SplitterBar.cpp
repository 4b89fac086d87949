/*
 * Holds the shared work of splitter bars, described by a Panes value: the parent, the dialog ids
 * of panes on each side, and a minimum size for each side. Drag checks room with GetMouseClipRect,
 * confines the cursor, captures the mouse and draws an XOR outline in its own message loop. It
 * then moves the bar and calls RecalcLayout to stretch the panes against it. Low and High return
 * references to the left/right or top/bottom edge, chosen by the axis, so one code path serves
 * both directions. Pane ids are looked up on the parent with GetDlgItem on every call.
 */
#include "SplitterBar.h"

#include "XSplitterWnd.h"  // WM_SPLITTER_MOVED

#include <ui/DC.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

#include <algorithm>

namespace SplitterBar {

namespace {

bool Horizontal(const Panes& p) { return p.axis == Axis::Horizontal; }
// A reference is returned so callers can assign to whichever edge the axis selects.
LONG& Low(const Panes& p, RECT& r) { return Horizontal(p) ? r.left : r.top; }
LONG& High(const Panes& p, RECT& r) { return Horizontal(p) ? r.right : r.bottom; }

}  // namespace

void RecalcLayout(CWnd& self, const Panes& p) {
  if (!p.parent || !self.m_hWnd) return;
  CRect bar;
  self.GetWindowRect(&bar);
  p.parent->ScreenToClient(&bar);
  auto place = [&](const CDWordArray& ids, bool before) {
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      HWND pane = ::GetDlgItem(p.parent->m_hWnd, static_cast<int>(ids[i]));
      if (!pane) continue;  // a pane that is not there is skipped
      CRect r;
      ::GetWindowRect(pane, &r);
      p.parent->ScreenToClient(&r);
      // Before-panes end one pixel short of the bar and after-panes start one pixel past it: a bar
      // from 100 to 104 gives before-panes right 99 and after-panes left 105. MoveWindow does not
      // repaint, leaving that to the single Invalidate at the end.
      if (before)
        High(p, r) = Low(p, bar) - 1;
      else
        Low(p, r) = High(p, bar) + 1;
      ::MoveWindow(pane, r.left, r.top, r.Width(), r.Height(), FALSE);
    }
  };
  place(p.before, true);
  place(p.after, false);
  p.parent->Invalidate(TRUE);
}

BOOL GetMouseClipRect(CWnd& self, const Panes& p, LPRECT clip, CPoint point) {
  CRect client;
  p.parent->GetClientRect(&client);
  p.parent->ClientToScreen(&client);
  // These are bounds for the bar's leading edge in screen coordinates, starting from the parent's
  // client edges less the minimums.
  int lower = Low(p, client) + p.minBefore;
  int upper = High(p, client) - p.minAfter;
  auto limit = [&](const CDWordArray& ids, auto&& take) {
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      HWND pane = ::GetDlgItem(p.parent->m_hWnd, static_cast<int>(ids[i]));
      if (!pane) continue;
      CRect r;
      ::GetWindowRect(pane, &r);
      take(r);
    }
  };
  // Each before-pane raises the lower bound to its own leading edge plus minBefore. Each
  // after-pane lowers the upper bound to its trailing edge minus minAfter. This keeps every
  // existing pane at least its minimum size.
  limit(p.before, [&](CRect& r) { lower = std::max<int>(lower, Low(p, r) + p.minBefore); });
  limit(p.after, [&](CRect& r) { upper = std::min<int>(upper, High(p, r) - p.minAfter); });
  if (lower >= upper) return FALSE;
  CRect bar;
  self.GetWindowRect(&bar);
  *clip = bar;
  int at = Horizontal(p) ? point.x : point.y;
  int length = Horizontal(p) ? bar.Width() : bar.Height();
  // The clip is shifted by the grab offset so the bar's leading edge stays between lower and upper
  // - length: lower 110, upper 400, bar width 4 grabbed at x 2 gives a clip from 112 to 399.
  Low(p, *clip) = lower + at;
  High(p, *clip) = upper - length + at + 1;
  return TRUE;
}

void SetCursor(UINT cursorId) {
  LPCWSTR name = MAKEINTRESOURCEW(cursorId);
  ::SetCursor(::LoadCursorW(AfxFindResourceHandle(name, RT_CURSOR), name));
}

void Drag(CWnd& self, const Panes& p, CPoint point) {
  // A drag never starts while any window holds the capture.
  if (::GetCapture() || !p.parent) return;
  CRect clip;
  if (!GetMouseClipRect(self, p, &clip, point)) return;
  ::ClipCursor(&clip);
  self.SetCapture();
  CDC* dc = p.parent->GetDC();
  CRect bar;
  self.GetWindowRect(&bar);
  p.parent->ScreenToClient(&bar);
  CSize size(bar.Width(), bar.Height());
  // The first call draws the outline with nothing to erase. Later calls erase the last outline and
  // draw the new one by XOR. The final call passes a null rectangle and only erases.
  dc->DrawDragRect(&bar, size, nullptr, size);
  CRect last = bar;
  int moved = 0;
  for (;;) {
    MSG msg;
    // On WM_QUIT the loop stops and the quit is posted again so the outer message loop still ends.
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // If another window takes the capture, the drag ends.
    if (::GetCapture() != self.m_hWnd) break;
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
    if (msg.message == WM_KEYDOWN) {
      if (msg.wParam == VK_ESCAPE) break;
      // Other keys are swallowed so keyboard input cannot act while dragging.
      continue;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_CHAR || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP)
      continue;
    if (msg.message == WM_MOUSEMOVE) {
      CRect r = bar;
      if (Horizontal(p)) {
        // Mouse coordinates and point are both in the bar's client coordinates, so the difference
        // is the distance moved; mouse moves only shift the outline and are not dispatched.
        moved = GET_X_LPARAM(msg.lParam) - point.x;
        r.OffsetRect(moved, 0);
      } else {
        moved = GET_Y_LPARAM(msg.lParam) - point.y;
        r.OffsetRect(0, moved);
      }
      dc->DrawDragRect(&r, size, &last, size);
      last = r;
      continue;
    }
    ::DispatchMessageW(&msg);
  }
  dc->DrawDragRect(nullptr, size, &last, size);
  p.parent->ReleaseDC(dc);
  if (::GetCapture() == self.m_hWnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
  // moved keeps the last mouse offset, so zero means no move or a return to the start; then
  // nothing is placed and no message is sent.
  if (moved == 0) return;
  self.MoveWindow(&last, FALSE);
  RecalcLayout(self, p);
  // A negative distance is cast into WPARAM, so the receiver must read it back as a signed value.
  p.parent->SendMessage(WM_SPLITTER_MOVED, static_cast<WPARAM>(moved), static_cast<LPARAM>(self.GetDlgCtrlID()));
}

}  // namespace SplitterBar
