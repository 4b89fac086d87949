// The panel's owner-drawn push button: a skin image strip of equal state
// frames (normal, hover, pressed, disabled), drawn unscaled when the button
// has the frame's size and in three slices with 5-pixel ends otherwise, over
// the background of the nearest "BackDC" owner, with its window text centred.
#pragma once

#include <win/Platform.h>

#include <ui/Afxwin.h>
#include <ui/GdiPlus.h>

class AFX_EXT_CLASS CMyButton : public CButton {
 public:
  CMyButton();

  // False (and nothing changed) when the skin has no such image.
  BOOL SetImage(LPCTSTR lpszImage, unsigned nFrames);
  const CString& GetImageName() const { return m_strImage; }
  unsigned GetFrameCount() const { return m_nFrames; }
  BOOL IsHover() const { return m_bHover; }
  // The state frame the item state and the hover give.
  int GetStateFrame(UINT itemState) const;
  // The caption's layout rectangle in a client rectangle.
  static CRect GetCaptionRect(const CRect& client, UINT itemState);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void PreSubclassWindow() override;
  // The window system here calls PreSubclassWindow only for subclassed
  // windows: a button made with Create takes its owner-drawn style here.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ResetMembers();

  BOOL m_bUseSecond = FALSE;
  unsigned m_nFrames = 0;
  unsigned m_nSecondFrames = 0;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  CString m_strImage;
  CString m_strSecondImage;
  Gdiplus::ARGB m_clrText = 0xFF000000;
  Gdiplus::ARGB m_clrDisabledText = 0xFF808080;
};
