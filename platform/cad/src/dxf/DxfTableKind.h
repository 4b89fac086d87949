#pragma once
// How one symbol table and its records are read from and written to DXF. Kinds hold no state.
#include "DxfModels.h"
#include "DxfRecord.h"
#include "cad/AcDbSymbolTable.h"

class AcDbDatabase;
class DxfDrawingReader;
class DxfDrawingWriter;

class DxfTableKind : public DxfModels {
 public:
  // The place of each table among the database's tables.
  enum Slot {
    kBlockSlot,
    kLayerSlot,
    kLinetypeSlot,
    kTextStyleSlot,
    kDimStyleSlot,
    kRegAppSlot,
    kViewSlot,
    kViewportSlot,
    kSlotCount
  };

  virtual Slot slot() const = 0;
  virtual AcDbSymbolTable* newTable() const = 0;
  // A record from its tags other than its name and flags (which the drawing reader sets).
  virtual AcDbSymbolTableRecord* readRecord(DxfDrawingReader& in, const DxfRecord& r) const = 0;

  virtual AcDbObjectId tableId(const AcDbDatabase& db) const = 0;
  // The subclass marker of the table's records.
  virtual const char* recordClass() const = 0;
  // Dimension styles carry their handle under a code of their own and one more table marker.
  virtual bool isDimStyle() const { return false; }
  // The record's first group 70 holds its flags (set by the drawing reader from the record and
  // written by the kind from it); a dimension style's later 70 is its text fill colour. False for
  // a kind whose 70 means something else (a block record's insertion units).
  virtual bool hasFlags() const { return true; }
  static bool isFlags(const DxfRecord& r, const DxfTag& t) { return t.code == DxfCode::kFlags && r.find(t.code) == &t; }
  // A record after its type, handle, owner and name.
  virtual void writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const = 0;
};
