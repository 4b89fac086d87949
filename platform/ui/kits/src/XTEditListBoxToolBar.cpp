/*
 * A static control acting as a toolbar, with new, delete, up and down owner-drawn buttons flush
 * right and the window text painted as a caption to their left. Initialize must run after the
 * window exists: it creates any missing buttons, applies the shared font and lays the buttons out,
 * and OnSize lays them out again. Button clicks reach OnCommand, which forwards them to the owner
 * as WM_COMMAND with the toolbar's control ID in the low word and the button's code in the high
 * word, but only while editing is enabled. OnDrawItem paints each button flat, sunk while pressed,
 * with a glyph drawn pixel by pixel.
 */
#include "kits/XTEditListBoxToolBar.h"

#include "kits/XTAuxData.h"

#include <algorithm>

namespace {

// Indexed by button position; Layout, GetButtonCode, OnCommand and DrawGlyph all use this same
// order.
const UINT kCodes[CXTEditListBoxToolBar::BUTTON_COUNT] = {XT_IDC_BTN_NEW, XT_IDC_BTN_DELETE, XT_IDC_BTN_UP,
                                                          XT_IDC_BTN_DOWN};
const int kCaptionMargin = 4;

}  // namespace

CXTEditListBoxToolBar::CXTEditListBoxToolBar() = default;

CXTEditListBoxToolBar::~CXTEditListBoxToolBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CXTEditListBoxToolBar::Initialize(bool bAutoFont) {
  // A call made before the toolbar window exists does nothing, including not storing bAutoFont.
  if (!GetSafeHwnd()) return;
  m_bAutoFont = bAutoFont;
  if (bAutoFont) SetFont(&XTAuxData().font, FALSE);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    // Existing buttons are skipped, so calling Initialize again only changes the font and relays
    // the buttons out.
    if (m_buttons[i].GetSafeHwnd()) continue;
    m_buttons[i].CreateEx(0, WC_BUTTON, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, kCodes[i]);
    // A new button copies the toolbar's enabled state; later changes reach it through OnEnable.
    m_buttons[i].EnableWindow(IsWindowEnabled());
  }
  Layout();
  Invalidate();
}

CWnd* CXTEditListBoxToolBar::GetOwner() const {
  // An owner handle set on the toolbar is used while it is still a live window; otherwise commands
  // go to the parent.
  if (m_hWndOwner && ::IsWindow(m_hWndOwner)) return CWnd::FromHandle(m_hWndOwner);
  return GetParent();
}

CWnd* CXTEditListBoxToolBar::GetButton(int nIndex) {
  if (nIndex < 0 || nIndex >= BUTTON_COUNT || !m_buttons[nIndex].GetSafeHwnd()) return nullptr;
  return &m_buttons[nIndex];
}

UINT CXTEditListBoxToolBar::GetButtonCode(int nIndex) {
  return nIndex >= 0 && nIndex < BUTTON_COUNT ? kCodes[nIndex] : 0;
}

void CXTEditListBoxToolBar::OnEnable(BOOL bEnable) {
  for (CWnd& button : m_buttons)
    if (button.GetSafeHwnd()) button.EnableWindow(bEnable);
  Invalidate();
  CStatic::OnEnable(bEnable);
}

BOOL CXTEditListBoxToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND from = reinterpret_cast<HWND>(lParam);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    // Only commands from the toolbar's own buttons are handled here; a null lParam, as from a menu
    // or accelerator, falls through to CStatic.
    if (!from || from != m_buttons[i].GetSafeHwnd()) continue;
    if (HIWORD(wParam) == BN_CLICKED && m_bEnableEdit)
      if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kCodes[i]), reinterpret_cast<LPARAM>(m_hWnd));
    // A button's command is consumed even when nothing is forwarded, for example when editing is
    // disabled or there is no owner.
    return TRUE;
  }
  return CStatic::OnCommand(wParam, lParam);
}

void CXTEditListBoxToolBar::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  Layout();
}

void CXTEditListBoxToolBar::Layout() {
  CRect client;
  GetClientRect(&client);
  // Buttons are inset one pixel at top and bottom, and the max keeps the height at zero or above
  // in a very short client.
  const int height = std::max<int>(0, client.Height() - 2);
  int right = client.right - 1;
  // Buttons are placed from right to left starting one pixel inside the right edge, each ending
  // where the next starts; a button not created leaves no gap.
  for (int i = BUTTON_COUNT - 1; i >= 0; --i) {
    if (!m_buttons[i].GetSafeHwnd()) continue;
    right -= BUTTON_WIDTH;
    m_buttons[i].SetWindowPos(nullptr, right, client.top + 1, BUTTON_WIDTH, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

BOOL CXTEditListBoxToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTEditListBoxToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return;
  CFont* font = m_bAutoFont ? &XTAuxData().font : GetFont();
  // The old font is restored only when one was selected, because GetFont can return null when no
  // font was set.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // The caption stops one margin short of the room kept for every button, created or not, and
  // DT_END_ELLIPSIS cuts a caption that is too long.
  CRect text(client.left + kCaptionMargin, client.top, client.right - BUTTON_COUNT * BUTTON_WIDTH - kCaptionMargin,
             client.bottom);
  dc.DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old) dc.SelectObject(old);
}

void CXTEditListBoxToolBar::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  int index = -1;
  for (int i = 0; i < BUTTON_COUNT; ++i)
    if (dis && dis->hwndItem == m_buttons[i].GetSafeHwnd()) index = i;
  if (index < 0) {
    CStatic::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect rect(dis->rcItem);
  const bool pushed = (dis->itemState & ODS_SELECTED) != 0;
  const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  // Flat until pressed.
  if (pushed) dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CRect glyph = rect;
  // While pressed, the glyph moves one pixel down and right to match the sunk frame.
  if (pushed) glyph.OffsetRect(1, 1);
  DrawGlyph(*dc, index, glyph, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

// Glyphs are built from one-pixel fills around the rectangle's centre; for example, row i of the
// up triangle is 2i+1 pixels wide, growing from 1 pixel at cy-2 to 9 pixels at cy+2.
void CXTEditListBoxToolBar::DrawGlyph(CDC& dc, int nIndex, const CRect& rect, COLORREF color) {
  const int cx = rect.left + rect.Width() / 2;
  const int cy = rect.top + rect.Height() / 2;
  switch (nIndex) {
    case BUTTON_NEW:  // a sheet with a folded corner
      dc.FillSolidRect(cx - 4, cy - 5, 1, 11, color);
      dc.FillSolidRect(cx - 4, cy + 5, 9, 1, color);
      dc.FillSolidRect(cx + 4, cy - 2, 1, 8, color);
      dc.FillSolidRect(cx - 4, cy - 5, 6, 1, color);
      for (int i = 0; i < 3; ++i) dc.FillSolidRect(cx + 1 + i, cy - 5 + i, 1, 1, color);
      break;
    case BUTTON_DELETE:  // a cross
      for (int i = -4; i <= 4; ++i) {
        // Each step fills two pixels across, which thickens both diagonals; i from -4 to 4 gives
        // nine steps in each direction.
        dc.FillSolidRect(cx + i, cy + i, 2, 1, color);
        dc.FillSolidRect(cx + i, cy - i, 2, 1, color);
      }
      break;
    case BUTTON_UP:  // a triangle pointing up
      for (int i = 0; i < 5; ++i) dc.FillSolidRect(cx - i, cy - 2 + i, 2 * i + 1, 1, color);
      break;
    case BUTTON_DOWN:  // a triangle pointing down
      for (int i = 0; i < 5; ++i) dc.FillSolidRect(cx - i, cy + 2 - i, 2 * i + 1, 1, color);
      break;
  }
}
