#pragma once
// An ELLIPSE: centre, major axis, ratio, start and end parameters, extrusion direction.
#include "DxfEntityKind.h"

class DxfEllipse : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
