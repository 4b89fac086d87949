#pragma once
// A SPLINE: degree, knots, weights, control and fit points, end tangents and tolerances.
#include "DxfEntityKind.h"

class DxfSpline : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
