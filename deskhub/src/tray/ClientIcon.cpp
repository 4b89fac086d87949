#include "tray/ClientIcon.h"

#include <ui/Resources.h>
#include <ui/WinGdi.h>

#include <vector>

namespace ClientIcon {

HICON Create(int size) {
  std::vector<DWORD> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool bar = y >= size * 2 / 5 && y < size * 3 / 5 && x >= size / 5 && x < size * 4 / 5;
      // 32-bit pixels as the bitmap keeps them: alpha, red, green, blue.
      pixels[static_cast<size_t>(y) * size + x] =
          bar ? 0xFFFFFFFFu : (0xFF000000u | (GetRValue(kColour) << 16) | (GetGValue(kColour) << 8) | GetBValue(kColour));
    }
  HBITMAP colour = ::CreateBitmap(size, size, 1, 32, pixels.data());
  HICON icon = ::CreateIconFromBitmap(colour, nullptr);
  ::DeleteObject(colour);
  return icon;
}

}  // namespace ClientIcon
