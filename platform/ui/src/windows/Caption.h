// A window's caption: its icon, title and minimise, maximise, help and close
// buttons, where they lie, how they are drawn and what a press on a button does.
#pragma once

#include <ui/WinUser.h>

namespace ktn::ui::detail {

// The parts of the caption in coordinates of the window rectangle; a part the
// window does not have is empty.
struct CaptionLayout {
  RECT bar{};
  RECT icon{};
  RECT minimize{}, maximize{}, close{};
  RECT help{};  // a window with WS_EX_CONTEXTHELP and neither minimise nor maximise box
  RECT text{};
  bool canMinimize = false, canMaximize = false;  // a box the style lacks is drawn disabled
  HICON iconHandle = nullptr;
};

bool LayoutCaption(HWND hwnd, CaptionLayout& out);
// Draws the caption bar into the window DC.
void PaintCaption(HWND hwnd, HDC windowDc, bool active);
// HTSYSMENU, HTMINBUTTON, HTMAXBUTTON, HTHELP, HTCLOSE or HTCAPTION for a screen point
// on the caption, else HTNOWHERE.
LRESULT HitCaption(HWND hwnd, POINT screen);
// A press of the left button on a caption button: the button looks pressed
// while the cursor is on it, and letting go on it sends its WM_SYSCOMMAND.
void TrackCaptionButton(HWND hwnd, LRESULT hit, POINT screen);

}  // namespace ktn::ui::detail
