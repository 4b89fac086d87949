#pragma once
// A DIMENSION of any kind (linear, aligned, angular, radius, diameter, ordinate), with its
// style and the block that draws it.
#include "DxfEntityKind.h"

class DxfDimension : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
