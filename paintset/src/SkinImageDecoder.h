// SkinImageDecoder: a picture's bytes from a skin made into a GDI+ image,
// after a look at the size its header declares, so a small file cannot make
// the decoder fill a huge bitmap.
#pragma once

#include <ISkinInfo.h>

#include <string_view>

namespace SkinImageDecoder {

// The largest picture a skin holds: far beyond any skin's, well below what
// would strain the memory.
const long long kMaxPixels = 4096LL * 4096;

// The width and height a PNG, JPEG, BMP or GIF header declares; FALSE when the
// bytes are none of these or the header is cut short.
bool DeclaredSize(std::string_view bytes, long long& width, long long& height);
// The image, or null for bytes that are no readable picture or declare more
// than kMaxPixels.
SkinImagePtr Decode(std::string_view bytes);

}  // namespace SkinImageDecoder
