#include "messages/MessageDrawing.h"

#include "messages/MessageKind.h"

namespace MessageDrawing {

CRect MessageRect(int width) { return CRect(78, 47, 78 + (width - 100), 47 + 1000); }

void Draw(CDC& dc, const CRect& client, int kind, const CString& title, const CString& message) {
  dc.FillSolidRect(&client, MessageKind::kBodyColour);
  dc.FillSolidRect(0, 0, client.Width(), MessageKind::kCaptionHeight, MessageKind::kCaptionColour);
  // The border: one pixel of the caption's colour around the body.
  dc.FillSolidRect(0, 0, 1, client.Height(), MessageKind::kCaptionColour);
  dc.FillSolidRect(client.Width() - 1, 0, 1, client.Height(), MessageKind::kCaptionColour);
  dc.FillSolidRect(0, client.Height() - 1, client.Width(), 1, MessageKind::kCaptionColour);
  dc.FillSolidRect(30, 42, 32, 32, MessageKind::PlainColour(kind));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  CRect caption(23, 5, client.Width() - 60, MessageKind::kCaptionHeight);
  dc.DrawText(title, &caption, DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect text = MessageRect(client.Width());
  text.bottom = client.Height() - 40;
  dc.DrawText(message, &text, DT_WORDBREAK | DT_NOPREFIX);
}

int WrappedHeight(CDC& dc, const CString& message, int width) {
  CRect r = MessageRect(width);
  dc.DrawText(message, &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  return r.Height();
}

int LineWidth(CDC& dc, const CString& message) {
  CRect r(0, 0, 0, 0);
  dc.DrawText(message, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  return r.Width();
}

}  // namespace MessageDrawing
