// The host's text window (F2): the whole session's command line in a window of its own, in the
// fixed-width font, scrolled with its bar, the wheel and the keys; it follows the command line
// while it is open.
#pragma once

#include <ui/Wnd.h>

class CadHistoryLines;

class CadTextWindow : public CWnd {
 public:
  // Opens the window over the frame with the lines so far; false when it cannot be made.
  bool open(CWnd* owner, HFONT font, const CadHistoryLines& lines);
  bool isOpen() const { return m_hWnd && ::IsWindow(m_hWnd); }
  // The list that shows the lines (null while closed).
  HWND list() const { return m_list; }

 protected:
  void OnSize(UINT type, int cx, int cy) override;

 private:
  HWND m_list = nullptr;
};
