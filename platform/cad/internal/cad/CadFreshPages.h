#pragma once
// Pages had ahead of the code that will write them, from a thread of their own.
#include <cstdint>

#include "cad/CadApi.h"

class KTN_CAD_API CadFreshPages {
 public:
  // Has the pages of [from, to) by writing to each as the program would. A fault takes only the
  // lock of the mapping it falls in, where a call to have the pages holds the process's whole
  // map of its memory while it clears them, so that the program's calls that change the map (a
  // library loaded, a mapping made or given back) would wait for it. Each write adds nothing in
  // one step: a block handed out there meanwhile keeps what was written to it.
  static void writeAhead(uintptr_t from, uintptr_t to);
};
