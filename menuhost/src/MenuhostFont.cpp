#include "MenuhostFont.h"

namespace MenuhostFont {

BOOL Create(CFont& font) {
  // Stroke output and clipping precision (3 and 2) and draft quality (1), as the suite asks.
  return font.CreateFont(12, 6, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 3, 2, 1, VARIABLE_PITCH,
                         L"宋体");
}

}  // namespace MenuhostFont
