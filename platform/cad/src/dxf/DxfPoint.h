#pragma once
// A POINT: its position.
#include "DxfEntityKind.h"

class DxfPoint : public DxfEntityKind {
 public:
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
