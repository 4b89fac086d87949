// What the HTML view's browser reads from its engine: the DevTools message
// stream (JSON texts ended by NUL, in chunks of any size) and, in the
// screenshot replies, base64 text of PNG images. The first byte picks the
// chunk size; the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "DevToolsMessageReader.h"
#include "PngPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 64 + 1;
  ktn::web::DevToolsMessageReader reader(1 << 20);
  const char* stream = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  while (left > 0) {
    size_t n = left < chunk ? left : chunk;
    for (const nlohmann::json& message : reader.Feed(stream, n)) {
      auto result = message.find("result");
      if (result == message.end() || !result->is_object()) continue;
      auto picture = result->find("data");
      if (picture == result->end() || !picture->is_string()) continue;
      if (auto bytes = ktn::web::DecodeBase64(picture->get<std::string>())) {
        ktn::web::PagePicture p;
        ktn::web::DecodePng(*bytes, &p);
      }
    }
    stream += n;
    left -= n;
  }
  ktn::web::PagePicture p;
  ktn::web::DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), &p);
  return 0;
}
