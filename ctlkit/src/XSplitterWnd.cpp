#include "XSplitterWnd.h"

#include <ui/DC.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

#include <algorithm>

namespace {
constexpr UINT kSplitCursor = 30980;
}

CXSplitterWnd::CXSplitterWnd() = default;
CXSplitterWnd::~CXSplitterWnd() = default;

BOOL CXSplitterWnd::BindWithControl(CWnd* parent, DWORD ctrlId) {
  if (!parent || !::IsWindow(parent->m_hWnd)) return FALSE;
  m_pParent = parent;
  m_nMinLeft = m_nMinRight = 10;
  if (!SubclassDlgItem(ctrlId, parent)) return FALSE;
  ModifyStyle(0, SS_NOTIFY);
  return TRUE;
}

void CXSplitterWnd::Unbind() {
  DetachAllPanes();
  if (m_hWnd) UnsubclassWindow();
}

BOOL CXSplitterWnd::AttachAsLeftPane(DWORD id) {
  m_arrLeftPanes.Add(id);
  return TRUE;
}

BOOL CXSplitterWnd::AttachAsRightPane(DWORD id) {
  m_arrRightPanes.Add(id);
  return TRUE;
}

BOOL CXSplitterWnd::DetachAllPanes() {
  m_arrLeftPanes.RemoveAll();
  m_arrRightPanes.RemoveAll();
  return TRUE;
}

void CXSplitterWnd::SetMinWidth(int left, int right) {
  m_nMinLeft = left;
  m_nMinRight = right;
}

void CXSplitterWnd::RecalcLayout() {
  if (!m_pParent || !m_hWnd) return;
  CRect bar;
  GetWindowRect(&bar);
  m_pParent->ScreenToClient(&bar);
  auto place = [&](const CDWordArray& ids, bool left) {
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(ids[i]));
      if (!pane) continue;  // a pane that is not there is skipped
      CRect r;
      ::GetWindowRect(pane, &r);
      m_pParent->ScreenToClient(&r);
      if (left)
        r.right = bar.left - 1;
      else
        r.left = bar.right + 1;
      ::MoveWindow(pane, r.left, r.top, r.Width(), r.Height(), FALSE);
    }
  };
  place(m_arrLeftPanes, true);
  place(m_arrRightPanes, false);
  m_pParent->Invalidate(TRUE);
}

BOOL CXSplitterWnd::GetMouseClipRect(LPRECT clip, CPoint point) {
  CRect client;
  m_pParent->GetClientRect(&client);
  m_pParent->ClientToScreen(&client);
  int lower = client.left + m_nMinLeft;
  int upper = client.right - m_nMinRight;
  for (INT_PTR i = 0; i < m_arrLeftPanes.GetSize(); ++i) {
    HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(m_arrLeftPanes[i]));
    if (!pane) continue;
    CRect r;
    ::GetWindowRect(pane, &r);
    lower = std::max<int>(lower, r.left + m_nMinLeft);
  }
  for (INT_PTR i = 0; i < m_arrRightPanes.GetSize(); ++i) {
    HWND pane = ::GetDlgItem(m_pParent->m_hWnd, static_cast<int>(m_arrRightPanes[i]));
    if (!pane) continue;
    CRect r;
    ::GetWindowRect(pane, &r);
    upper = std::min<int>(upper, r.right - m_nMinRight);
  }
  if (lower >= upper) return FALSE;
  CRect bar;
  GetWindowRect(&bar);
  clip->left = lower + point.x;
  clip->right = upper - bar.Width() + point.x + 1;
  clip->top = bar.top;
  clip->bottom = bar.bottom;
  return TRUE;
}

BOOL CXSplitterWnd::OnSetCursor(CWnd*, UINT, UINT) {
  LPCWSTR name = MAKEINTRESOURCEW(kSplitCursor);
  ::SetCursor(::LoadCursorW(AfxFindResourceHandle(name, RT_CURSOR), name));
  return TRUE;
}

void CXSplitterWnd::OnLButtonDown(UINT, CPoint point) {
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
  int dx = 0;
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
      dx = GET_X_LPARAM(msg.lParam) - point.x;
      CRect r = bar;
      r.OffsetRect(dx, 0);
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
  if (dx == 0) return;
  MoveWindow(&last, FALSE);
  RecalcLayout();
  m_pParent->SendMessage(WM_SPLITTER_MOVED, static_cast<WPARAM>(dx), static_cast<LPARAM>(GetDlgCtrlID()));
}
