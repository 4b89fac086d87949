/*
 * Binds the APPID table to the shared table kind: its slot, table object, record class and id in
 * the database, with records that hold nothing of their own beyond their flags.
 */
#include "DxfRegAppTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

DxfTableKind::Slot DxfRegAppTable::slot() const { return kRegAppSlot; }
AcDbSymbolTable* DxfRegAppTable::newTable() const { return new AcDbRegAppTable(); }
AcDbObjectId DxfRegAppTable::tableId(const AcDbDatabase& db) const { return db.regAppTableId(); }
const char* DxfRegAppTable::recordClass() const { return "AcDbRegAppTableRecord"; }

AcDbSymbolTableRecord* DxfRegAppTable::readRecord(DxfDrawingReader&, const DxfRecord&) const {
  return new AcDbRegAppTableRecord();
}

void DxfRegAppTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  out.tags().integer(kFlags, r->flags());
}

// The flags, through isFlags, and the name count as modelled.
bool DxfRegAppTable::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName}, {});
  return isFlags(r, t) || kModelled.has(t.code);
}
