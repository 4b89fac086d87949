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

}  // namespace ImagePieces
