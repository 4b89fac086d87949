/*
 * Declares the kind for LTYPE table records, which holds no fields; its methods read and write
 * descriptions, pattern lengths and each dash's shape or text.
 */
#pragma once
// The LTYPE table: description, pattern length and dashes.
#include "DxfTableKind.h"

class DxfLinetypeTable : public DxfTableKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  Slot slot() const override;
  AcDbSymbolTable* newTable() const override;
  AcDbSymbolTableRecord* readRecord(DxfDrawingReader& in, const DxfRecord& r) const override;
  AcDbObjectId tableId(const AcDbDatabase& db) const override;
  const char* recordClass() const override;
  void writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const override;
};
