#pragma once

#include "DeskhubApi.h"

#include <ISkinInfo.h>

#include <ui/Button.h>

// The owner-drawn push button of the skinned dialogs: one frame of a strip
// image of the current skin (normal, hover, pressed, disabled) over the
// background of the window below it, with its window text centred on top.
// Owners set the image's name and frame count and send WM_SKIN_CHANGED to
// fetch it (and again after a change of skin).
class DESKHUB_API CMyButton : public CButton {
 public:
  CMyButton() = default;
  ~CMyButton() override = default;

  BOOL m_bChecked = FALSE;
  unsigned m_nFrames = 0;
  unsigned m_nCheckFrames = 0;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  SkinImagePtr m_pImage;
  SkinImagePtr m_pCheckImage;
  CString m_strImage;
  CString m_strCheckImage;
  Gdiplus::ARGB m_clrText = 0xFF000000;
  Gdiplus::ARGB m_clrDisabledText = 0xFF808080;

  // Creates the button and fetches its image.
  BOOL CreateSkinned(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPCWSTR image,
                     unsigned frames);
  // The frame a drawing pass in that item state shows.
  int FrameFor(UINT itemState) const;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
