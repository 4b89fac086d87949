// The resources a module carries as data (the "ktn_rsrc" section of an .arx
// or .so file, as kit packs deliver them), read from the file without loading
// it: the input is the module file. Every record found must lie inside the
// file, and every bitmap is decoded as the suite's bitmap loader decodes it.
#include "FuzzSupport.h"

#include <ui/ResourceData.h>
#include <ui/Resources.h>
#include <ui/WinGdi.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("fuzz.arx", fuzz::Bytes(data, size));
  for (const ktn::ui::DataResource_& r : ktn::ui::ReadDataResources(file)) {
    if (r.bytes.size() > size) std::abort();
    if (r.type != ktn::ui::kDataBitmap && r.type != ktn::ui::kDataIcon) continue;
    if (HBITMAP bitmap = ktn::ui::DecodeImage(r.bytes.data(), r.bytes.size())) DeleteObject(bitmap);
  }
  return 0;
}
