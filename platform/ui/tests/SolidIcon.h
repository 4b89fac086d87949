// A 16 x 16 icon of one colour, for the tests that show icons.
#pragma once

#include <ui/Resources.h>
#include <ui/WinGdi.h>

inline HICON SolidIcon(COLORREF colour) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH ink = CreateSolidBrush(colour);
  RECT all{0, 0, 16, 16};
  FillRect(mem, &all, ink);
  DeleteObject(ink);
  SelectObject(mem, old);
  DeleteDC(mem);
  HICON icon = ktn::ui::IconFromBitmap(bmp, RGB(255, 0, 255), POINT{0, 0});
  DeleteObject(bmp);
  return icon;
}
