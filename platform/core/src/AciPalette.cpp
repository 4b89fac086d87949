#include <win/AciPalette.h>

namespace ktn::aci {

namespace {

// Hue rows: index 10 + 10 * h + s for hue h (15 degrees apart, from red) and
// shade s. Even shades are fully saturated, odd ones half saturated; the
// brightness falls in five steps. Components are cut to whole numbers.
struct Palette {
  COLORREF entries[256];

  Palette() {
    static const COLORREF kNamed[10] = {RGB(0, 0, 0),       RGB(255, 0, 0),    RGB(255, 255, 0), RGB(0, 255, 0),
                                        RGB(0, 255, 255),   RGB(0, 0, 255),    RGB(255, 0, 255), RGB(255, 255, 255),
                                        RGB(128, 128, 128), RGB(192, 192, 192)};
    static const int kValues[5] = {255, 204, 153, 127, 76};
    static const int kGreys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 10; ++i) entries[i] = kNamed[i];
    for (int h = 0; h < 24; ++h) {
      int sector = h / 4, q = h % 4;  // q quarters of the way through the sector
      for (int s = 0; s < 10; ++s) {
        int v = kValues[s / 2];
        bool half = s % 2 == 1;
        int max = v;
        int min = half ? v / 2 : 0;
        int rising = half ? v * (4 + q) / 8 : v * q / 4;
        int falling = half ? v * (8 - q) / 8 : v * (4 - q) / 4;
        int r = 0, g = 0, b = 0;
        switch (sector) {
          case 0:
            r = max, g = rising, b = min;
            break;
          case 1:
            r = falling, g = max, b = min;
            break;
          case 2:
            r = min, g = max, b = rising;
            break;
          case 3:
            r = min, g = falling, b = max;
            break;
          case 4:
            r = rising, g = min, b = max;
            break;
          default:
            r = max, g = min, b = falling;
            break;
        }
        entries[10 + 10 * h + s] = RGB(r, g, b);
      }
    }
    for (int i = 0; i < 6; ++i) entries[250 + i] = RGB(kGreys[i], kGreys[i], kGreys[i]);
  }
};

const Palette& ThePalette() {
  static const Palette palette;
  return palette;
}

}  // namespace

COLORREF Color(int index) { return index >= 0 && index <= 255 ? ThePalette().entries[index] : 0xFFFFFFFF; }

const COLORREF* Table() { return ThePalette().entries; }

}  // namespace ktn::aci
