#pragma once

#include "DeskhubApi.h"

#include <ui/Wnd.h>

#include <vector>

// The strip of page buttons above the page area, drawn plainly until the
// skinned header takes its place: one button per displayed page, the
// selected one marked. A click on a button asks the parent to select that
// page (WM_SELECT_PAGE with the button's index).
class DESKHUB_API CPageHeader : public CWnd {
 public:
  static constexpr int kButtonWidth = 90;
  static constexpr COLORREF kSelectedColour = RGB(0x33, 0x99, 0xFF);
  static constexpr COLORREF kBackColour = RGB(0xE8, 0xF0, 0xF8);

  void AddButton(LPCWSTR name, LPCWSTR iconFile);
  void RemoveAllButtons();
  void SelectButton(int index);
  int GetSelected() const { return m_nSelected; }
  int GetButtonCount() const { return static_cast<int>(m_names.size()); }
  CString GetButtonName(int index) const;
  // The button under a client point, -1 when none.
  int HitTest(CPoint point) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  std::vector<CString> m_names;
  std::vector<CString> m_icons;
  int m_nSelected = -1;
  int m_nPressed = -1;
};
