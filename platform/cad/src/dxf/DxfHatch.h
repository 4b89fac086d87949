#pragma once
// A HATCH: pattern, scale, angle and its boundary loops (DxfHatchBoundary).
#include "DxfEntityKind.h"

class DxfHatch : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  size_t modelledRun(const DxfRecord& r, size_t k) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
