/*
 * Reads and writes the records of a drawing's viewport table. readRecord shares readView with the
 * view table, and writeRecord emits a fixed window and the record's center, direction, target,
 * height and aspect. models lists the groups covered.
 */
#include "DxfViewportTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kLowerLeft = 10, kUpperRight = 11, kCenter = 12, kDirection = 16, kTarget = 17 };
enum : int { kHeight = 40, kAspect = 41 };
}  // namespace

DxfTableKind::Slot DxfViewportTable::slot() const { return kViewportSlot; }
AcDbSymbolTable* DxfViewportTable::newTable() const { return new AcDbViewportTable(); }
AcDbObjectId DxfViewportTable::tableId(const AcDbDatabase& db) const { return db.viewportTableId(); }
const char* DxfViewportTable::recordClass() const { return "AcDbViewportTableRecord"; }

AcDbSymbolTableRecord* DxfViewportTable::readRecord(DxfDrawingReader&, const DxfRecord& r) const {
  auto* v = new AcDbViewportTableRecord();
  // True here, where the view table passes false.
  readView(v, r, {kCenter, kDirection, true});
  return v;
}

void DxfViewportTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* v = static_cast<const AcDbViewportTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  w.integer(kFlags, r->flags());
  // The lower-left and upper-right corners are always written as (0, 0) and (1, 1); they are not
  // taken from the record.
  w.real(kLowerLeft, 0);
  w.real(kLowerLeft + kY, 0);
  w.real(kUpperRight, 1);
  w.real(kUpperRight + kY, 1);
  w.real(kCenter, v->centerPoint().x);
  w.real(kCenter + kY, v->centerPoint().y);
  w.vec(kDirection, v->viewDirection());
  w.point(kTarget, v->target());
  w.real(kHeight, v->height());
  // Aspect is width over height, so width 30 and height 20 give 1.5; a height of 0 or less writes
  // 1 instead of dividing.
  w.real(kAspect, v->height() > 0 ? v->width() / v->height() : 1);
}

bool DxfViewportTable::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName, 40, 41, 12, 22}, {16});
  return isFlags(r, t) || kModelled.has(t.code);
}
