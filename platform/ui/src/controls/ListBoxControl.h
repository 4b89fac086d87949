// The list box control: the items with their selection (one or several), the
// check state a check list box keeps per item, clicks and painting, and the
// open list of a combo box, which reports to the combo box instead of the parent.
// A list with more items than it shows scrolls: by its bar, the wheel and the
// keys, which keep the selection in sight.
#pragma once

#include "controls/TextListControl.h"

namespace ktn::ui::detail {

class ListBoxControl : public TextListControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // Paints the items that fit in r, one a row; the owner of an owner-drawn list draws each itself.
  void PaintItems(HDC dc, RECT r, bool focus, bool ownerDraw);
  int ItemHeight() const;
  // The item at a height of the client area, counted from the top item; -1 below the last.
  int ItemAt(int y) const;
  // The whole rows the client area shows, at least one.
  int VisibleRows() const;
  // Scrolls so that item top is the first shown, as far as the items reach.
  void SetTop(int top);
  // Scrolls as little as needed to show item i.
  void ScrollIntoView(int i);
  // Sets the range, page and position of the vertical bar of a list that asked for one.
  void SyncScrollBar();
  // The keys that move the selection; false for the keys the list leaves.
  bool OnKey(UINT vk);

  int m_top = 0;            // the first item shown
  bool m_wantsBar = false;  // created with WS_VSCROLL: the bar shows while items are out of sight
  int m_wheel = 0;          // wheel turns not yet a whole notch
};

}  // namespace ktn::ui::detail
