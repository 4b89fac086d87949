// The one place where a skin draws the scroll bars of windows in place of the
// system. The window system keeps running the bars (geometry, hit testing,
// clicks, dragging, repeats, the scroll messages); a painter registered here
// is asked to draw each part of each bar of every window and draws it into
// the device context given, inside the part's rectangle. A painter that
// returns false leaves that part to the system's own drawing.
#pragma once
#include "UiApi.h"

#include <ui/CommCtrl.h>

#include <functional>

namespace ktn::ui {

// The parts of a bar, numbered as the scroll codes they send.
enum class ScrollPart : int {
  LineUp = 0,    // left or up arrow
  LineDown = 1,  // right or down arrow
  PageUp = 2,    // the track before the thumb
  PageDown = 3,  // the track after the thumb (the whole track when there is no thumb)
  Thumb = 5,
  Corner = 32,  // the box between a window's two bars
};

enum class ScrollPartState : UINT { Pressed = 1, Disabled = 4, Normal = 32, Hot = 64 };

// What a painter is asked to draw.
struct ScrollPartDrawing {
  HWND hwnd;
  HDC dc;     // the window's DC: coordinates from the window rectangle's top-left corner
  RECT rect;  // the part, in those coordinates
  ScrollPart part;
  ScrollPartState state;
  int bar;  // SB_HORZ or SB_VERT; SB_BOTH for the corner box
};

using ScrollBarPainter = std::function<bool(const ScrollPartDrawing&)>;

// Registers the painter of every window's scroll bars (an empty function goes
// back to the system's drawing) and returns the one it replaces. The frames
// of the windows are drawn again.
KTN_UI_API ScrollBarPainter SetScrollBarPainter(ScrollBarPainter painter);

}  // namespace ktn::ui
