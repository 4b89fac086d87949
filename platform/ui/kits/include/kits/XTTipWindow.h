// CXTTipWindow: the toolkit's tip window. A top-most pop-up owned by a parent
// window that shows a title and a text in its own colours at a screen point,
// after an optional delay, for a limited time; a click on it hides it.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

// Tip styles, to be combined.
#define TWS_XT_THICKBORDER 0x0001  // a border two pixels wide
#define TWS_XT_ALPHASHADOW 0x0002  // a soft shadow below and to the right
#define TWS_XT_DROPSHADOW 0x0004   // a solid grey shadow below and to the right

class KTN_UI_KITS_API CXTTipWindow : public CWnd {
 public:
  CXTTipWindow();
  ~CXTTipWindow() override;

  // Makes the hidden tip window, owned by the parent's top-level window.
  BOOL Create(CWnd* pParentWnd);

  // A title (drawn bold above the text; none when empty) and the text, which
  // may hold several lines.
  void SetTipText(LPCTSTR lpszTitle, LPCTSTR lpszText, BOOL bRedraw = FALSE);
  void SetTipColors(COLORREF crBackColor, COLORREF crTextColor, BOOL bRedraw = FALSE);
  // Shows the tip with its upper-left corner at the screen point (its top
  // centred on it with bCenterHorz) after nDelay milliseconds, and hides it
  // nElapse milliseconds after it appeared (0: until hidden).
  BOOL ShowTipWindow(const CPoint& point, DWORD dwTipStyle = TWS_XT_DROPSHADOW, UINT nDelay = 0, UINT nElapse = 5000,
                     BOOL bCenterHorz = FALSE);
  void HideTipWindow();

  CString GetTitle() const { return m_strTitle; }
  CString GetText() const { return m_strText; }
  COLORREF GetBackColor() const { return m_crBack; }
  COLORREF GetTextColor() const { return m_crText; }
  DWORD GetTipStyle() const { return m_dwStyle; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  enum { kDelayTimer = 1, kElapseTimer = 2 };
  // The size of the body (without the shadow) for the texts in the tip font.
  CSize MeasureBody();
  int ShadowWidth() const;
  void Appear();

  CString m_strTitle;
  CString m_strText;
  COLORREF m_crBack;
  COLORREF m_crText;
  DWORD m_dwStyle = TWS_XT_DROPSHADOW;
  UINT m_nElapse = 0;
  CFont m_font;
  CFont m_titleFont;
};
