// What the two grid controls (CGridCtrl and CUGCtrl) draw and do alike: their
// window class, a cell's face and lines, the frame of the current cell, the scroll bars their
// content needs and where the bars' codes, the wheel and a cell brought into
// sight take the scroll position, and the characters that start editing.
#pragma once

#include <ui/Afxwin.h>

#include <optional>

namespace ktn::kits::grid {

// Registers a grid's window class (double clicks, redrawn whole when sized,
// the arrow cursor) unless it is registered already.
BOOL RegisterGridClass(const wchar_t* className);

// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;

// Whether a cell's rectangle shows in the client rectangle (both in client coordinates).
bool ShowsInClient(const CRect& cell, const CRect& client);

// Fills a cell's face (the rectangle less its right and bottom lines) with
// `back`, draws those lines in `line`, and gives a heading a raised edge;
// returns the face.
CRect DrawCellFace(CDC* dc, const CRect& rect, COLORREF back, COLORREF line, bool heading);

// The frame of the current cell, inside its face; none on a face too small for one.
void DrawFocusFrame(CDC* dc, const CRect& face);

// Shows or hides the window's scroll bars as content of this size needs them:
// showing one narrows the client, which may call for the other.
void ShowNeededScrollBars(CWnd& wnd, int contentWidth, int contentHeight);

// The ranges and pages of the bars shown: the scrolled extent along each
// axis and the length of the view of it.
void SetScrollRanges(CWnd& wnd, int scrolledHeight, int viewHeight, int scrolledWidth, int viewWidth);

// Where a scroll bar's code takes a position: a line or a page either way,
// the thumb's position, or either end; none for a code that does not scroll.
// The codes are those of both bars (SB_LINEUP is SB_LINELEFT...).
std::optional<int> ScrollPositionFor(UINT code, UINT thumb, int position, int line, int page, int end);

// Where a turn of the wheel takes a vertical position.
int WheelScrollPosition(int position, short delta, int rowHeight);

// The position along one axis that brings [start, end) into a view of the
// given length, moving as little as it can.
int PositionShowing(int position, int start, int end, int view);

// Whether a typed character starts editing the current cell: printable, and
// Ctrl not held.
bool StartsEditing(UINT ch);

// What a grid keeps from its dialog (WM_GETDLGCODE, asked with the message about to come):
// arrows, characters and its own keys (Enter and F2 edit); Tab moves the focus on, and
// Esc closes the dialog unless the grid has a list open.
UINT DialogCode(const MSG* asked, bool listOpen);

}  // namespace ktn::kits::grid
