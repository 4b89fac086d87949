#pragma once
// An ATTRIB (of an insert, or standing alone): a text with its tag and flags.
#include "DxfText.h"

class DxfAttribute : public DxfText {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
