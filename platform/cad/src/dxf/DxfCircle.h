#pragma once
// A CIRCLE: centre (in the plane of its extrusion direction), radius and thickness.
#include "DxfEntityKind.h"

class DxfCircle : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
