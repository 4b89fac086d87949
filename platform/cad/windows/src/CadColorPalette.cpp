/*
 * A child window that paints index colours 1 to 255 in a 16 by 16 grid and leaves cell 0 blank.
 * Replace puts it in a dialog placeholder's place under the same id. Clicks are hit-tested with
 * indexAt, stored by choose, and reported to the parent by tell as WM_COMMAND notifications, as a
 * button control sends them.
 */
#include "CadColorPalette.h"

#include <win/AciPalette.h>

namespace {
const wchar_t kClassName[] = L"KtnCadColorPalette";
}

// The placeholder's rectangle is read and converted to dialog coordinates before the placeholder
// is destroyed. The window class is registered only if it does not exist yet; CS_DBLCLKS makes
// double clicks arrive as WM_LBUTTONDBLCLK. The palette keeps the placeholder's id, so the parent
// still sees that id.
BOOL CadColorPalette::Replace(CWnd* dialog, UINT id) {
  CWnd* placeholder = dialog->GetDlgItem(static_cast<int>(id));
  if (!placeholder) return FALSE;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  dialog->ScreenToClient(&rect);
  placeholder->DestroyWindow();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!::GetClassInfoExW(nullptr, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassExW(&wc)) return FALSE;
  }
  return CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, dialog, id);
}

// Can be called before the window exists; the index is stored, and a repaint happens only when
// there is a window.
void CadColorPalette::choose(int index) {
  m_chosen = index;
  if (GetSafeHwnd()) Invalidate();
}

// Cell sizes use integer division, so leftover pixels stay unused at the right and bottom. For
// example, with a 320 by 160 client, w is 20 and h is 10, and index 17 (column 1, row 1) gives
// (20,10,40,20).
CRect CadColorPalette::swatch(int index) const {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width() / kColumns, h = client.Height() / kRows;
  const int col = index % kColumns, row = index / kColumns;
  return CRect(col * w, row * h, (col + 1) * w, (row + 1) * h);
}

// Cell 0 is never tested, so a point on it returns 0 like a miss.
int CadColorPalette::indexAt(CPoint point) const {
  for (int i = 1; i < 256; ++i)
    if (swatch(i).PtInRect(point)) return i;
  return 0;
}

// OnPaint fills the whole client area itself, so no separate erase is needed.
BOOL CadColorPalette::OnEraseBkgnd(CDC*) { return TRUE; }

void CadColorPalette::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  for (int i = 1; i < 256; ++i) {
    CRect r = swatch(i);
    r.DeflateRect(1, 1);
    dc.FillSolidRect(&r, ktn::aci::Color(i));
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
  }
  // The chosen swatch gets a black outer frame and a white inner frame.
  if (m_chosen >= 1 && m_chosen <= 255) {
    CRect r = swatch(m_chosen);
    dc.Draw3dRect(&r, RGB(0, 0, 0), RGB(0, 0, 0));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, RGB(255, 255, 255), RGB(255, 255, 255));
  }
}

// lParam carries the palette's own handle, as a button control's notification does.
void CadColorPalette::tell(UINT code) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// Points on no swatch are ignored; a hit takes the focus before it notifies the parent.
void CadColorPalette::OnLButtonDown(UINT, CPoint point) {
  const int index = indexAt(point);
  if (!index) return;
  SetFocus();
  choose(index);
  tell(BN_CLICKED);
}

// The first click of a double click has already sent BN_CLICKED through OnLButtonDown.
void CadColorPalette::OnLButtonDblClk(UINT, CPoint point) {
  const int index = indexAt(point);
  if (!index) return;
  choose(index);
  tell(BN_DOUBLECLICKED);
}
