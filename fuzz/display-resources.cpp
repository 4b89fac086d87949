// The X resource database a display's screen holds (RESOURCE_MANAGER), read
// for the dots an inch its windows are shown at. The input is the database's
// text as the server gives it.
#include "x11/X11Scale.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int ratio = ktn::ui::detail::x11scale::FromResources(std::string_view(reinterpret_cast<const char*>(data), size));
  // none named, or a whole ratio the window system can take
  if (ratio < 0 || ratio > 4) std::abort();
  return 0;
}
