#pragma once
// A VIEWPORT of a layout: its frame, number and the view it shows.
#include "DxfEntityKind.h"

class DxfViewport : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
