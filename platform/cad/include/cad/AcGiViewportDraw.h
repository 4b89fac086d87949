#pragma once
// The draw context the host gives an input-point monitor: what it draws is temporary graphics of
// the document, shown until the cursor moves again.
#include "AcGiCommonDraw.h"
#include "AcGiViewportGeometry.h"

class KTN_CAD_API AcGiViewportDraw : public AcGiCommonDraw {
 public:
  explicit AcGiViewportDraw(CadTransientGraphics& sink)
      : AcGiCommonDraw(sink), m_geometry(sink, *this, AcGeMatrix3d()) {}
  AcGiViewportGeometry& geometry() { return m_geometry; }
  AcGiGeometry* rawGeometry() override { return &m_geometry; }

 private:
  AcGiViewportGeometry m_geometry;
};
