#pragma once
// An INSERT of a block, with the ATTRIB records and SEQEND that follow it.
#include "DxfEntityKind.h"

class DxfInsert : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId id, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
  void writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
