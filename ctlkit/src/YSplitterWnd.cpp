/*
 * Turns an existing dialog control into a bar that splits its parent's child windows into a group
 * above and a group below. BindWithControl subclasses the control; the Attach calls then record
 * pane ids. Every layout, clip and drag request goes to SplitterBar on the vertical axis, with a
 * Panes value built fresh from the current ids and minimum heights, so pane changes apply from the
 * next call on.
 */
#include "YSplitterWnd.h"

#include "SplitterBar.h"

namespace {
constexpr UINT kSplitCursor = 30981;
}

CYSplitterWnd::CYSplitterWnd() = default;
CYSplitterWnd::~CYSplitterWnd() = default;

BOOL CYSplitterWnd::BindWithControl(CWnd* parent, DWORD ctrlId) {
  if (!parent || !::IsWindow(parent->m_hWnd)) return FALSE;
  m_pParent = parent;
  // Both minimums are reset on every bind, so SetMinHeight only sticks when called after
  // BindWithControl.
  m_nMinAbove = m_nMinBelow = 10;
  if (!SubclassDlgItem(ctrlId, parent)) return FALSE;
  // A static control without SS_NOTIFY is transparent to the mouse, so OnSetCursor and
  // OnLButtonDown would never be called.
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

void CYSplitterWnd::RecalcLayout() { SplitterBar::RecalcLayout(*this, Panes()); }

BOOL CYSplitterWnd::GetMouseClipRect(LPRECT clip, CPoint point) {
  return SplitterBar::GetMouseClipRect(*this, Panes(), clip, point);
}

BOOL CYSplitterWnd::OnSetCursor(CWnd*, UINT, UINT) {
  SplitterBar::SetCursor(kSplitCursor);
  return TRUE;
}

void CYSplitterWnd::OnLButtonDown(UINT, CPoint point) { SplitterBar::Drag(*this, Panes(), point); }

// Built by value on each call and holding the current arrays, so a drag started after
// AttachAsBelowPane already sees the new pane.
SplitterBar::Panes CYSplitterWnd::Panes() const {
  return {SplitterBar::Axis::Vertical, m_pParent, m_arrAbovePanes, m_arrBelowPanes, m_nMinAbove, m_nMinBelow};
}
