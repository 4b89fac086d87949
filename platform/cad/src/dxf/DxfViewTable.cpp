/*
 * Reads and writes the records of a drawing's view table. readRecord hands the record to readView
 * with the center and direction codes, and writeRecord emits flags, height, a two-dimensional
 * center, width, direction and target. models lists the groups covered.
 */
#include "DxfViewTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kCenter = 10, kDirection = 11, kTarget = 12, kHeight = 40, kWidth = 41 };
}

DxfTableKind::Slot DxfViewTable::slot() const { return kViewSlot; }
AcDbSymbolTable* DxfViewTable::newTable() const { return new AcDbViewTable(); }
AcDbObjectId DxfViewTable::tableId(const AcDbDatabase& db) const { return db.viewTableId(); }
const char* DxfViewTable::recordClass() const { return "AcDbViewTableRecord"; }

AcDbSymbolTableRecord* DxfViewTable::readRecord(DxfDrawingReader&, const DxfRecord& r) const {
  auto* v = new AcDbViewTableRecord();
  // The last field is false here, where the viewport table passes true.
  readView(v, r, {kCenter, kDirection, false});
  return v;
}

void DxfViewTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* v = static_cast<const AcDbViewTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  w.integer(kFlags, r->flags());
  w.real(kHeight, v->height());
  // The center is written as X and its Y group (kCenter + kY) only, with no Z.
  w.real(kCenter, v->centerPoint().x);
  w.real(kCenter + kY, v->centerPoint().y);
  w.real(kWidth, v->width());
  w.vec(kDirection, v->viewDirection());
  w.point(kTarget, v->target());
}

bool DxfViewTable::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName, 40, 41, 10, 20}, {11});
  return isFlags(r, t) || kModelled.has(t.code);
}
