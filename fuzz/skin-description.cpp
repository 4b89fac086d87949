// Skin descriptions: the input is the text of a skin's skin.ini. A text that
// is refused says why; one that is read gives its values back by name.
#include "FuzzSupport.h"

#include <SkinDescription.h>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSkinDescription description;
  if (!description.Parse(fuzz::Bytes(data, size))) {
    if (description.GetError().IsEmpty()) {
      std::fprintf(stderr, "skin description: refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  for (const CSkinDescription::Item& item : description.GetItems())
    description.GetValue(item.section, item.key);
  description.GetTitle();
  return 0;
}
