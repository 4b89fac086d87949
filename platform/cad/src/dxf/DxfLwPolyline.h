#pragma once
// An LWPOLYLINE: its vertices with widths and bulges, elevation and a width for all.
#include "DxfEntityKind.h"

class DxfLwPolyline : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
