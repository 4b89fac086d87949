// CTaskbarNotifier: a skinned pop-up that rises at the bottom-right corner of
// the screen, stays a while and sinks away again, showing a text over its
// skin picture. The text under the mouse is drawn in its own font and colour.
// Timings follow the window system's timers (the stand-in clock).
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

// Font styles of the text, to be combined.
#define TN_TEXT_NORMAL 0x0000
#define TN_TEXT_BOLD 0x0001
#define TN_TEXT_ITALIC 0x0002
#define TN_TEXT_UNDERLINE 0x0004

class KTN_UI_KITS_API CTaskbarNotifier : public CWnd {
 public:
  enum State { IDLE, APPEARING, WAITING, DISAPPEARING };
  // Milliseconds between two steps of rising or sinking.
  static constexpr UINT ANIMATION_STEP = 10;

  CTaskbarNotifier();
  ~CTaskbarNotifier() override;

  // Makes the hidden pop-up, owned by the parent's top-level window.
  BOOL Create(CWnd* pParentWnd);

  // The skin: a bitmap resource (found along the resource chain) whose size
  // is the pop-up's; with a transparent colour (each part 0..255; -1: none)
  // the pixels of that colour are cut out of the window.
  BOOL SetSkin(UINT nBitmapID, short red = -1, short green = -1, short blue = -1);
  void SetTextFont(LPCTSTR lpszFont, int nSize, int nNormalStyle, int nSelectedStyle);
  void SetTextColor(COLORREF crNormalTextColor, COLORREF crSelectedTextColor);
  // Where the text goes, in the skin's coordinates.
  void SetTextRect(const RECT& rcText) { m_rcText = rcText; }

  // Shows the text: the pop-up rises over dwTimeToShow milliseconds, stays
  // dwTimeToStay and sinks over dwTimeToHide. Shown again while it is up, it
  // stands at full height with the new text and stays anew.
  void Show(LPCTSTR lpszText, DWORD dwTimeToShow = 500, DWORD dwTimeToStay = 3000, DWORD dwTimeToHide = 500);
  void Hide();

  State GetState() const { return m_state; }
  CString GetText() const { return m_strText; }
  CSize GetSkinSize() const { return m_skinSize; }
  bool IsTextSelected() const { return m_bMouseOverText; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;

 private:
  enum { kAnimationTimer = 1, kStayTimer = 2 };
  // Puts the window at the corner with the given visible height.
  void PlaceWithHeight(int height);
  void MakeFont(CFont& font, int style);

  State m_state = IDLE;
  CString m_strText;
  CBitmap m_skin;
  CSize m_skinSize{0, 0};
  CRect m_rcText{0, 0, 0, 0};
  CFont m_normalFont;
  CFont m_selectedFont;
  CString m_strFontFace = L"宋体";
  int m_nFontSize = 90;
  COLORREF m_crNormalText = RGB(0, 0, 0);
  COLORREF m_crSelectedText = RGB(0, 0, 200);
  DWORD m_dwTimeToShow = 500;
  DWORD m_dwTimeToStay = 3000;
  DWORD m_dwTimeToHide = 500;
  DWORD m_dwPhaseStart = 0;  // when the current rising, stay or sinking began
  bool m_bMouseOverText = false;
};
