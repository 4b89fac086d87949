/*
 * Describes the BLOCK_RECORD table to the table reader and writer: its slot, its database table,
 * its record class, and that its 70 group is not flags. Reading makes a blank record. Writing adds
 * only the layout link.
 */
#include "DxfBlockRecordTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kLayout = 340 };
}

DxfTableKind::Slot DxfBlockRecordTable::slot() const { return kBlockSlot; }
AcDbSymbolTable* DxfBlockRecordTable::newTable() const { return new AcDbBlockTable(); }
AcDbObjectId DxfBlockRecordTable::tableId(const AcDbDatabase& db) const { return db.blockTableId(); }
const char* DxfBlockRecordTable::recordClass() const { return "AcDbBlockTableRecord"; }

AcDbSymbolTableRecord* DxfBlockRecordTable::readRecord(DxfDrawingReader&, const DxfRecord&) const {
  return new AcDbBlockTableRecord();
}

void DxfBlockRecordTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* b = static_cast<const AcDbBlockTableRecord*>(r);
  // The layout handle (340) is written only when the record's layout id is both set and valid.
  if (!b->layoutId().isNull() && b->layoutId().isValid()) out.tags().handle(kLayout, b->layoutId());
}

bool DxfBlockRecordTable::models(const DxfRecord&, const DxfTag& t) const {
  // Only the name is modelled, so every other group, 70 included, is kept as it came and written
  // back.
  static const DxfCodeSet kModelled({kName}, {});
  return kModelled.has(t.code);
}
