// The gallery's slide renderer: the input is a slide file's bytes, drawn into a small memory
// bitmap with the proportions kept and stretched.
#include "FuzzSupport.h"

#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include <SldDraw.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC dc = [] {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    SelectObject(memory, CreateCompatibleBitmap(screen, 64, 48));
    ReleaseDC(nullptr, screen);
    return memory;
  }();
  SldDrawParams params;
  params.hDC = dc;
  params.nWidth = 64;
  params.nHeight = 48;
  params.nXOffset = 2;
  params.nYOffset = 2;
  params.nFlags = SLD_XOFFSET | SLD_YOFFSET;
  SldDraw::DrawSldBytesToDC(params, data, size);
  params.nFlags = SLD_STRETCH | SLD_SUNKEN | SLD_INNERRECT;
  SldDraw::DrawSldBytesToDC(params, data, size);
  return 0;
}
