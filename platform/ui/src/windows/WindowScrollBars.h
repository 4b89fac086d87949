// The scroll bars a window has of its own (WS_HSCROLL, WS_VSCROLL): where they
// lie in the non-client area, their parts, their drawing and the tracking of
// a press on them. The calls that set and read them are in CommCtrl.h.
#pragma once

#include <ui/CommCtrl.h>

namespace ktn::ui::detail {

// Draws the window's shown bars (and the box between them) into its window DC.
void PaintWindowScrollBars(HWND hwnd, HDC windowDc);
// HTHSCROLL or HTVSCROLL for a screen point on a shown bar, else HTNOWHERE.
LRESULT HitWindowScrollBar(HWND hwnd, POINT screen);
// The cursor moved over the window's frame at a screen point: the part of a
// bar under it is drawn hot until the cursor leaves the bar.
void HoverWindowScrollBar(HWND hwnd, POINT screen);
// A press of the left button on a bar (SB_HORZ or SB_VERT) at a screen point:
// runs the press until the button comes up, sending the scroll messages.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace ktn::ui::detail
