// The framework's own resources: the split-bar cursors (30980 for a bar that
// moves left and right, 30981 for one that moves up and down).
#include <ui/Resources.h>

#include <win/Module.h>

#include <cstdint>
#include <vector>

namespace {

// A 32 by 32 cursor: a double line with arrows across it, as a .cur file.
std::vector<unsigned char> SplitCursor(bool vertical) {
  const int n = 32;
  auto on = [&](int x, int y) {
    if (vertical) std::swap(x, y);
    bool bar = (x == 14 || x == 17) && y >= 6 && y < 26;
    bool shaft = (y == 15 || y == 16) && x >= 4 && x < 28;
    int d = x < 16 ? x - 4 : 27 - x;
    bool head = d >= 0 && d < 5 && y >= 15 - d && y <= 16 + d;
    return bar || shaft || head;
  };
  std::vector<unsigned char> dib;
  auto put32 = [](std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
  };
  auto put16 = [](std::vector<unsigned char>& v, uint16_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
  };
  put32(dib, 40);
  put32(dib, n);
  put32(dib, n * 2);
  put16(dib, 1);
  put16(dib, 32);
  for (int i = 0; i < 6; ++i) put32(dib, 0);
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) put32(dib, on(x, y) ? 0xFF000000u : 0x00000000u);
  for (int y = 0; y < n * 4; ++y) dib.push_back(0);  // AND mask unused with alpha
  std::vector<unsigned char> cur;
  put16(cur, 0);
  put16(cur, 2);
  put16(cur, 1);
  cur.push_back(n);
  cur.push_back(n);
  cur.push_back(0);
  cur.push_back(0);
  put16(cur, 15);
  put16(cur, 15);
  put32(cur, static_cast<uint32_t>(dib.size()));
  put32(cur, 22);
  cur.insert(cur.end(), dib.begin(), dib.end());
  return cur;
}

const ktn::ui::ModuleResources& Table() {
  static const std::vector<unsigned char> h = SplitCursor(false), v = SplitCursor(true);
  static const ktn::ui::ModuleResources table{
      {}, {}, {}, {}, {{30980, h.data(), h.size()}, {30981, v.data(), v.size()}}};
  return table;
}

struct Registration {
  Registration() {
    ktn::ui::RegisterModuleResources(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Table)), &Table());
  }
} g_registration;

}  // namespace
