/*
 * Turns a standard button into an owner-drawn check box or radio button drawn from a skin image
 * strip. TakeStyle rewrites the style and picks the image, either before creation or when an
 * existing control is subclassed. WindowProc keeps the checked state itself and feeds mouse
 * messages to the shared hover tracker. DrawItem then picks one of eight frames from that state.
 */
#include "MyCheckBox.h"

#include "MemoryDC.h"
#include "PanelUtils.h"
#include "SkinInfoHolder.h"

// Records the type from the low four bits and returns the style with its low five bits replaced by
// BS_OWNERDRAW, so the control receives WM_DRAWITEM instead of being drawn by Windows.
DWORD CMyCheckBox::TakeStyle(DWORD style) {
  m_nButtonType = static_cast<int>(style & 0xF);
  if (m_nButtonType == BS_DEFPUSHBUTTON) {
    m_bPush = m_bDefault = TRUE;
    m_nButtonType = BS_PUSHBUTTON;
  } else if (m_nButtonType == BS_PUSHBUTTON) {
    m_bPush = TRUE;
  }
  switch (style & 0xFF) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      m_bRadio = FALSE;
      m_strImage = L"Common\\checkbox.bmp";
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      m_bRadio = TRUE;
      m_strImage = L"Common\\radiobutton.png";
      break;
    default:
      break;
  }
  return (style & ~0x1FUL) | BS_OWNERDRAW;
}

void CMyCheckBox::PreSubclassWindow() {
  DWORD style = GetStyle();
  // Skipped when the control is already owner-drawn, since TakeStyle would otherwise read
  // BS_OWNERDRAW as the button type.
  if ((style & 0x1F) != BS_OWNERDRAW) {
    DWORD owner = TakeStyle(style);
    ModifyStyle(style & 0x1F, owner & 0x1F, SWP_FRAMECHANGED);
  }
  CButton::PreSubclassWindow();
}

BOOL CMyCheckBox::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = static_cast<LONG>(TakeStyle(static_cast<DWORD>(cs.style)));
  return CButton::PreCreateWindow(cs);
}

int CMyCheckBox::GetStateFrame(UINT itemState) const {
  // Disabled outranks pressed, which outranks hover, and checked adds four: checked and disabled
  // gives 3 + 4 = 7, the last of the eight frames.
  int state = (itemState & ODS_DISABLED) ? 3 : (itemState & ODS_SELECTED) ? 2 : m_bHover ? 1 : 0;
  return m_bChecked ? state + 4 : state;
}

void CMyCheckBox::SetCheck(BOOL bChecked, BOOL bRepaint) {
  m_bChecked = bChecked;
  // Checking a radio button unchecks every checked sibling that reports itself as a radio button,
  // leaving one on per parent.
  if (m_bRadio && bChecked && GetParent()) {
    for (CWnd* p = GetParent()->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT)) {
      if (p == this) continue;
      if ((p->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON) && p->SendMessage(BM_GETCHECK))
        p->SendMessage(BM_SETCHECK, 0);
    }
  }
  if (bRepaint && GetSafeHwnd()) Invalidate();
}

LRESULT CMyCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETCHECK:
      // Only 1 and 2 count as checked; any other value, such as 3, unchecks. The message is not
      // passed on, so the base button never holds a state of its own.
      SetCheck(wParam == 1 || wParam == 2, TRUE);
      return 0;
    case BM_GETCHECK:
      return m_bChecked;
    case BM_SETSTYLE: {
      UINT type = static_cast<UINT>(wParam) & 0xF;
      if (type == 0 || type == 1) m_bDefault = type == 1;
      return CButton::WindowProc(message, (wParam & ~0x4) | BS_OWNERDRAW, lParam);
    }
    case WM_GETDLGCODE: {
      LRESULT code = CButton::WindowProc(message, wParam, lParam);
      if (m_nButtonType == 4 || m_nButtonType == 9) code |= DLGC_RADIOBUTTON;
      if (m_nButtonType == 7) code = DLGC_STATIC;
      if (m_bPush || m_bDefault) code |= m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
      return code;
    }
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONDOWN:
      // The state changes on the press, before the base handling runs: a radio button only turns
      // on, while a check box toggles.
      SetCheck(m_bRadio ? TRUE : !m_bChecked, TRUE);
      break;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      PanelUtils::FollowHover(this, message, m_bTracking, m_bHover);
      break;
    case WM_DESTROY:
      m_bRadio = m_bChecked = m_bHover = m_bTracking = m_bPush = m_bDefault = FALSE;
      m_clrText = 0xFF000000;
      m_clrDisabledText = 0xFF808080;
      m_strImage.Empty();
      break;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CMyCheckBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  Gdiplus::Image* pImage = CSkinInfoHolder::GetInstance()->GetImage(m_strImage);
  if (!pImage) return;
  int state = GetStateFrame(dis->itemState);
  CDC* pItemDC = CDC::FromHandle(dis->hDC);
  CRect clip;
  pItemDC->GetClipBox(&clip);
  CMemoryDC dc(pItemDC, clip, FALSE);
  CRect rc;
  GetClientRect(&rc);
  PanelUtils::DrawParentBackground(this, &dc);
  Gdiplus::Graphics g(dc.GetSafeHdc());
  // The strip holds eight equal frames side by side. The frame for the state is cut out at x = w *
  // state and drawn at the left edge, centred vertically.
  int w = static_cast<int>(pImage->GetWidth() / 8), h = static_cast<int>(pImage->GetHeight());
  g.DrawImage(pImage, Gdiplus::Rect(0, (rc.Height() - h) / 2, w, h), w * state, 0, w, h, Gdiplus::UnitPixel);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  Gdiplus::StringFormat format(0x3000);
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  LOGFONTW lf;
  PanelUtils::GetDefaultUIFont(lf);
  Gdiplus::Font font(dc.GetSafeHdc(), &lf);
  Gdiplus::SolidBrush brush(Gdiplus::Color((dis->itemState & ODS_DISABLED) ? m_clrDisabledText : m_clrText));
  g.DrawString(text, text.GetLength(), &font,
               Gdiplus::RectF(static_cast<Gdiplus::REAL>(w), 0, static_cast<Gdiplus::REAL>(rc.Width() - w),
                              static_cast<Gdiplus::REAL>(rc.Height())),
               &format, &brush);
}
