/*
 * Adds check boxes to a list box: each item's check state is kept by the list box control and read
 * and written through kGetCheck and kSetCheck. A click in the box column or Space on the current
 * item toggles the check and tells the parent with CLBN_CHKCHANGE. Each owner-drawn item is
 * painted as a box followed by its text on the selection or window colour.
 */
#include <ui/CheckListBox.h>

#include <ui/DC.h>

#include "controls/Controls.h"

using ktn::ui::detail::kGetCheck;
using ktn::ui::detail::kSetCheck;

namespace {
constexpr int kBox = 13;
}  // namespace

void CCheckListBox::SetCheck(int index, int check) { SendMessage(kSetCheck, static_cast<WPARAM>(index), check); }
int CCheckListBox::GetCheck(int index) const {
  return static_cast<int>(SendMessage(kGetCheck, static_cast<WPARAM>(index)));
}

void CCheckListBox::Toggle(int index) {
  int c = GetCheck(index);
  if (c < 0) return;
  // Three-state styles cycle 0, 1, 2; the others flip between 0 and 1, so a stored 2 becomes 0. A
  // negative answer, an index out of range, stops before any change.
  int next = (m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE) ? (c + 1) % 3 : (c ? 0 : 1);
  SetCheck(index, next);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CCheckListBox::OnLButtonDown(UINT flags, CPoint point) {
  LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // Toggles only when the point hit an item (high word 0) and x is below 17, the box column; the
  // base handler still runs afterwards to move the selection.
  if (!HIWORD(hit) && point.x < kBox + 4) Toggle(LOWORD(hit));
  CListBox::OnLButtonDown(flags, point);
}

void CCheckListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_SPACE && GetCurSel() >= 0) Toggle(GetCurSel());
  CListBox::OnKeyDown(ch, repeat, flags);
}

BOOL CCheckListBox::OnReflectedDrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  int index = static_cast<int>(dis->itemID);
  CRect box(r.left + 2, r.top + (r.Height() - kBox) / 2, r.left + 2 + kBox, r.top + (r.Height() - kBox) / 2 + kBox);
  int check = GetCheck(index);
  dc->DrawFrameControl(&box, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (check ? DFCS_CHECKED : 0) | (check == 2 ? DFCS_INACTIVE : 0));
  CRect text(box.right + 4, r.top, r.right, r.bottom);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&text, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CString s;
  GetText(index, s);
  text.left += 2;
  dc->DrawText(s, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  return TRUE;
}
