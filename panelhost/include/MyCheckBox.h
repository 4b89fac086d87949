// The panel's owner-drawn check box or radio button: an 8-frame skin image
// (unchecked normal, hover, pressed, disabled; then the same checked) beside
// its window text. The state changes when the left button goes down; the
// owner's click notice, at the release, reads the new state.
#pragma once

#include <win/Platform.h>

#include <ui/Afxwin.h>
#include <ui/GdiPlus.h>

class AFX_EXT_CLASS CMyCheckBox : public CButton {
 public:
  CMyCheckBox() = default;

  void SetCheck(BOOL bChecked, BOOL bRepaint);
  BOOL IsChecked() const { return m_bChecked; }
  BOOL IsRadio() const { return m_bRadio; }
  const CString& GetImageName() const { return m_strImage; }
  // The frame: 3 disabled, 2 pressed, 1 hover, 0 normal; plus 4 when checked.
  int GetStateFrame(UINT itemState) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void PreSubclassWindow() override;
  // The window system here calls PreSubclassWindow only for subclassed
  // windows: a box made with Create takes its owner-drawn style here.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Takes the kind of button from its style and gives the owner-drawn style back.
  DWORD TakeStyle(DWORD style);
  BOOL m_bRadio = FALSE;
  BOOL m_bChecked = FALSE;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  CString m_strImage;
  Gdiplus::ARGB m_clrText = 0xFF000000;
  Gdiplus::ARGB m_clrDisabledText = 0xFF808080;
  BOOL m_bPush = FALSE;
  BOOL m_bDefault = FALSE;
  int m_nButtonType = 15;
};
