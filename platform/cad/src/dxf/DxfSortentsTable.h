#pragma once
// A SORTENTSTABLE: the block it orders and each entity's sort handle.
#include "DxfObjectKind.h"

class DxfSortentsTable : public DxfObjectKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
