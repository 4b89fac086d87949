#pragma once
// An MTEXT: its contents (in pieces of 250 characters), frame, attachment and direction.
#include "DxfEntityKind.h"

class DxfMText : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
