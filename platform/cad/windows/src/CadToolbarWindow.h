#pragma once
// The window of a host tool bar: a control bar of the main frame with one square button per
// item (its image, or the first letters of its name) and a gap per separator. A click on a
// button sends its macro to the current drawing's command line, as the host does for a
// tool-bar button.
#include <ui/ControlBar.h>

#include <string>
#include <vector>

#include "cad/CadToolbarView.h"

class CFrameWnd;

class CadToolbarWindow : public CControlBar, public CadToolbarView {
 public:
  static constexpr int kButtonSize = 26;
  static constexpr int kSeparatorSize = 8;

  // A child of the frame, hidden until shown.
  bool create(CWnd* frame, const std::wstring& title);
  void setButtons(const std::vector<Button>& buttons) override;
  bool exists() const override { return GetSafeHwnd() != nullptr; }
  bool shown() const override { return IsWindowVisible() != FALSE; }
  void show(bool shown) override { ShowWindow(shown ? SW_SHOW : SW_HIDE); }
  void dock(unsigned dockBar) override;
  void destroy() override;
  const std::vector<Button>& buttons() const { return m_buttons; }
  // The button under a point of the client area; -1 for none or a separator.
  int hitTest(POINT p) const;
  // The client rectangle of item i.
  RECT itemRect(int i) const;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

 protected:
  void OnPaint() override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  bool horizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  std::vector<Button> m_buttons;
  CFrameWnd* m_frame = nullptr;  // the frame it was made in, which docks it
};
