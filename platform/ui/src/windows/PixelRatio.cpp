// The screen's pixel ratio, which the surfaces of top-level windows are made at.
#include <ui/PixelRatio.h>

#include "windows/WindowTable.h"

#include <ui/WinUser.h>

#include <atomic>

namespace {
std::atomic<int> g_ratio{1};
}  // namespace

namespace ktn::ui {

bool SetPixelRatio(int ratio) {
  if (ratio < 1 || ratio > 4) return false;
  if (g_ratio.exchange(ratio) == ratio) return true;
  // the surfaces are made again at their next use: everything is painted anew
  for (HWND top : detail::TopLevelWindows())
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return true;
}

int PixelRatio() { return g_ratio.load(std::memory_order_relaxed); }

}  // namespace ktn::ui
