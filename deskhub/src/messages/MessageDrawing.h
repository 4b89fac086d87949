#pragma once

#include <ui/DC.h>

// The plain drawing both message windows share, until the skinned drawing
// replaces it: the body, the caption band with the title, the kind's mark and
// the wrapped message.
namespace MessageDrawing {

void Draw(CDC& dc, const CRect& client, int kind, const CString& title, const CString& message);
// The message's wrapped rectangle for a window of that width (its top 47).
CRect MessageRect(int width);
// The text height of the message wrapped in that width; one line's width when
// not wrapped.
int WrappedHeight(CDC& dc, const CString& message, int width);
int LineWidth(CDC& dc, const CString& message);

}  // namespace MessageDrawing
