// The input styles an input method server lists in its answer, and the one
// the display presenter takes among them.
#include "x11/X11InputMethod.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ktn::ui::detail::X11InputMethod;
  auto styles = X11InputMethod::InputStylesOf(data, size);
  if (styles.size() > (size < 4 ? 0 : (size - 4) / 4)) __builtin_trap();  // never beyond the answer
  (void)X11InputMethod::StyleAmong(styles);
  return 0;
}
