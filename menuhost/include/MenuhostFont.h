// The font of the top bar and its menus: 12 pixels high, 6 wide on average, "宋体" in the Chinese
// character set. The bar measures, paints and hit-tests with this one font.
#pragma once

#include <ui/Afxwin.h>

namespace MenuhostFont {

AFX_EXT_CLASS BOOL Create(CFont& font);

}  // namespace MenuhostFont
