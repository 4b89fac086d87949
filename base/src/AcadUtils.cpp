/*
 * Maps AutoCAD colour indices to RGB values and back, all through the shared 256-entry palette.
 * Index 256 is handled only when formatting a colour as text.
 */
#include "AcadUtils.h"

#include <win/AciPalette.h>

#include <cstdlib>

namespace AcadUtils {

COLORREF CADColorIndexToRGB(int nIndex) { return ktn::aci::Color(nIndex); }

// Any index outside 1 to 255 is replaced by 255, so 0 and 256 both give the colour of index 255.
COLORREF GetRGB(int nIndex) { return ktn::aci::Color(nIndex >= 1 && nIndex <= 255 ? nIndex : 255); }

// Scans every entry including index 0 and returns the first exact match, or -1 when the colour is
// not in the palette.
int IsStandardCADColor(COLORREF clr) {
  const COLORREF* table = ktn::aci::Table();
  for (int i = 0; i < 256; ++i)
    if (table[i] == clr) return i;
  return -1;
}

// Uses the sum of absolute channel differences over indices 1 to 255; index 0 is never chosen.
// Because the comparison is strict, a tie keeps the lower index. The -1 start makes the first
// index always taken.
int GetCADColorIndexNearest(long lRed, long lGreen, long lBlue) {
  const COLORREF* table = ktn::aci::Table();
  int best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    long distance = std::labs(GetRValue(table[i]) - lRed) + std::labs(GetGValue(table[i]) - lGreen) +
                    std::labs(GetBValue(table[i]) - lBlue);
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int GetCADColorIndexNearest(COLORREF clr) {
  // Red is the low byte, green the next, and blue is everything from bit 16 up.
  return GetCADColorIndexNearest(static_cast<long>(clr & 0xFF), static_cast<long>((clr >> 8) & 0xFF),
                                 static_cast<long>(clr >> 16));
}

// 1 to 255 give the number as text and 256 gives a fixed label; every other index gives an empty
// text.
CString GetColor(int nIndex) {
  CString text;
  if (nIndex >= 1 && nIndex <= 255)
    text.Format(_T("%d"), nIndex);
  else if (nIndex == 256)
    text = _T("随层");
  return text;
}

}  // namespace AcadUtils
