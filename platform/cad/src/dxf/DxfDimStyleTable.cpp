/*
 * Describes the DIMSTYLE table to the table reader and writer. Each style carries three dimension
 * values: scale (40), arrow size (41) and text height (140). Any other group is kept as it came.
 */
#include "DxfDimStyleTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kDimScale = 40, kArrowSize = 41, kTextHeight = 140 };
}

DxfTableKind::Slot DxfDimStyleTable::slot() const { return kDimStyleSlot; }
AcDbSymbolTable* DxfDimStyleTable::newTable() const { return new AcDbDimStyleTable(); }
AcDbObjectId DxfDimStyleTable::tableId(const AcDbDatabase& db) const { return db.dimStyleTableId(); }
const char* DxfDimStyleTable::recordClass() const { return "AcDbDimStyleTableRecord"; }

// For each of the three codes the last group wins. A code that is absent leaves the new record's
// own value untouched.
AcDbSymbolTableRecord* DxfDimStyleTable::readRecord(DxfDrawingReader&, const DxfRecord& r) const {
  auto* d = new AcDbDimStyleTableRecord();
  for (const auto& t : r.tags()) {
    if (t.code == kDimScale) d->setDimscale(r.realOf(t));
    if (t.code == kArrowSize) d->setDimasz(r.realOf(t));
    if (t.code == kTextHeight) d->setDimtxt(r.realOf(t));
  }
  return d;
}

void DxfDimStyleTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* d = static_cast<const AcDbDimStyleTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  // The flags are written first, then the three values, each always written even when zero.
  w.integer(kFlags, r->flags());
  w.real(kDimScale, d->dimscale());
  w.real(kArrowSize, d->dimasz());
  w.real(kTextHeight, d->dimtxt());
}

bool DxfDimStyleTable::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName, 40, 41, 140}, {});
  // isFlags decides about the 70 group; the name and the three values are the rest of what is
  // modelled.
  return isFlags(r, t) || kModelled.has(t.code);
}
