/*
 * Turns an existing dialog control into a bar that splits its parent's child windows into a left
 * group and a right group. BindWithControl subclasses the control; the Attach calls then record
 * pane ids. Every layout, clip and drag request goes to SplitterBar with a Panes value built fresh
 * from the current ids and minimum widths, so pane changes apply from the next call on.
 */
#include "XSplitterWnd.h"

#include "SplitterBar.h"

namespace {
constexpr UINT kSplitCursor = 30980;
}

CXSplitterWnd::CXSplitterWnd() = default;
CXSplitterWnd::~CXSplitterWnd() = default;

BOOL CXSplitterWnd::BindWithControl(CWnd* parent, DWORD ctrlId) {
  if (!parent || !::IsWindow(parent->m_hWnd)) return FALSE;
  m_pParent = parent;
  // Both minimums are reset on every bind, so SetMinWidth only sticks when called after
  // BindWithControl.
  m_nMinLeft = m_nMinRight = 10;
  if (!SubclassDlgItem(ctrlId, parent)) return FALSE;
  // A static control without SS_NOTIFY is transparent to the mouse, so OnSetCursor and
  // OnLButtonDown would never be called.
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

void CXSplitterWnd::RecalcLayout() { SplitterBar::RecalcLayout(*this, Panes()); }

BOOL CXSplitterWnd::GetMouseClipRect(LPRECT clip, CPoint point) {
  return SplitterBar::GetMouseClipRect(*this, Panes(), clip, point);
}

BOOL CXSplitterWnd::OnSetCursor(CWnd*, UINT, UINT) {
  SplitterBar::SetCursor(kSplitCursor);
  return TRUE;
}

void CXSplitterWnd::OnLButtonDown(UINT, CPoint point) { SplitterBar::Drag(*this, Panes(), point); }

// Built by value on each call and holding the current arrays, so a drag started after
// AttachAsLeftPane already sees the new pane.
SplitterBar::Panes CXSplitterWnd::Panes() const {
  return {SplitterBar::Axis::Horizontal, m_pParent, m_arrLeftPanes, m_arrRightPanes, m_nMinLeft, m_nMinRight};
}
