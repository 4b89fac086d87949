#pragma once
// A LINE: its two end points, thickness and extrusion direction.
#include "DxfEntityKind.h"

class DxfLine : public DxfEntityKind {
 public:
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
