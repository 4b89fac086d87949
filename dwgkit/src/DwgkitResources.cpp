// The library module's own resources: the cursors of the block preview control (103 the
// normal one, 104 while orbiting, 105 while panning), each a 32 by 32 monochrome .cur file.
#include <ui/Resources.h>

#include <win/Module.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CPreviewBlockCtrl.h"
#include "DwgkitResources.h"

namespace {

enum Pixel { kClear, kBlack, kWhite };
using Picture = Pixel (*)(int x, int y);

// An arrow pointing up and to the left, its tip the hot spot.
Pixel NormalArrow(int x, int y) {
  if (y >= 20 || x > y) return kClear;
  if (x == 0 || x == y || y == 19) return kBlack;
  return kWhite;
}

// A circle with an arrow head on it, the hot spot at its centre.
Pixel OrbitCircle(int x, int y) {
  const double r = std::hypot(x - 15.5, y - 15.5);
  if (std::fabs(r - 11) < 1.0) return kBlack;
  if (std::fabs(r - 11) < 2.0) return kWhite;
  const bool head = y >= 2 && y <= 8 && std::abs(x - 22) <= (y - 2) / 2 + 1;
  if (head) return kBlack;
  if (std::abs(x - 15) <= 1 && std::abs(y - 15) <= 1) return kBlack;
  return kClear;
}

// Four arrows out from the centre, the hot spot there.
Pixel PanCross(int x, int y) {
  const int dx = std::abs(x - 15), dy = std::abs(y - 15);
  const bool shaft = (dx <= 1 && dy <= 13) || (dy <= 1 && dx <= 13);
  const bool headV = dy >= 9 && dy <= 13 && dx <= 13 - dy + 1;
  const bool headH = dx >= 9 && dx <= 13 && dy <= 13 - dx + 1;
  if (shaft || headV || headH) return kBlack;
  const bool rim = (dx <= 2 && dy <= 14) || (dy <= 2 && dx <= 14);
  return rim ? kWhite : kClear;
}

void Put16(std::vector<unsigned char>& v, uint16_t x) {
  v.push_back(static_cast<unsigned char>(x));
  v.push_back(static_cast<unsigned char>(x >> 8));
}

void Put32(std::vector<unsigned char>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

std::vector<unsigned char> MakeCursor(Picture picture, int hotX, int hotY) {
  const int n = 32, stride = 4;
  std::vector<unsigned char> dib;
  Put32(dib, 40);
  Put32(dib, n);
  Put32(dib, n * 2);  // the image and its mask
  Put16(dib, 1);
  Put16(dib, 1);
  Put32(dib, 0);
  Put32(dib, 2 * n * stride);
  for (int i = 0; i < 4; ++i) Put32(dib, 0);
  Put32(dib, 0x00000000);  // black
  Put32(dib, 0x00FFFFFF);  // white
  std::vector<unsigned char> image(n * stride, 0), mask(n * stride, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const size_t at = static_cast<size_t>((n - 1 - y) * stride + x / 8);
      const auto bit = static_cast<unsigned char>(0x80 >> (x % 8));
      switch (picture(x, y)) {
        case kClear:
          mask[at] |= bit;
          break;
        case kWhite:
          image[at] |= bit;
          break;
        case kBlack:
          break;
      }
    }
  dib.insert(dib.end(), image.begin(), image.end());
  dib.insert(dib.end(), mask.begin(), mask.end());
  std::vector<unsigned char> cur;
  Put16(cur, 0);
  Put16(cur, 2);
  Put16(cur, 1);
  cur.push_back(n);
  cur.push_back(n);
  cur.push_back(2);
  cur.push_back(0);
  Put16(cur, static_cast<uint16_t>(hotX));
  Put16(cur, static_cast<uint16_t>(hotY));
  Put32(cur, static_cast<uint32_t>(dib.size()));
  Put32(cur, 22);
  cur.insert(cur.end(), dib.begin(), dib.end());
  return cur;
}

// Made once and kept for the life of the process: the window system may look a cursor up (or
// hold one it decoded) after the library has been let go. The table comes first, so that the
// window system's pointer to it holds the cursors' bytes too.
struct Kept {
  ktn::ui::ModuleResources table;
  std::vector<unsigned char> normal, orbit, pan;
};

const ktn::ui::ModuleResources& Table() {
  static Kept* kept = [] {
    auto* k = new Kept;
    k->normal = MakeCursor(&NormalArrow, 0, 0);
    k->orbit = MakeCursor(&OrbitCircle, 15, 15);
    k->pan = MakeCursor(&PanCross, 15, 15);
    k->table.cursors = {{CPreviewBlockCtrl::kNormalCursorId, k->normal.data(), k->normal.size()},
                        {CPreviewBlockCtrl::kOrbitCursorId, k->orbit.data(), k->orbit.size()},
                        {CPreviewBlockCtrl::kPanCursorId, k->pan.data(), k->pan.size()}};
    return k;
  }();
  return kept->table;
}

}  // namespace

void RegisterDwgkitResources() {
  static const bool registered = [] {
    ktn::ui::RegisterModuleResources(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Table)), &Table());
    return true;
  }();
  (void)registered;
}
