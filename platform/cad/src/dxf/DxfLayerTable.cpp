/*
 * Reads and writes LAYER table records. Reading takes the colour, line type and line weight from
 * the record's common tags and takes the frozen and locked bits from the flags. The line type is
 * resolved later by the reader. Writing emits the flags, colour, line type, plot flag, line weight
 * and plot style. models marks the tags the host interprets, so the others are kept.
 */
#include "DxfLayerTable.h"

#include <cstdlib>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kPlottable = 290 };
enum : int { kFrozen = 1, kLocked = 4 };
}  // namespace

DxfTableKind::Slot DxfLayerTable::slot() const { return kLayerSlot; }
AcDbSymbolTable* DxfLayerTable::newTable() const { return new AcDbLayerTable(); }
AcDbObjectId DxfLayerTable::tableId(const AcDbDatabase& db) const { return db.layerTableId(); }
const char* DxfLayerTable::recordClass() const { return "AcDbLayerTableRecord"; }

AcDbSymbolTableRecord* DxfLayerTable::readRecord(DxfDrawingReader& in, const DxfRecord& r) const {
  const DxfRecord::Common& c = r.common;
  auto* l = new AcDbLayerTableRecord();
  // Colour, line type and line weight came with the common tags.
  int color = in.indexColor(r, L"图层");
  // A negative colour means the layer is off, and its absolute value is the colour: -5 gives off
  // with colour 5. 0 and 256 both become 7.
  l->setIsOff(color < 0);
  l->setColorIndex((Adesk::Int16)(color == 256 || color == 0 ? 7 : std::abs(color)));
  // Only -1 is changed, to -3; every other weight passes through as given.
  l->setLineWeight((AcDb::LineWeight)(c.lineweight == -1 ? -3 : c.lineweight));
  // Every 290 group is applied in order, so the last one decides.
  for (const auto& t : r.tags())
    if (t.code == kPlottable) l->setIsPlottable(r.integerOf(t) != 0);
  int flags = (int)r.integer(kFlags);
  l->setIsFrozen(flags & kFrozen);
  l->setIsLocked(flags & kLocked);
  // The line type is handed to the reader by name so the record can be linked to it later.
  in.laterLayerLinetype(l, c.linetype);
  return l;
}

void DxfLayerTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* l = static_cast<const AcDbLayerTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  // The flags the drawing gave (referenced, dependent on a reference...) with the host's own.
  w.integer(kFlags, (r->flags() & ~(kFrozen | kLocked)) | (l->isFrozen() ? kFrozen : 0) | (l->isLocked() ? kLocked : 0));
  // Mirrors the read: colour 3 on a layer that is off is written as -3.
  w.integer(kColor, l->isOff() ? -l->colorIndex() : l->colorIndex());
  w.str(kLinetype, DxfDrawingWriter::nameOf(l->linetypeObjectId(), L"Continuous"));
  // 290 is written only when it is 0, which leaves layers that are plottable without the group.
  if (!l->isPlottable()) w.integer(kPlottable, 0);
  w.integer(kLineWeight, l->lineWeight());
  w.str(kPlotStyle, "0");
}

bool DxfLayerTable::models(const DxfRecord& r, const DxfTag& t) const {
  // Only the name and 290 are listed here; the flags are decided by isFlags.
  static const DxfCodeSet kModelled({kName, 290}, {});
  return isFlags(r, t) || kModelled.has(t.code);
}
