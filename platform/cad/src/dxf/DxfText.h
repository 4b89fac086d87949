#pragma once
// A TEXT, and the groups it shares with attribute definitions and attributes.
#include "DxfEntityKind.h"

class AcDbText;

class DxfText : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;

 protected:
  // The text's own groups; its vertical alignment under verticalCode (73 for a text, 74 for
  // attributes and their definitions).
  static void readBody(DxfDrawingReader& in, AcDbText* t, const DxfRecord& r, int verticalCode);
  static void writeBody(DxfDrawingWriter& out, const AcDbText* t);
};
