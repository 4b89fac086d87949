// The CAD host's standard colour-index palette: 256 COLORREF entries (0 black,
// 1-9 the named colours, 10-249 24 hues in ten shades, 250-255 greys). The
// one table of the whole tree: the base library and the CAD host use it.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

namespace ktn::aci {

// The entry of an index 0..255; 0xFFFFFFFF for any other index.
KTN_CORE_API COLORREF Color(int index);
// The whole table (256 entries).
KTN_CORE_API const COLORREF* Table();

}  // namespace ktn::aci
