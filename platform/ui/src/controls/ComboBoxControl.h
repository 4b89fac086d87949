// The combo box control: the list box's items and selection behind a field
// that shows the selected text (an edit control of its own for CBS_DROPDOWN),
// with a list that drops down under it. The window is the field alone; the
// dropped list is a pop-up of its own, owned by the combo box's top-level
// window and kept above it, so the controls under a closed combo box keep
// their clicks.
#pragma once

#include "controls/TextListControl.h"

namespace ktn::ui::detail {

class ComboBoxControl : public TextListControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  bool HasEdit() const { return (Style() & 3) == CBS_DROPDOWN; }
  bool Simple() const { return (Style() & 3) == CBS_SIMPLE; }
  // The height of the closed field in the control's font.
  int ClosedHeight() const;
  // The button that opens the list, in client coordinates.
  RECT ButtonRect() const;
  void MakeEdit();
  void PlaceEdit();
  // Puts text into the edit part without edit notifications to the parent.
  void SetEditText(const std::wstring& text);
  // Opens or closes the list under the field; a list closed by a choice sends
  // CBN_SELENDOK, one dismissed CBN_SELENDCANCEL, before CBN_CLOSEUP.
  void ShowDropDown(bool open, bool accept = true);
  // Makes item i the selection and tells the parent when it changed.
  void Pick(int i);
  // The keys of the combo box and of its edit part; false for keys it leaves.
  bool OnKey(UINT msg, UINT vk);
  LRESULT DialogCode(const MSG* m) const;

  // The edit part's window procedure: the combo box's keys first, then the edit's own.
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_dropped = nullptr;  // the open list
  HWND m_edit = nullptr;     // the edit part of CBS_DROPDOWN
  WNDPROC m_editProc = nullptr;
  int m_droppedHeight = 0;   // the height the window was given: the field and its open list
  bool m_quietEdit = false;  // the combo box itself is changing the edit part's text
};

}  // namespace ktn::ui::detail
