/*
 * Measures and paints message text in the default UI font through GDI+. It builds the published
 * background by tiling the skin pattern and framing it with a nine-grid cut from the given image.
 * LineWidth and WrappedHeight feed the box's layout. Draw paints on top of what
 * DrawParentBackground copies, which is the window's own published background.
 */
#include "messages/MessageDrawing.h"

#include "messages/MessageKind.h"
#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <ui/GdiPlus.h>

namespace MessageDrawing {

namespace {

// Measures with the default font on the screen's DC.
template <class Measure>
int Measured(Measure measure) {
  // A screen DC is enough because only measurements are taken. The Graphics and Font are scoped so
  // they are gone before the DC is released.
  HDC screen = ::GetDC(nullptr);
  int result = 0;
  {
    Gdiplus::Graphics g(screen);
    LOGFONTW lf;
    Gdiplus::Font font(screen, GetDefaultUIFont(&lf));
    result = measure(g, font);
  }
  ::ReleaseDC(nullptr, screen);
  return result;
}

}  // namespace

// Text starts at (78, 47), and the rectangle is 100 pixels narrower than the window: width 300
// gives (78,47,278,1047). The 1000-pixel height leaves room for long wrapped text.
CRect MessageRect(int width) { return CRect(78, 47, 78 + (width - 100), 47 + 1000); }

int LineWidth(const CString& message) {
  return Measured([&](Gdiplus::Graphics& g, Gdiplus::Font& font) {
    Gdiplus::RectF bounds;
    // Given only a point and no layout rectangle, the string is measured without wrapping.
    g.MeasureString(message, message.GetLength(), &font, Gdiplus::PointF(78, 47), &bounds);
    return static_cast<int>(bounds.Width);
  });
}

int WrappedHeight(const CString& message, int width) {
  return Measured([&](Gdiplus::Graphics& g, Gdiplus::Font& font) {
    CRect r = MessageRect(width);
    Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                          static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
    Gdiplus::RectF bounds;
    g.MeasureString(message, message.GetLength(), &font, layout, nullptr, &bounds);
    return static_cast<int>(bounds.Height);
  });
}

void PublishBackground(CBackDC& back, CWnd* owner, const wchar_t* frameImage) {
  back.Publish(owner, [frameImage](CDC& dc, const CRect& client) {
    Gdiplus::Graphics g(dc.GetSafeHdc());
    CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
    ImagePieces::Tile(g, skin->GetImage(L"Common\\frame.jpg").get(), client.Width(), client.Height());
    SkinImagePtr frame = skin->GetImage(frameImage);
    ImagePieces::Frame(g, frame.get(), client.Width(), client.Height(),
                       ImagePieces::NineGrid{50, 80, 50, 50, 50, 20, 1, 20, Gdiplus::Rect(1, 80, 20, 20)});
  });
}

void Draw(CDC* dc, CWnd* owner, const CBackDC& back, int kind, const CString& title, const CString& message) {
  // Nothing is painted until PublishBackground has succeeded, because the picture sits on top of
  // that background.
  if (!back.GetSafeHdc()) return;
  CRect client;
  owner->GetClientRect(&client);
  CMemoryDC memory(dc, client);
  DrawParentBackground(memory.GetSafeHdc(), owner->GetSafeHwnd());
  Gdiplus::Graphics g(memory.GetSafeHdc());
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  Gdiplus::Font normal(memory.GetSafeHdc(), &lf);
  lf.lfWeight = 700;
  Gdiplus::Font bold(memory.GetSafeHdc(), &lf);
  Gdiplus::SolidBrush blue(Gdiplus::Color(0xFF87CEFA));
  // The title starts at y 7 instead of 5 when IsSongTiDefaultFace holds.
  g.DrawString(title, title.GetLength(), &bold, Gdiplus::PointF(23, IsSongTiDefaultFace() ? 7.0f : 5.0f), &blue);
  if (SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(MessageKind::ImageName(kind)))
    g.DrawImage(image.get(), 30, 42);
  CRect r = MessageRect(client.Width());
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                        static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  g.DrawString(message, message.GetLength(), &normal, layout, nullptr, &black);
}

}  // namespace MessageDrawing
