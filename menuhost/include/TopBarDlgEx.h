// The inside of the top tool bar: a row of painted text buttons, one per active button of the
// top-bar catalogue. The button under the mouse is lit and carries its glyphs (the close glyph
// at its top right when the button may be closed, the pin at its top left when it has a side
// tool bar); a click opens the button's menu, removes its kit pack (close glyph) or opens its
// side tool bar (pin); a click on a button whose kit pack is not installed in this host yet
// installs the pack instead. Measuring, painting and hit testing all use one layout, made with the
// bar's own font over the window's own client size.
#pragma once

#include <vector>

#include <ui/Afxwin.h>

#include "PackObserverBase.h"
#include "TopMenuExManager.h"

// The host's keep-focus message.
#define WM_ACAD_KEEPFOCUS 0x7101

class AFX_EXT_CLASS CTopBarDlgEx : public CDialog, public CPackObserverBase {
 public:
  static constexpr int kMinBarHeight = 32;
  static constexpr int kGlyphSize = 12;

  CTopBarDlgEx();
  ~CTopBarDlgEx() override;

  // Rebuilds the menus, measures the buttons and fits the window to them.
  void RecalcBar();
  void OnUpdatePack() override { RecalcBar(); }

  int GetTextHeight(const CString& strText);
  int GetButtonWidth(const CString& strName);
  int GetFitButtonWidth(int nIndex, int nAvailable);
  int GetTotalWidth();
  bool GetButtonRect(int nIndex, int nLeft, int nWidth, int nBarHeight, CRect& rect);
  // The buttons' rectangles for a window of that size, in order.
  std::vector<CRect> GetButtonRects(int nWidth, int nHeight);
  // The button under the point (client coordinates) or -1; sets which glyph the point is on.
  int HitTest(CPoint point, CRect* pRect = nullptr);
  bool PopupButtonMenu(int nIndex, CPoint corner);

  int GetBarWidth() const { return m_nBarWidth; }
  int GetBarHeight() const { return m_nBarHeight; }
  int GetCurrentButton() const { return m_nCurButton; }
  bool IsCloseGlyphHot() const { return m_bCloseHot; }
  bool IsSideGlyphHot() const { return m_bSideHot; }
  // What the bar last showed as the host's status text (a button's tip or a menu item's prompt).
  const CString& GetStatusText() const { return m_strStatusText; }
  CTopMenuExManager& GetMenuManager() { return m_menuManager; }

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void DrawButtons(CDC& dc, int nWidth, int nHeight);
  void CloseButton(int nIndex);
  // Installs the kit pack of a button whose pack is not installed in this host; false (nothing
  // done) for a button without a specialty or whose pack is installed.
  bool InstallButtonPack(int nIndex);
  void OpenSideToolbar(int nIndex);
  void ShowStatusText(const CString& strText);
  void RunItemCommand(const CString& strCommand);

  CBitmap m_bmpCloseHot, m_bmpClose, m_bmpSideHot, m_bmpSide;
  bool m_bCloseHot = false;
  bool m_bSideHot = false;
  CFont m_font;
  int m_nCurButton = -1;
  bool m_bTracking = false;
  int m_nBarWidth = 300;
  int m_nBarHeight = kMinBarHeight;
  CTopMenuExManager m_menuManager;
  CString m_strStatusText;
};
