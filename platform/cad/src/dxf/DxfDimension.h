#pragma once
// A DIMENSION: rotated and aligned ones are kept, with their style and block.
#include "DxfEntityKind.h"

class DxfDimension : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
