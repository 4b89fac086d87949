/*
 * Cuts skin images into pieces with GDI+ and paints them. Piece is the single stretched copy the
 * other routines build on, Frame lays nine of them over an area, and PublishFrame paints such a
 * frame into a window's published background, fetching the named image from the skin service when
 * the painter runs.
 */
#include "skin/ImagePieces.h"

#include "skin/SkinInfoHolder.h"

namespace ImagePieces {

void Piece(Gdiplus::Graphics& g, Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  if (!image || w <= 0 || h <= 0) return;
  g.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, sw, sh, Gdiplus::UnitPixel);
}

void Tile(Gdiplus::Graphics& g, Gdiplus::Image* image, int w, int h) {
  if (!image) return;
  int tw = static_cast<int>(image->GetWidth());
  int th = static_cast<int>(image->GetHeight());
  if (tw <= 0 || th <= 0) return;
  // Tiles step by the image's own size from (0, 0), so the last row and column may reach past w x
  // h.
  for (int y = 0; y < h; y += th)
    for (int x = 0; x < w; x += tw) g.DrawImage(image, x, y, tw, th);
}

void Frame(Gdiplus::Graphics& g, Gdiplus::Image* f, int w, int h, const NineGrid& n) {
  if (!f) return;
  int iw = static_cast<int>(f->GetWidth()), ih = static_cast<int>(f->GetHeight());
  int c = n.corner, T = n.top, B = n.bottom, e = n.edge, sw = n.sampleWidth;
  Piece(g, f, 0, 0, c, T, 0, 0, c, T);
  // The top band stretches one sample strip between the corners: with w 300 and corner 10 it fills
  // 280 pixels.
  Piece(g, f, c, 0, w - 2 * c, T, n.topSampleX, 0, sw, T);
  Piece(g, f, w - c, 0, c, T, iw - c, 0, c, T);
  Piece(g, f, 0, h - B, c, B, 0, ih - B, c, B);
  Piece(g, f, c, h - B, w - 2 * c, B, n.bottomSampleX, ih - B, sw, B);
  Piece(g, f, w - c, h - B, c, B, iw - c, ih - B, c, B);
  // The side edges fill the height left between both bands, stretched from samples starting just
  // below the top band.
  Piece(g, f, 0, T, e, h - T - B, 0, T, e, n.edgeSampleHeight);
  const Gdiplus::Rect& m = n.middleSample;
  Piece(g, f, e, T, w - 2 * e, h - T - B, m.X, m.Y, m.Width, m.Height);
  Piece(g, f, w - e, T, e, h - T - B, iw - e, T, e, n.edgeSampleHeight);
}

void PublishFrame(CBackDC& back, CWnd* owner, const wchar_t* imageName, const NineGrid& grid) {
  back.Publish(owner, [imageName, &grid](CDC& dc, const CRect& client) {
    SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(imageName);
    if (!image) return;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Frame(g, image.get(), client.Width(), client.Height(), grid);
  });
}

}  // namespace ImagePieces
