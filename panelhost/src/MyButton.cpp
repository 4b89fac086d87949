#include "MyButton.h"

#include "MemoryDC.h"
#include "PanelUtils.h"
#include "SkinInfoHolder.h"

// Owner-drawn push button that paints one frame of a horizontally stripped skin image, stretched
// to fit, over the parent's background, with its caption centred on top. DrawItem picks the frame
// from the draw state: disabled 3, pressed 2, hovered 1, otherwise 0. When m_bUseSecond is set and
// the second image exists, DrawItem uses that image instead. Hover state comes from
// PanelUtils::FollowHover in WindowProc, and WM_DESTROY restores the default image and colours.
CMyButton::CMyButton() { SetImage(L"Common\\Button_Normal.png", 4); }

BOOL CMyButton::SetImage(LPCTSTR lpszImage, unsigned nFrames) {
  // When the skin has no such image, the current image and frame count stay as they are and FALSE
  // is returned.
  if (!CSkinInfoHolder::GetInstance()->GetImage(lpszImage)) return FALSE;
  m_nFrames = nFrames;
  m_strImage = lpszImage;
  return TRUE;
}

int CMyButton::GetStateFrame(UINT itemState) const {
  if (itemState & ODS_DISABLED) return 3;
  if (itemState & ODS_SELECTED) return 2;
  return m_bHover ? 1 : 0;
}

// The caption moves down 3 pixels for this font face and 2 more while pressed, which matches the
// kit list buttons.
CRect CMyButton::GetCaptionRect(const CRect& client, UINT itemState) {
  CRect rc = client;
  LOGFONTW lf;
  PanelUtils::GetDefaultUIFont(lf);
  if (wcscmp(lf.lfFaceName, L"宋体") == 0) rc.top += 3;
  if (itemState & ODS_SELECTED) rc.top += 2;
  return rc;
}

void CMyButton::PreSubclassWindow() {
  // Controls subclassed from a dialog template are switched to owner-draw, so DrawItem paints them
  // too.
  ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL CMyButton::PreCreateWindow(CREATESTRUCT& cs) {
  // The button-type bits are replaced with BS_OWNERDRAW, so any push, check or radio style passed
  // in becomes owner-drawn.
  cs.style = (cs.style & ~0xFL) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

void CMyButton::ResetMembers() {
  m_strImage.Empty();
  m_strSecondImage.Empty();
  m_nFrames = m_nSecondFrames = 0;
  m_clrText = 0xFF000000;
  m_clrDisabledText = 0xFF808080;
  m_bUseSecond = FALSE;
  SetImage(L"Common\\Button_Normal.png", 4);
}

LRESULT CMyButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Erase is refused because DrawItem paints the parent background itself.
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      PanelUtils::FollowHover(this, message, m_bTracking, m_bHover);
      break;
    case WM_DESTROY:
      ResetMembers();
      break;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CMyButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  int state = GetStateFrame(dis->itemState);
  CSkinInfoHolder* pSkin = CSkinInfoHolder::GetInstance();
  Gdiplus::Image* pImage = pSkin->GetImage(m_strImage);
  Gdiplus::Image* pSecond = m_strSecondImage.IsEmpty() ? nullptr : pSkin->GetImage(m_strSecondImage);
  CDC* pItemDC = CDC::FromHandle(dis->hDC);
  CRect clip;
  pItemDC->GetClipBox(&clip);
  CMemoryDC dc(pItemDC, clip, FALSE);
  CRect rc;
  GetClientRect(&rc);
  PanelUtils::DrawParentBackground(this, &dc);
  unsigned frames = m_nFrames;
  if (m_bUseSecond && pSecond) pImage = pSecond, frames = m_nSecondFrames;
  // With no image or zero frames, only the parent background is painted and no caption is drawn.
  if (!pImage || frames == 0) return;
  Gdiplus::Graphics g(dc.GetSafeHdc());
  int fw = static_cast<int>(pImage->GetWidth() / frames), fh = static_cast<int>(pImage->GetHeight());
  // A state whose frame the image lacks falls back to frame 0.
  if (state >= static_cast<int>(frames)) state = 0;
  int sx = fw * state;
  // An exact-size button copies the frame 1:1. Otherwise 5-pixel left and right edges keep their
  // width and the middle stretches. For example, an 80-wide frame in a 120-wide button draws 5 +
  // 110 + 5, with the 110 taken from 70 source pixels.
  if (rc.Width() == fw && rc.Height() == fh) {
    g.DrawImage(pImage, Gdiplus::Rect(0, 0, fw, fh), sx, 0, fw, fh, Gdiplus::UnitPixel);
  } else {
    g.DrawImage(pImage, Gdiplus::Rect(0, 0, 5, rc.Height()), sx, 0, 5, fh, Gdiplus::UnitPixel);
    g.DrawImage(pImage, Gdiplus::Rect(5, 0, rc.Width() - 10, rc.Height()), sx + 5, 0, fw - 10, fh, Gdiplus::UnitPixel);
    g.DrawImage(pImage, Gdiplus::Rect(rc.Width() - 5, 0, 5, rc.Height()), fw * (state + 1) - 5, 0, 5, fh,
                Gdiplus::UnitPixel);
  }
  CString text;
  GetWindowText(text);
  if (!text.IsEmpty()) {
    Gdiplus::StringFormat format(0x3000);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    LOGFONTW lf;
    PanelUtils::GetDefaultUIFont(lf);
    Gdiplus::Font font(dc.GetSafeHdc(), &lf);
    CRect layout = GetCaptionRect(rc, dis->itemState);
    Gdiplus::SolidBrush brush(Gdiplus::Color((dis->itemState & ODS_DISABLED) ? m_clrDisabledText : m_clrText));
    g.DrawString(text, text.GetLength(), &font,
                 Gdiplus::RectF(static_cast<Gdiplus::REAL>(layout.left), static_cast<Gdiplus::REAL>(layout.top),
                                static_cast<Gdiplus::REAL>(layout.Width()), static_cast<Gdiplus::REAL>(layout.Height())),
                 &format, &brush);
  }
}
