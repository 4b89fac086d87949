#include "skin/ImagePieces.h"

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
  for (int y = 0; y < h; y += th)
    for (int x = 0; x < w; x += tw) g.DrawImage(image, x, y, tw, th);
}

void Frame(Gdiplus::Graphics& g, Gdiplus::Image* f, int w, int h, int T, int bottomSampleX, int middleSampleY) {
  if (!f) return;
  int iw = static_cast<int>(f->GetWidth()), ih = static_cast<int>(f->GetHeight());
  Piece(g, f, 0, 0, 50, T, 0, 0, 50, T);
  Piece(g, f, 50, 0, w - 100, T, 50, 0, 20, T);
  Piece(g, f, w - 50, 0, 50, T, iw - 50, 0, 50, T);
  Piece(g, f, 0, h - 50, 50, 50, 0, ih - 50, 50, 50);
  Piece(g, f, 50, h - 50, w - 100, 50, bottomSampleX, ih - 50, 20, 50);
  Piece(g, f, w - 50, h - 50, 50, 50, iw - 50, ih - 50, 50, 50);
  Piece(g, f, 0, T, 1, h - T - 50, 0, T, 1, 20);
  Piece(g, f, 1, T, w - 2, h - T - 50, 1, middleSampleY, 20, 20);
  Piece(g, f, w - 1, T, 1, h - T - 50, iw - 1, T, 1, 20);
}

}  // namespace ImagePieces
