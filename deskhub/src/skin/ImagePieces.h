#pragma once

#include "DeskhubApi.h"

#include <ui/GdiPlus.h>

// Pieces of skin images for the skinned windows' backgrounds, in pixels.
namespace ImagePieces {

// A piece of the image (sx, sy, sw, sh) stretched into (x, y, w, h); an empty
// destination draws nothing.
DESKHUB_API void Piece(Gdiplus::Graphics& g, Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy,
                       int sw, int sh);
// The image at its own size, row by row from (0, 0), until w x h is covered.
DESKHUB_API void Tile(Gdiplus::Graphics& g, Gdiplus::Image* image, int w, int h);

// A frame image cut into nine pieces over a w x h area: the corners unscaled
// (the top ones `band` pixels high, the bottom ones 50), the edges and the
// middle stretched from 20-pixel samples. The bottom edge is sampled from x
// bottomSampleX and the middle from (1, middleSampleY); the skinned windows
// differ only there.
DESKHUB_API void Frame(Gdiplus::Graphics& g, Gdiplus::Image* image, int w, int h, int band, int bottomSampleX,
                       int middleSampleY);

}  // namespace ImagePieces
