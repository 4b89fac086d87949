#pragma once
// The DIMSTYLE table: the scale, arrow size and text height of each style.
#include "DxfTableKind.h"

class DxfDimStyleTable : public DxfTableKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  Slot slot() const override;
  AcDbSymbolTable* newTable() const override;
  AcDbSymbolTableRecord* readRecord(DxfDrawingReader& in, const DxfRecord& r) const override;
  AcDbObjectId tableId(const AcDbDatabase& db) const override;
  const char* recordClass() const override;
  void writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const override;
  bool isDimStyle() const override { return true; }
};
