#pragma once
// The draw context an entity draws itself into (worldDraw).
#include "AcGiCommonDraw.h"
#include "AcGiWorldGeometry.h"

class KTN_CAD_API AcGiWorldDraw : public AcGiCommonDraw {
 public:
  // Records into `sink`, every primitive through `xform`.
  explicit AcGiWorldDraw(CadTransientGraphics& sink, const AcGeMatrix3d& xform = AcGeMatrix3d())
      : AcGiCommonDraw(sink), m_geometry(sink, *this, xform) {}
  AcGiWorldGeometry& geometry() { return m_geometry; }
  AcGiGeometry* rawGeometry() override { return &m_geometry; }

 private:
  AcGiWorldGeometry m_geometry;
};
