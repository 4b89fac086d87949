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

}  // namespace ImagePieces
