#pragma once
// An XRECORD: its data as a chain of values, in their order.
#include "DxfObjectKind.h"

class DxfXrecord : public DxfObjectKind {
 public:
  AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
