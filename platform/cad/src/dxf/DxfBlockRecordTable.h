#pragma once
// The BLOCK_RECORD table: one record per block, a layout's with its layout.
#include "DxfTableKind.h"

class DxfBlockRecordTable : public DxfTableKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  Slot slot() const override;
  AcDbSymbolTable* newTable() const override;
  AcDbSymbolTableRecord* readRecord(DxfDrawingReader& in, const DxfRecord& r) const override;
  AcDbObjectId tableId(const AcDbDatabase& db) const override;
  const char* recordClass() const override;
  // A block record's 70 is its insertion units, kept as it came.
  bool hasFlags() const override { return false; }
  void writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const override;
};
