#include "DxfColorIndex.h"

#include <array>

namespace {

// 1-9 are the named colours, 10-249 twenty-four hues in steps of 15 degrees, each at five
// brightnesses, full and half saturated; 250-255 greys.
std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  const uint32_t named[10] = {0,        0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                              0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080};
  for (int i = 1; i < 10; ++i) t[i] = named[i];
  const double values[5] = {255, 204, 153, 127, 76};
  for (int i = 10; i < 250; ++i) {
    int hue = (i / 10 - 1) * 15, step = (i % 10) / 2;
    bool half = (i % 2) == 1;
    double v = values[step], lo = half ? v / 2 : 0;
    // Standard hue to red, green, blue at brightness v, least component lo.
    double h = hue / 60.0;
    int sector = (int)h;
    double f = h - sector, up = lo + (v - lo) * f, down = v - (v - lo) * f;
    double r = 0, g = 0, b = 0;
    switch (sector % 6) {
      case 0:
        r = v, g = up, b = lo;
        break;
      case 1:
        r = down, g = v, b = lo;
        break;
      case 2:
        r = lo, g = v, b = up;
        break;
      case 3:
        r = lo, g = down, b = v;
        break;
      case 4:
        r = up, g = lo, b = v;
        break;
      default:
        r = v, g = lo, b = down;
        break;
    }
    t[i] = ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
  }
  const uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) t[250 + i] = greys[i];
  return t;
}

const std::array<uint32_t, 256>& table() {
  static const std::array<uint32_t, 256> t = makeTable();
  return t;
}

}  // namespace

namespace DxfColorIndex {

uint32_t rgb(int i) { return i >= 1 && i <= 255 ? table()[i] : 0; }

int nearest(uint32_t c) {
  int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  int best = 7;
  long bestD = -1;
  for (int i = 1; i < 256; ++i) {
    uint32_t x = table()[i];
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
