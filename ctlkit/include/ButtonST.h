// CButtonST: a push button that shows an icon from the module's resources
// (beside its text, or alone), a tooltip while the mouse rests on it, and a
// flat look: no frame until the mouse is over it or it is pressed.
#pragma once
#include "CtlkitApi.h"

#include <ui/Button.h>
#include <ui/ToolTipCtrl.h>

#define BTNST_OK 0
#define BTNST_INVALIDRESOURCE 1

class CTLKIT_API CButtonST : public CButton {
 public:
  CButtonST();
  ~CButtonST() override;

  // The icon with the resource id nIconIn, found along the resource chain;
  // nIconOut: the icon shown while the mouse is away (0: the same one).
  // BTNST_INVALIDRESOURCE when an icon is missing (the button keeps none).
  DWORD SetIcon(int nIconIn, int nIconOut = 0);
  HICON GetIcon(bool bMouseIn = true) const { return bMouseIn || !m_hIconOut ? m_hIconIn : m_hIconOut; }

  // The tip shown while the mouse rests on the button; bActivate: shown at all.
  void SetTooltipText(LPCTSTR lpszText, BOOL bActivate = TRUE);
  void ActivateTooltip(BOOL bActivate = TRUE);
  CString GetTooltipText() const { return m_strTooltip; }

  DWORD SetFlat(BOOL bFlat = TRUE, BOOL bRepaint = TRUE);
  BOOL GetFlat() const { return m_bIsFlat; }
  bool IsMouseOver() const { return m_bMouseOnButton; }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  void FreeIcons();

  HICON m_hIconIn = nullptr;
  HICON m_hIconOut = nullptr;
  BOOL m_bIsFlat = TRUE;
  bool m_bMouseOnButton = false;
  CString m_strTooltip;
  CToolTipCtrl m_ToolTip;
};
