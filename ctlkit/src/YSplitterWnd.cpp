#include "YSplitterWnd.h"

#include <ui/DC.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

#include <algorithm>

namespace {
constexpr UINT kSplitCursor = 30981;
}

CYSplitterWnd::CYSplitterWnd() = default;
CYSplitterWnd::~CYSplitterWnd() = default;

BOOL CYSplitterWnd::BindWithControl(CWnd* parent, DWORD ctrlId) {
  if (!parent || !::IsWindow(parent->m_hWnd)) return FALSE;
  m_pParent = parent;
  m_nMinAbove = m_nMinBelow = 10;
  if (!SubclassDlgItem(ctrlId, parent)) return FALSE;
  ModifyStyle(0, SS_NOTIFY);
  return TRUE;
}

void CYSplitterWnd::Unbind() {
  DetachAllPanes();
  if (m_hWnd) UnsubclassWindow();
}

BOOL CYSplitterWnd::AttachAsAbovePane(DWORD id) {
  m_arrAbovePanes.Add(id);
  return TRUE;
}

BOOL CYSplitterWnd::AttachAsBelowPane(DWORD id) {
  m_arrBelowPanes.Add(id);
  return TRUE;
}

BOOL CYSplitterWnd::DetachAllPanes() {
  m_arrAbovePanes.RemoveAll();
  m_arrBelowPanes.RemoveAll();
  return TRUE;
}

void CYSplitterWnd::SetMinHeight(int above, int below) {
  m_nMinAbove = above;
  m_nMinBelow = below;
}

void CYSplitterWnd::RecalcLayout() {
  if (!m_pParent || !m_hWnd) return;
  CRect bar;
  GetWindowRect(&bar);
  m_pParent->ScreenToClient(&bar);
  auto place = [&](const CDWordArray& ids, bool above) {
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(ids[i]));
      if (!pane) continue;  // a pane that is not there is skipped
      CRect r;
      ::GetWindowRect(pane, &r);
      m_pParent->ScreenToClient(&r);
      if (above)
        r.bottom = bar.top - 1;
      else
        r.top = bar.bottom + 1;
      ::MoveWindow(pane, r.left, r.top, r.Width(), r.Height(), FALSE);
    }
  };
  place(m_arrAbovePanes, true);
  place(m_arrBelowPanes, false);
  m_pParent->Invalidate(TRUE);
}

BOOL CYSplitterWnd::GetMouseClipRect(LPRECT clip, CPoint point) {
  CRect client;
  m_pParent->GetClientRect(&client);
  m_pParent->ClientToScreen(&client);
  int lower = client.top + m_nMinAbove;
  int upper = client.bottom - m_nMinBelow;
  for (INT_PTR i = 0; i < m_arrAbovePanes.GetSize(); ++i) {
    HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(m_arrAbovePanes[i]));
    if (!pane) continue;
    CRect r;
    ::GetWindowRect(pane, &r);
    lower = std::max<int>(lower, r.top + m_nMinAbove);
  }
  for (INT_PTR i = 0; i < m_arrBelowPanes.GetSize(); ++i) {
    HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(m_arrBelowPanes[i]));
    if (!pane) continue;
    CRect r;
    ::GetWindowRect(pane, &r);
    upper = std::min<int>(upper, r.bottom - m_nMinBelow);
  }
  if (lower >= upper) return FALSE;
  CRect bar;
  GetWindowRect(&bar);
  clip->top = lower + point.y;
  clip->bottom = upper - bar.Height() + point.y + 1;
  clip->left = bar.left;
  clip->right = bar.right;
  return TRUE;
}

BOOL CYSplitterWnd::OnSetCursor(CWnd*, UINT, UINT) {
  LPCWSTR name = MAKEINTRESOURCEW(kSplitCursor);
  ::SetCursor(::LoadCursorW(AfxFindResourceHandle(name, RT_CURSOR), name));
  return TRUE;
}

void CYSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  if (::GetCapture() || !m_pParent) return;
  CRect clip;
  if (!GetMouseClipRect(&clip, point)) return;
  ::ClipCursor(&clip);
  SetCapture();
  CDC* dc = m_pParent->GetDC();
  CRect bar;
  GetWindowRect(&bar);
  m_pParent->ScreenToClient(&bar);
  CSize size(bar.Width(), bar.Height());
  dc->DrawDragRect(&bar, size, nullptr, size);
  CRect last = bar;
  int dy = 0;
  for (;;) {
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (::GetCapture() != m_hWnd) break;
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
    if (msg.message == WM_KEYDOWN) {
      if (msg.wParam == VK_ESCAPE) break;
      continue;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_CHAR || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP)
      continue;
    if (msg.message == WM_MOUSEMOVE) {
      dy = GET_Y_LPARAM(msg.lParam) - point.y;
      CRect r = bar;
      r.OffsetRect(0, dy);
      dc->DrawDragRect(&r, size, &last, size);
      last = r;
      continue;
    }
    ::DispatchMessageW(&msg);
  }
  dc->DrawDragRect(nullptr, size, &last, size);
  m_pParent->ReleaseDC(dc);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
  if (dy == 0) return;
  MoveWindow(&last, FALSE);
  RecalcLayout();
  m_pParent->SendMessage(WM_SPLITTER_MOVED, static_cast<WPARAM>(dy), static_cast<LPARAM>(GetDlgCtrlID()));
}
