/*
 * Finds the host palette's index colour nearest a true colour by squared RGB distance.
 */
#include "DxfColorIndex.h"

#include <win/AciPalette.h>

namespace {

// The host's palette entry as 0xRRGGBB.
uint32_t fromColorRef(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

namespace DxfColorIndex {

int nearest(uint32_t c) {
  int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  const COLORREF* table = ktn::aci::Table();
  // Only indices 1-255 are tried, so 0 is never returned. The strict less-than keeps the lowest
  // index among ties, and an exact match stops improving at distance 0.
  int best = 7;
  long bestD = -1;
  for (int i = 1; i < 256; ++i) {
    uint32_t x = fromColorRef(table[i]);
    long dr = r - (int)((x >> 16) & 255), dg = g - (int)((x >> 8) & 255), db = b - (int)(x & 255);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

}  // namespace DxfColorIndex
