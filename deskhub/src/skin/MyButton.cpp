/*
 * Paints an owner-drawn skinned button. Each pass fills an off-screen DC with the background
 * published under it, then one strip frame chosen from the item state and hover flag, then the
 * centred caption, and the DC copies itself to the screen on scope exit. Hover comes from mouse
 * tracking, the check state lives in the object rather than the control, and WM_SKIN_CHANGED
 * refetches both images by name, so owners set names and frame counts before sending it.
 */
#include "skin/MyButton.h"

#include "skin/BackDC.h"
#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"
#include "skin/SkinItem.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>

BOOL CMyButton::CreateSkinned(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPCWSTR image,
                              unsigned frames) {
  if (!Create(text, style | BS_OWNERDRAW, rect, parent, id)) return FALSE;
  m_strImage = image;
  m_nFrames = frames;
  // Sent only after the name and frame count are stored, so the fetch finds them.
  SendMessage(WM_SKIN_CHANGED, 0, 0);
  return TRUE;
}

void CMyButton::PreSubclassWindow() {
  // Controls subclassed from dialog templates become owner-drawn too, so DrawItem paints them.
  ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

int CMyButton::FrameFor(UINT state) const {
  // Disabled wins over pressed, and pressed over hover.
  if (state & ODS_DISABLED) return SkinItem::kFrameDisabled;
  if (state & ODS_SELECTED) return SkinItem::kFramePressed;
  return m_bHover ? SkinItem::kFrameHover : SkinItem::kFrameNormal;
}

void CMyButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Every drawing pass in the pressed state flips the check (no window of
  // the client gives a button a checked image).
  if (dis->itemState & ODS_SELECTED) m_bChecked = !m_bChecked;
  int frame = FrameFor(dis->itemState);
  CDC* target = CDC::FromHandle(dis->hDC);
  // An all-zero rectangle makes the buffer cover the target's clip box.
  CMemoryDC memory(target, RECT{0, 0, 0, 0});
  CRect client;
  GetClientRect(&client);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  // Returning early still shows the parent background, because the buffer copies itself out when
  // it goes out of scope.
  if (!m_pImage) return;
  Gdiplus::Graphics g(memory.GetSafeHdc());
  bool checkedImage = m_bChecked && m_pCheckImage;
  unsigned frames = checkedImage ? m_nCheckFrames : m_nFrames;
  // A frame past the strip's end falls back to frame 0: pressed (2) on a two-frame strip shows the
  // normal frame.
  if (frame >= static_cast<int>(frames == 0 ? 1 : frames)) frame = 0;
  DrawStripFrame(&g, checkedImage ? m_pCheckImage.get() : m_pImage.get(), frames, frame, client);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  LOGFONTW lf;
  Gdiplus::Font font(memory.GetSafeHdc(), GetDefaultUIFont(&lf));
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  // "&" marks the access key, which is underlined.
  format.SetHotkeyPrefix(Gdiplus::HotkeyPrefixShow);
  Gdiplus::SolidBrush brush(Gdiplus::Color((dis->itemState & ODS_DISABLED) ? m_clrDisabledText : m_clrText));
  Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(client.Width()), static_cast<Gdiplus::REAL>(client.Height()));
  g.DrawString(text, text.GetLength(), &font, layout, &format, &brush);
}

void CMyButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    // Hover after 1 ms and leave notices are requested once per entry; OnMouseLeave clears
    // m_bTracking so the next move requests them again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  CButton::OnMouseMove(flags, point);
}

void CMyButton::OnMouseHover(UINT, CPoint) {
  m_bHover = TRUE;
  Invalidate();
}

void CMyButton::OnMouseLeave() {
  m_bTracking = m_bHover = FALSE;
  Invalidate();
}

LRESULT CMyButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETCHECK:
      // Indeterminate counts as checked; the check is only stored here and repainted, never passed
      // to the control.
      m_bChecked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
      Invalidate();
      return 0;
    case BM_GETCHECK:
      return m_bChecked;
    case WM_SKIN_CHANGED:
      if (!m_strImage.IsEmpty()) m_pImage = CSkinInfoHolder::GetInstance()->GetImage(m_strImage);
      if (!m_strCheckImage.IsEmpty()) m_pCheckImage = CSkinInfoHolder::GetInstance()->GetImage(m_strCheckImage);
      return 0;
  }
  return CButton::WindowProc(message, wParam, lParam);
}
