#pragma once
// An XRECORD: its data as a chain of values, in their order.
#include "DxfObjectKind.h"

class DxfXrecord : public DxfObjectKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
