#pragma once
// A GROUP: its description, flags and members (resolved once the drawing is read).
#include "DxfObjectKind.h"

class DxfGroup : public DxfObjectKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
