#pragma once
// The geometry of a world draw context: what an entity draws itself with.
#include "AcGiGeometry.h"

class KTN_CAD_API AcGiWorldGeometry : public AcGiGeometry {
 public:
  AcGiWorldGeometry(CadTransientGraphics& sink, AcGiCommonDraw& owner, const AcGeMatrix3d& base)
      : AcGiGeometry(sink, owner, base) {}
};
