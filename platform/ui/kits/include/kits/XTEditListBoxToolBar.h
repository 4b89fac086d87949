// CXTEditListBoxToolBar: the toolkit's edit-list bar. A static control with
// its caption at the left and four small buttons at the right: New, Delete,
// Up and Down. A click on a button sends WM_COMMAND to the bar's owner, with
// the bar's control id and the button's code (XT_IDC_BTN_...) as the
// notification code and the bar's window as the sender, while editing is
// enabled (SetEnableEdit).
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

#define XT_IDC_BTN_NEW 0x2731
#define XT_IDC_BTN_DELETE 0x2733
#define XT_IDC_BTN_UP 0x2734
#define XT_IDC_BTN_DOWN 0x2735

class KTN_UI_KITS_API CXTEditListBoxToolBar : public CStatic {
 public:
  enum { BUTTON_NEW, BUTTON_DELETE, BUTTON_UP, BUTTON_DOWN, BUTTON_COUNT };
  static constexpr int BUTTON_WIDTH = 20;

  CXTEditListBoxToolBar();
  ~CXTEditListBoxToolBar() override;

  // Makes the buttons inside the bar's window (once) and lays them out;
  // bAutoFont: the bar draws with the toolkit's font.
  virtual void Initialize(bool bAutoFont = true);

  // Whether the buttons send their commands at all.
  void SetEnableEdit(bool bEnable) { m_bEnableEdit = bEnable; }
  bool IsEditEnabled() const { return m_bEnableEdit; }

  // Who receives the commands; the parent until one is set.
  void SetOwner(CWnd* pOwner) { m_hWndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr; }
  CWnd* GetOwner() const;

  // A button (BUTTON_NEW...), null before Initialize; its code.
  CWnd* GetButton(int nIndex);
  static UINT GetButtonCode(int nIndex);

 protected:
  // All four buttons take the bar's state.
  void OnEnable(BOOL bEnable) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

 private:
  void Layout();
  static void DrawGlyph(CDC& dc, int nIndex, const CRect& rect, COLORREF color);

  CWnd m_buttons[BUTTON_COUNT];
  bool m_bEnableEdit = true;
  bool m_bAutoFont = true;
  HWND m_hWndOwner = nullptr;
};
