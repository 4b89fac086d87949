// The work shared by the two splitter bars: one bar between panes before it
// (left or above) and after it (right or below), along one axis.
#pragma once

#include <ui/Wnd.h>
#include <win/Collections.h>

namespace SplitterBar {

enum class Axis { Horizontal, Vertical };  // the direction the bar moves in

struct Panes {
  Axis axis;
  CWnd* parent;
  const CDWordArray& before;
  const CDWordArray& after;
  int minBefore;
  int minAfter;
};

// Stretches each pane up to its side of the bar (one pixel apart) and repaints the parent.
void RecalcLayout(CWnd& bar, const Panes& panes);
// The screen rectangle the cursor may move in while the bar, grabbed at `point`
// (bar coordinates), is dragged; FALSE when the panes leave it no room.
BOOL GetMouseClipRect(CWnd& bar, const Panes& panes, LPRECT clip, CPoint point);
// Sets the splitter cursor with that resource id.
void SetCursor(UINT cursorId);
// Drags the bar from `point` until the button is released, Esc is pressed or the
// right button clicked: the outline follows the mouse, and any of the three ends
// the drag where the outline is. A move places the bar, lays out the panes and
// sends WM_SPLITTER_MOVED with the distance and the bar's id.
void Drag(CWnd& bar, const Panes& panes, CPoint point);

}  // namespace SplitterBar
