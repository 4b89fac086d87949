#pragma once
// The geometry of a viewport draw context: what an input-point monitor draws its preview with.
#include "AcGiGeometry.h"

class KTN_CAD_API AcGiViewportGeometry : public AcGiGeometry {
 public:
  AcGiViewportGeometry(CadTransientGraphics& sink, AcGiCommonDraw& owner, const AcGeMatrix3d& base)
      : AcGiGeometry(sink, owner, base) {}
};
