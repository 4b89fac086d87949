/*
 * Keeps button names and icon files in parallel vectors and paints one fixed-width button per
 * name, filling the selected one. A press and a release on the same button become a selection that
 * is sent to the parent. Painting uses only the names.
 */
#include "frame/PageHeader.h"

#include <PageMessages.h>

#include <ui/PaintDC.h>

void CPageHeader::AddButton(LPCWSTR name, LPCWSTR iconFile) {
  m_names.emplace_back(name);
  m_icons.emplace_back(iconFile);
  if (GetSafeHwnd()) Invalidate();
}

void CPageHeader::RemoveAllButtons() {
  m_names.clear();
  m_icons.clear();
  m_nSelected = m_nPressed = -1;
  if (GetSafeHwnd()) Invalidate();
}

void CPageHeader::SelectButton(int index) {
  // An out-of-range index clears the mark rather than keeping the previous one.
  m_nSelected = index >= 0 && index < GetButtonCount() ? index : -1;
  if (GetSafeHwnd()) Invalidate();
}

CString CPageHeader::GetButtonName(int index) const {
  return index >= 0 && index < GetButtonCount() ? m_names[index] : CString();
}

int CPageHeader::HitTest(CPoint point) const {
  if (point.x < 0 || point.y < 0) return -1;
  // Buttons run left to right from x = 0, so x = 185 gives index 2, which counts only with three
  // or more buttons. The height is not checked.
  int index = point.x / kButtonWidth;
  return index < GetButtonCount() ? index : -1;
}

BOOL CPageHeader::OnEraseBkgnd(CDC*) { return TRUE; }

void CPageHeader::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBackColour);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < GetButtonCount(); ++i) {
    CRect r(i * kButtonWidth, 0, (i + 1) * kButtonWidth, client.bottom);
    if (i == m_nSelected) dc.FillSolidRect(&r, kSelectedColour);
    dc.SetTextColor(i == m_nSelected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.DrawText(m_names[i], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void CPageHeader::OnLButtonDown(UINT, CPoint point) { m_nPressed = HitTest(point); }

void CPageHeader::OnLButtonUp(UINT, CPoint point) {
  int index = HitTest(point);
  // A click counts only when it is released over the button it started on; dragging off cancels
  // it.
  bool same = index >= 0 && index == m_nPressed;
  m_nPressed = -1;
  if (!same) return;
  // Shown at once; the frame puts the mark back when the page refuses.
  SelectButton(index);
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_SELECT_PAGE, static_cast<WPARAM>(index), 0);
}
