#pragma once
// An entity of a kind the host has no class for: written back as the drawing read held it,
// with the records that came with it.
#include "DxfEntityKind.h"

class DxfProxyEntity : public DxfEntityKind {
 public:
  bool models(const DxfRecord&, const DxfTag&) const override { return false; }
  // Such records are kept by the drawing reader itself.
  AcDbEntity* read(DxfDrawingReader&, const DxfRecord&) const override { return nullptr; }
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
  void writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
