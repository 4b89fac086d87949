/*
 * Builds and paints an owner-drawn popup menu whose items live in m_items by command id, each with
 * its text and an optional 16x16 bitmap. CreateOwnerMenu must run first to make the popup and
 * record the owner window. Then AppendOwnerItem and InsertOwnerPopup add items, and the system
 * calls back through MeasureItem and DrawItem. Separator-text items are drawn as a two-tone rule.
 * Other items are drawn as text beside a 24-pixel icon column, and a highlighted item reports its
 * id to the owner.
 */
#include "MoxOwnerMenu.h"

#include "MenuhostFont.h"
#include "MfcUtilsControls.h"

namespace {

const COLORREF kTextBack = RGB(249, 249, 249);
const COLORREF kIconColumn = RGB(240, 240, 240);
const COLORREF kLitFill = RGB(193, 224, 255);
const COLORREF kLitFrame = RGB(51, 153, 255);
const COLORREF kSeparatorDark = RGB(193, 193, 203);
const COLORREF kSeparatorLight = RGB(252, 255, 255);

// Selects a one-pixel pen of the given colour for this line only and puts the previous pen back,
// so the caller's DC is left as it was.
void Line(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2) {
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  dc.SelectObject(old);
}

}  // namespace

CMoxOwnerMenu::CMoxOwnerMenu() {
  MenuhostFont::Create(m_font);
}

CMoxOwnerMenu::~CMoxOwnerMenu() = default;

bool CMoxOwnerMenu::IsSeparatorText(const CString& strText) { return strText.CompareNoCase(L"分割线") == 0; }

bool CMoxOwnerMenu::CreateOwnerMenu(CWnd* pOwner) {
  if (!pOwner) return false;
  m_pOwner = pOwner;
  return CreatePopupMenu() != FALSE;
}

bool CMoxOwnerMenu::AppendOwnerItem(const CString& strText, UINT nId, HBITMAP hIcon) {
  Item& item = m_items[nId];
  item.strText = strText;
  item.hIcon = hIcon;
  // Separators pass an empty string as item data; other items pass a pointer to the copy kept in
  // m_items rather than the caller's string, which DrawItem can read back as itemData.
  const LPCWSTR data = IsSeparatorText(strText) ? L"" : item.strText.GetString();
  return AppendMenu(MF_OWNERDRAW, nId, data) != FALSE;
}

bool CMoxOwnerMenu::InsertOwnerPopup(UINT nPos, const CString& strText, UINT nId, CMoxOwnerMenu* pSubMenu) {
  if (!pSubMenu) return false;
  Item& item = m_items[nId];
  item.strText = strText;
  return InsertMenu(nPos, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW,
                    reinterpret_cast<UINT_PTR>(pSubMenu->GetSafeHmenu()), item.strText.GetString()) != FALSE;
}

void CMoxOwnerMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // Sizes are fixed at 100 by 22 pixels, or 10 pixels high for a separator found in m_items; an id
  // that is not in m_items keeps the full height.
  mis->itemWidth = 100;
  mis->itemHeight = 22;
  auto it = m_items.find(mis->itemID);
  if (it != m_items.end() && IsSeparatorText(it->second.strText)) mis->itemHeight = 10;
}

void CMoxOwnerMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  CString strText;
  HBITMAP hIcon = nullptr;
  // A popup entry's itemID is its sub-menu handle rather than the id it was stored under, so its
  // text comes from the item data pointer set when it was inserted.
  auto it = m_items.find(dis->itemID);
  if (it != m_items.end()) {
    strText = it->second.strText;
    hIcon = it->second.hIcon;
  } else if (dis->itemData) {
    strText = reinterpret_cast<LPCWSTR>(dis->itemData);
  }
  CDC dc;
  dc.Attach(dis->hDC);
  CFont* oldFont = dc.SelectObject(&m_font);
  const CRect r(dis->rcItem);
  dc.FillSolidRect(r.left + 24, r.top, r.Width(), r.Height(), kTextBack);
  dc.FillSolidRect(r.left, r.top, 24, r.Height(), kIconColumn);
  const bool lit = (dis->itemState & ODS_SELECTED) != 0;
  if (IsSeparatorText(strText)) {
    const int y = (r.top + r.bottom) / 2;
    Line(dc, kSeparatorDark, r.left + 26, y, r.right - 1, y);
    Line(dc, kSeparatorLight, r.left + 26, y + 1, r.right - 1, y + 1);
  } else {
    if (lit) {
      dc.FillSolidRect(&r, kLitFill);
      Line(dc, kLitFrame, r.left, r.top, r.right - 1, r.top);
      Line(dc, kLitFrame, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
      Line(dc, kLitFrame, r.left, r.top, r.left, r.bottom - 1);
      Line(dc, kLitFrame, r.right - 1, r.top, r.right - 1, r.bottom);
      // The owner receives WM_TOPMENU_HILITE each time the lit item is painted, with the item id
      // in wParam, so it can show that item's prompt.
      if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_TOPMENU_HILITE, dis->itemID, 0);
    }
    const int mode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(r.left + 28, r.top + 5, strText);
    dc.SetBkMode(mode);
    if (hIcon) {
      CDC iconDc;
      iconDc.CreateCompatibleDC(&dc);
      HGDIOBJ old = iconDc.SelectObject(hIcon);
      const int x = lit ? r.left + 3 : r.left + 4, y = lit ? r.top + 1 : r.top + 2;
      MfcUtils::TransparentBlt(dc, x, y, 16, 16, iconDc, 0, 0, 16, 16, RGB(255, 255, 255));
      iconDc.SelectObject(old);
    }
  }
  dc.SelectObject(oldFont);
  dc.Detach();
}
