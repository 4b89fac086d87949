#pragma once
// A REGION: its outline in groups of this host's own (KTNLOOP and KTNPLANE lines).
#include "DxfEntityKind.h"

class DxfRegion : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
