#pragma once
// A DICTIONARY: its entries by key, and whether it owns them hard.
#include "DxfObjectKind.h"

class DxfDictionary : public DxfObjectKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
