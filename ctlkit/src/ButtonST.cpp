/*
 * Draws a button entirely by itself: the owner-draw style is forced both when the control is
 * created and when an existing one is subclassed, and DrawItem paints the face, a frame, an
 * optional icon and the text. Hovering is tracked with a one-shot mouse-leave request, and the
 * hover flag is passed to GetIcon and decides whether a flat button gets a frame. Icons come from
 * resource ids, and the tooltip is created only once the window exists.
 */
#include "ButtonST.h"

#include <ui/DC.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

namespace {

// Pixels between icon and text, added only when both are present.
const int kIconTextGap = 4;

HICON LoadIconResource(int id) {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  return ::LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

}  // namespace

CButtonST::CButtonST() = default;

CButtonST::~CButtonST() {
  if (::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
  FreeIcons();
}

void CButtonST::FreeIcons() {
  // The out icon is destroyed only when it differs from the in icon, so one handle is never freed
  // twice; both are then cleared so a repeated call frees nothing.
  if (m_hIconOut && m_hIconOut != m_hIconIn) ::DestroyIcon(m_hIconOut);
  if (m_hIconIn) ::DestroyIcon(m_hIconIn);
  m_hIconIn = m_hIconOut = nullptr;
}

BOOL CButtonST::PreCreateWindow(CREATESTRUCT& cs) {
  // The low four bits hold the button type; clearing them keeps a type such as BS_PUSHBUTTON from
  // mixing with BS_OWNERDRAW.
  cs.style = (cs.style & ~0xFu) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

void CButtonST::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  ModifyStyle(0xF, BS_OWNERDRAW);
}

DWORD CButtonST::SetIcon(int nIconIn, int nIconOut) {
  FreeIcons();
  HICON in = nIconIn ? LoadIconResource(nIconIn) : nullptr;
  HICON out = nIconOut ? LoadIconResource(nIconOut) : nullptr;
  // The in icon is required, and the out icon only when an id was asked for; on failure whatever
  // did load is freed, and since the old icons are already gone the button is left with none.
  if (!in || (nIconOut && !out)) {
    if (in) ::DestroyIcon(in);
    if (out) ::DestroyIcon(out);
    if (GetSafeHwnd()) Invalidate();
    return BTNST_INVALIDRESOURCE;
  }
  m_hIconIn = in;
  m_hIconOut = out;
  if (GetSafeHwnd()) Invalidate();
  return BTNST_OK;
}

void CButtonST::SetTooltipText(LPCTSTR lpszText, BOOL bActivate) {
  m_strTooltip = lpszText ? lpszText : _T("");
  if (!GetSafeHwnd()) return;
  if (!::IsWindow(m_ToolTip.m_hWnd)) {
    m_ToolTip.Create(this);
    m_ToolTip.SetMaxTipWidth(400);
  }
  // The first call adds tool 1 over the current client rect; later calls only change its text.
  if (m_ToolTip.GetToolCount() == 0) {
    CRect rect;
    GetClientRect(&rect);
    m_ToolTip.AddTool(this, m_strTooltip, &rect, 1);
  } else {
    m_ToolTip.UpdateTipText(m_strTooltip, this, 1);
  }
  m_ToolTip.Activate(bActivate);
}

void CButtonST::ActivateTooltip(BOOL bActivate) {
  if (::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.Activate(bActivate);
}

BOOL CButtonST::PreTranslateMessage(MSG* msg) {
  if (::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.RelayEvent(msg);
  return CButton::PreTranslateMessage(msg);
}

DWORD CButtonST::SetFlat(BOOL bFlat, BOOL bRepaint) {
  m_bIsFlat = bFlat;
  if (bRepaint && GetSafeHwnd()) Invalidate();
  return BTNST_OK;
}

void CButtonST::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // Only the first move after entering asks for tracking; TME_LEAVE sends one WM_MOUSELEAVE, and
  // OnMouseLeave clears the flag so the next entry asks again.
  if (m_bMouseOnButton) return;
  m_bMouseOnButton = true;
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
  Invalidate();
}

void CButtonST::OnMouseLeave() {
  CButton::OnMouseLeave();
  m_bMouseOnButton = false;
  Invalidate();
}

// Nothing is erased here because DrawItem fills the whole item rect with the button face.
BOOL CButtonST::OnEraseBkgnd(CDC*) { return TRUE; }

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect rect(dis->rcItem);
  const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));

  // The frame: always when not flat, else only under the mouse or pressed.
  if (pressed) {
    dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  } else if (!m_bIsFlat) {
    dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNSHADOW));
  } else if (m_bMouseOnButton) {
    dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }

  CString text;
  GetWindowText(text);
  CFont* font = GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const CSize textSize = text.IsEmpty() ? CSize(0, 0) : dc->GetTextExtent(text);
  HICON icon = GetIcon(m_bMouseOnButton);
  SIZE iconSize{0, 0};
  if (icon) ::GetIconSize(icon, &iconSize);
  const int gap = icon && !text.IsEmpty() ? kIconTextGap : 0;
  const int width = iconSize.cx + gap + textSize.cx;
  // Centres icon, gap and text as one block: a 100-pixel button with a 32-pixel icon and 40 pixels
  // of text gives width 76 and x = left + 12; pressed moves it 1 pixel right and down.
  int x = rect.left + (rect.Width() - width) / 2;
  if (pressed) x += 1;
  const int shift = pressed ? 1 : 0;
  if (icon)
    ::DrawIconEx(dis->hDC, x, rect.top + (rect.Height() - iconSize.cy) / 2 + shift, icon, iconSize.cx, iconSize.cy, 0,
                 nullptr, DI_NORMAL);
  if (!text.IsEmpty()) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CRect textRect(x + iconSize.cx + gap, rect.top + shift, rect.right, rect.bottom + shift);
    dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont) dc->SelectObject(oldFont);
}
