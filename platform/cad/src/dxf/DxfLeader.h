#pragma once
// A LEADER: its vertices, arrowhead, path type, dimension style and annotation.
#include "DxfEntityKind.h"

class DxfLeader : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
