// The combo box control: the list box's items and selection behind a field
// that shows the selected text, with a list that drops down under it.
#pragma once

#include "TextListControl.h"

namespace ktn::ui::detail {

class ComboBoxControl : public TextListControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // Opens or closes the list under the field.
  void ShowDropDown(bool open);

  HWND m_dropped = nullptr;  // the open list
};

}  // namespace ktn::ui::detail
