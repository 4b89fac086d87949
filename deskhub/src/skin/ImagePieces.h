#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"

#include <ui/GdiPlus.h>

// Pieces of skin images for the skinned windows' backgrounds, in pixels.
namespace ImagePieces {

// A piece of the image (sx, sy, sw, sh) stretched into (x, y, w, h); an empty
// destination draws nothing.
DESKHUB_API void Piece(Gdiplus::Graphics& g, Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy,
                       int sw, int sh);
// The image at its own size, row by row from (0, 0), until w x h is covered.
DESKHUB_API void Tile(Gdiplus::Graphics& g, Gdiplus::Image* image, int w, int h);

// How a frame image is cut into nine pieces: the corners unscaled (`corner`
// wide, the top ones `top` high, the bottom ones `bottom`), the bands between
// them stretched from samples `sampleWidth` wide (at topSampleX and
// bottomSampleX), the side edges (`edge` wide) from samples edgeSampleHeight
// high just below the top band, and the middle from its own sample.
struct NineGrid {
  int corner;
  int top;
  int bottom;
  int topSampleX;
  int bottomSampleX;
  int sampleWidth;
  int edge;
  int edgeSampleHeight;
  Gdiplus::Rect middleSample;
};
// The image cut by the grid over a w x h area from (0, 0).
DESKHUB_API void Frame(Gdiplus::Graphics& g, Gdiplus::Image* image, int w, int h, const NineGrid& grid);
// Publishes the owner's background: the skin image of that name cut by the
// grid over its client area (nothing drawn without the image).
DESKHUB_API void PublishFrame(CBackDC& back, CWnd* owner, const wchar_t* imageName, const NineGrid& grid);

}  // namespace ImagePieces
