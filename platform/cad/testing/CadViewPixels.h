#pragma once
// Reading what a view painted: the painter draws anti-aliased, so a line that runs along a pixel
// edge shares its colour with the background in the pixels on either side.
#include <win/Types.h>
#include <ui/WinGdi.h>

#include <cmath>

#include "cad/CadPrimitivePainter.h"

namespace cadtest {
// Whether a pixel shows the colour, blended with the background by anti-aliasing at least halfway.
inline bool showsColour(COLORREF px, COLORREF want, COLORREF bg = CadPrimitivePainter::kDarkBackground) {
  const double d[3] = {double(GetRValue(want)) - GetRValue(bg), double(GetGValue(want)) - GetGValue(bg),
                       double(GetBValue(want)) - GetBValue(bg)};
  const double p[3] = {double(GetRValue(px)) - GetRValue(bg), double(GetGValue(px)) - GetGValue(bg),
                       double(GetBValue(px)) - GetBValue(bg)};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (dd == 0) return px == want;
  const double a = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd;
  if (a < 0.45) return false;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p[i] - a * d[i]) > 40) return false;
  return true;
}

// Whether the colour shows within `reach` pixels of a device point, read through `pixelOf(x, y)`.
template <class PixelOf>
bool showsNear(PixelOf pixelOf, double x, double y, COLORREF want, int reach = 1) {
  const int cx = (int)std::floor(x), cy = (int)std::floor(y);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (showsColour(pixelOf(cx + dx, cy + dy), want)) return true;
  return false;
}
}  // namespace cadtest
