#pragma once
// An ATTDEF of a block: a text with its tag, prompt and flags.
#include "DxfText.h"

class DxfAttributeDefinition : public DxfText {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
