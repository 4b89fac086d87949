/*
 * Declares the POINT kind's hooks: which own tags it models, reading a record into an entity, and
 * writing one back.
 */
#pragma once
// A POINT: its position.
#include "DxfEntityKind.h"

class DxfPoint : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
