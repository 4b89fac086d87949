// The button control: push buttons, check boxes, radio buttons and group boxes,
// with their check state, the pushed look while the mouse holds them, and the
// click notification.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class ButtonControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // An automatic radio button being checked unchecks the others of its parent.
  void UncheckSiblings() const;

  UINT m_check = BST_UNCHECKED;
  bool m_pushed = false;
  bool m_focus = false;
  HANDLE m_image = nullptr;
};

}  // namespace ktn::ui::detail
