#pragma once
// A SOLID (and a TRACE, read as one): four corners, thickness and extrusion direction.
#include "DxfEntityKind.h"

class DxfSolid : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
