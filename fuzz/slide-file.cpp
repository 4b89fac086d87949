// The host's slide file reader (slides come from the online gallery), and writing back what it
// read: a slide read is written back byte for byte up to its end-of-file record.
#include "FuzzSupport.h"

#include <cad/CadSlideFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::Bytes(data, size);
  CadSlideFile slide;
  if (!slide.parse(bytes)) return 0;
  slide.vectors();
  slide.fills();
  const std::string written = slide.bytes();
  CadSlideFile again;
  if (!again.parse(written) || again.records().size() != slide.records().size() || again.bytes() != written)
    std::abort();
  return 0;
}
