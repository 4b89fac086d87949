#pragma once
// The APPID table: the names of the applications that attach extended data.
#include "DxfTableKind.h"

class DxfRegAppTable : public DxfTableKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  Slot slot() const override;
  AcDbSymbolTable* newTable() const override;
  AcDbSymbolTableRecord* readRecord(DxfDrawingReader& in, const DxfRecord& r) const override;
  AcDbObjectId tableId(const AcDbDatabase& db) const override;
  const char* recordClass() const override;
  void writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const override;
};
