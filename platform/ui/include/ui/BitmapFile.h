// Writing pictures as bitmap files, the bytes a resource table keeps for a
// bitmap: for skins and pictures a module draws rather than ships.
#pragma once
#include "UiApi.h"

#include <ui/WinGdi.h>

#include <functional>
#include <vector>

namespace ktn::ui {

// A 24-bit bottom-up bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, rows
// padded to four bytes) of width x height pixels; colourAt(x, y) gives the
// colour of each, y counted from the top. Empty for a size not above zero.
KTN_UI_API std::vector<unsigned char> BitmapFileBytes(int width, int height,
                                                      const std::function<COLORREF(int x, int y)>& colourAt);

}  // namespace ktn::ui
