#include "CtlkitModule.h"

#include <ui/Resources.h>

#include <win/Module.h>

#include <vector>

namespace {

// The dialog icon: a framed window picture in 16 and 256 colours at 16, 32
// and 48 pixels, as an .ico file.
std::vector<unsigned char> MakeDialogIcon() {
  struct Image {
    int size, bpp;
    std::vector<unsigned char> dib;
  };
  auto put32 = [](std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
  };
  auto put16 = [](std::vector<unsigned char>& v, uint16_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
  };
  // palette index of each pixel: 0 transparent (black, masked), 1 frame, 2 title bar, 3 body
  auto pixel = [](int size, int x, int y) -> int {
    int b = size / 16;
    if (x < b || y < b || x >= size - b || y >= size - b) return 0;
    if (x < 2 * b || y < 2 * b || x >= size - 2 * b || y >= size - 2 * b) return 1;
    if (y < size / 4) return 2;
    return 3;
  };
  const unsigned char colours[4][3] = {{0, 0, 0}, {64, 64, 64}, {200, 100, 0}, {255, 255, 255}};
  std::vector<Image> images;
  for (int size : {16, 32, 48})
    for (int bpp : {4, 8}) {
      Image img{size, bpp, {}};
      std::vector<unsigned char>& d = img.dib;
      put32(d, 40);
      put32(d, static_cast<uint32_t>(size));
      put32(d, static_cast<uint32_t>(size * 2));
      put16(d, 1);
      put16(d, static_cast<uint16_t>(bpp));
      for (int i = 0; i < 6; ++i) put32(d, 0);
      int entries = 1 << bpp;
      for (int i = 0; i < entries; ++i) {
        const unsigned char* c = colours[i < 4 ? i : 0];
        d.push_back(c[2]);
        d.push_back(c[1]);
        d.push_back(c[0]);
        d.push_back(0);
      }
      int stride = ((size * bpp + 31) / 32) * 4;
      for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<size_t>(stride), 0);
        for (int x = 0; x < size; ++x) {
          int p = pixel(size, x, y);
          if (bpp == 8)
            row[static_cast<size_t>(x)] = static_cast<unsigned char>(p);
          else
            row[static_cast<size_t>(x / 2)] |= static_cast<unsigned char>(p << ((x % 2) ? 0 : 4));
        }
        d.insert(d.end(), row.begin(), row.end());
      }
      int mstride = ((size + 31) / 32) * 4;
      for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<size_t>(mstride), 0);
        for (int x = 0; x < size; ++x)
          if (pixel(size, x, y) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        d.insert(d.end(), row.begin(), row.end());
      }
      images.push_back(std::move(img));
    }
  std::vector<unsigned char> ico;
  put16(ico, 0);
  put16(ico, 1);
  put16(ico, static_cast<uint16_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (auto& img : images) {
    ico.push_back(static_cast<unsigned char>(img.size));
    ico.push_back(static_cast<unsigned char>(img.size));
    ico.push_back(static_cast<unsigned char>(img.bpp == 4 ? 16 : 0));
    ico.push_back(0);
    put16(ico, 1);
    put16(ico, static_cast<uint16_t>(img.bpp));
    put32(ico, static_cast<uint32_t>(img.dib.size()));
    put32(ico, offset);
    offset += static_cast<uint32_t>(img.dib.size());
  }
  for (auto& img : images) ico.insert(ico.end(), img.dib.begin(), img.dib.end());
  return ico;
}

const std::vector<unsigned char>& DialogIcon() {
  static const std::vector<unsigned char> bytes = MakeDialogIcon();
  return bytes;
}

const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table{
      {}, {}, {}, {{CtlkitModule::kDialogIconId, DialogIcon().data(), DialogIcon().size()}}, {}};
  return table;
}

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(CtlkitModule::Handle(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(CtlkitModule::Handle()); }
} g_registration;

}  // namespace

namespace CtlkitModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace CtlkitModule
