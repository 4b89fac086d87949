#pragma once
// The slide VSLIDE shows over the host's view: its vectors and fills as primitives in world
// coordinates, shown instead of the drawing until the view changes (ZOOM, PAN, a view set) or the
// drawing is drawn again (REDRAW, REGEN). The drawing view paints them when there are any.
#include "cad/CadApi.h"
#include "cad/CadTransientGraphics.h"
#include <vector>
#include "CadTransientGraphics.h"

class KTN_CAD_API CadShownSlide {
 public:
  static const std::vector<CadTransientGraphics::Primitive>& primitives();
  static bool isShown() { return !primitives().empty(); }
  static void show(std::vector<CadTransientGraphics::Primitive> slide);
  static void clear();
};
