#include "cad/CadShownSlide.h"
#include "cad/CadTransientGraphics.h"

namespace {
// The host has one view, drawn on its main thread.
std::vector<CadTransientGraphics::Primitive>& shown() {
  static std::vector<CadTransientGraphics::Primitive> slide;
  return slide;
}
}  // namespace

const std::vector<CadTransientGraphics::Primitive>& CadShownSlide::primitives() { return shown(); }
void CadShownSlide::show(std::vector<CadTransientGraphics::Primitive> slide) { shown() = std::move(slide); }
void CadShownSlide::clear() { shown().clear(); }
