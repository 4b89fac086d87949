/*
 * The grid window behind CBmpGridCtrl. It passes init, parent notifications, size changes,
 * double-clicks, destroy and edit-strip commands to its owner, filters input so that only item
 * cells take clicks, and draws each cell from the owner's item.
 */
#include "BmpGridCtrlHelper.h"

#include <kits/XTEditListBoxToolBar.h>

#include <algorithm>

#include "BmpGridCtrl.h"

CBmpGridCtrlHelper::CBmpGridCtrlHelper(HINSTANCE hInst, CBmpGridCtrl* pOwner)
    : CGridCtrlEx(hInst, _T("编辑"), 0, 0, 0, 0, false), m_pOwner(pOwner) {
  // The strip's buttons are the owner's: their commands come here, not to the parent.
  SetSendCommandMessage(0);
}

CBmpGridCtrlHelper::~CBmpGridCtrlHelper() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CBmpGridCtrlHelper::OnInit() {
  CGridCtrlEx::OnInit();
  m_pOwner->OnInit();
}

LRESULT CBmpGridCtrlHelper::ParentWndWndProc(MSG* pMsg, int& bCallDefault) {
  const LRESULT result = m_pOwner->ParentWndWndProc(pMsg, bCallDefault);
  if (bCallDefault) return CGridCtrlEx::ParentWndWndProc(pMsg, bCallDefault);
  return result;
}

bool CBmpGridCtrlHelper::OnIsSelFocus(const CCellID& cell) const { return m_pOwner->OnIsSelFocus(cell); }

LRESULT CBmpGridCtrlHelper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are cast to short so that negative positions keep their sign.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  switch (message) {
    // Clicks on empty cells skip the grid's handler, so the selection does not move there.
    case WM_LBUTTONDOWN: {
      const CCellID cell = GetCellFromPt(point);
      if (IsValid(cell) && OnIsSelFocus(cell)) return CGridCtrlEx::WindowProc(message, wParam, lParam);
      return DefWindowProc(message, wParam, lParam);
    }
    // The base grid never sees double-clicks; the owner turns them into BMPGRID_LBTNDBLCLK.
    case WM_LBUTTONDBLCLK:
      m_pOwner->OnLButtonDblClk(static_cast<UINT>(wParam), point);
      return DefWindowProc(message, wParam, lParam);
    // The parent gets the client point through a pointer to a local, which is valid only during
    // SendMessage.
    case WM_RBUTTONDOWN: {
      const LRESULT r = DefWindowProc(message, wParam, lParam);
      POINT at = point;
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_BMPGRID_RBUTTONDOWN, reinterpret_cast<WPARAM>(&at), 0);
      return r;
    }
    // These bypass the grid's own handling, so there is no keyboard navigation, drag selection or
    // wheel scrolling.
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
      return DefWindowProc(message, wParam, lParam);
    // The base handling of a font change could resize the cells; the saved defaults are put back
    // so the cells keep the thumbnail layout.
    case WM_SETFONT: {
      const int width = GetDefCellWidth(), height = GetDefCellHeight();
      const LRESULT r = CGridCtrlEx::WindowProc(message, wParam, lParam);
      SetDefCellWidth(width);
      SetDefCellHeight(height);
      return r;
    }
    // The owner saves the focus and frees its items while the window still exists; the base then
    // handles the destroy.
    case WM_DESTROY:
      m_pOwner->OnDestroy();
      break;
  }
  return CGridCtrlEx::WindowProc(message, wParam, lParam);
}

BOOL CBmpGridCtrlHelper::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Edit-strip buttons arrive as WM_COMMAND with the strip's id in the low word and the button in
  // the high word; other commands go to the base.
  if (LOWORD(wParam) == IDC_EDIT_GROUP && lParam) {
    switch (HIWORD(wParam)) {
      case XT_IDC_BTN_NEW:
        m_pOwner->OnAddItem();
        return TRUE;
      case XT_IDC_BTN_DELETE:
        m_pOwner->OnDeleteItem();
        return TRUE;
    }
  }
  return CGridCtrlEx::OnCommand(wParam, lParam);
}

void CBmpGridCtrlHelper::OnSize(UINT type, int cx, int cy) {
  CGridCtrlEx::OnSize(type, cx, cy);
  m_pOwner->Reflow();
}

// The bitmap is centred across the cell, 2 pixels below its top; for example, a 120-pixel cell and
// a 100-pixel bitmap give a 10-pixel offset. A selected item gets a 2-pixel highlight around the
// bitmap and behind the label. The focus frame sits one pixel in from the right and bottom.
void CBmpGridCtrlHelper::DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect) {
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
  const int item = m_pOwner->GetIndexFromRowCol(nRow, nCol);
  if (!m_pOwner->IsValidBmpIndex(item)) return;
  const bool selected = IsCellSelected(nRow, nCol);
  const bool focused = GetFocusCell() == CCellID(nRow, nCol);
  const int bmpWidth = m_pOwner->GetBmpWidth(), bmpHeight = m_pOwner->GetBmpHeight();
  const CPoint at(rect.left + std::max(0, (rect.Width() - bmpWidth) / 2), rect.top + 2);
  if (selected) pDC->FillSolidRect(at.x - 2, at.y - 2, bmpWidth + 4, bmpHeight + 4, ::GetSysColor(COLOR_HIGHLIGHT));
  const int image = m_pOwner->GetItemImage(item);
  if (image >= 0) m_pOwner->GetImageList().Draw(pDC, image, at, ILD_NORMAL);
  CRect text(rect.left + 1, at.y + bmpHeight + 2, rect.right - 1, rect.bottom - 1);
  if (selected) pDC->FillSolidRect(&text, ::GetSysColor(COLOR_HIGHLIGHT));
  const CString label = m_pOwner->GetItemText(item);
  if (!label.IsEmpty()) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->DrawText(label, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (focused) {
    CRect frame = rect;
    frame.DeflateRect(0, 0, 1, 1);
    pDC->DrawFocusRect(&frame);
  }
}
