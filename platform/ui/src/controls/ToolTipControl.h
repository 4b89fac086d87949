// The tooltip control: tools (a window or a rectangle of one) with their texts;
// the mouse messages relayed to it show the tool's text after the delay and
// hide it on a click or when the mouse leaves the tool.
#pragma once

#include "controls/Control.h"

#include <string>
#include <vector>

namespace ktn::ui::detail {

class ToolTipControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  struct Tool {
    HWND hwnd;
    UINT_PTR id;
    RECT rect;
    std::wstring text;
    UINT flags;
  };

  std::vector<Tool>::iterator Find(const TTTOOLINFOW& ti);
  // The tool under a screen point.
  int ToolAt(POINT screen) const;
  void HideTip();
  RECT TipTextRect(const std::wstring& text) const;
  void ShowTip();

  std::vector<Tool> m_tools;
  bool m_active = true;
  int m_maxWidth = -1;
  int m_delay = 500;
  int m_current = -1;  // the tool under the mouse
  bool m_shown = false;
};

}  // namespace ktn::ui::detail
