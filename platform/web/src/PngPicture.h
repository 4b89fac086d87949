// The engine's screenshots: base64 text of a PNG image, turned into the
// page's picture.
#pragma once
#include <web/WebTypes.h>

#include <optional>
#include <string>
#include <string_view>

namespace ktn::web {

// None when the text is not base64.
std::optional<std::string> DecodeBase64(std::string_view text);
std::string EncodeBase64(std::string_view bytes);
// False when the bytes are not a PNG image (or one too large to hold).
bool DecodePng(std::string_view bytes, PagePicture* picture);

}  // namespace ktn::web
