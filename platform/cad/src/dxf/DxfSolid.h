#pragma once
// A SOLID (and a TRACE, read as one): four corners, thickness and extrusion direction.
#include "DxfEntityKind.h"

class DxfSolid : public DxfEntityKind {
 public:
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
