/*
 * Reads and writes LTYPE table records. Each 49 starts a dash, and the groups that follow (74 to
 * 9) set that dash's shape or text. Reading therefore counts the dashes first, sizes the record,
 * then fills each dash by index. Writing emits one 49 and one 74 per dash, and adds the shape
 * groups only when the dash carries a shape or text.
 */
#include "DxfLinetypeTable.h"

#include <vector>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kDescription = 3, kPatternLength = 40, kDash = 49, kAlignment = 72, kDashCount = 73 };
// A dash's shape or text: what it is, then its number, style, scale, rotation, offset and text.
enum : int { kElement = 74, kShapeNumber = 75, kStyle = 340, kScale = 46, kRotation = 50, kOffsetX = 44 };
enum : int { kOffsetY = 45, kDashText = 9 };
// Bits of the 74 group: 1 for absolute rotation, 2 for text, 4 for shape.
enum : int { kAbsoluteRotation = 1, kTextElement = 2, kShapeElement = 4 };
// Written through integer, so it goes out as the number 65.
constexpr int kAlignedToEnds = 'A';
}  // namespace

DxfTableKind::Slot DxfLinetypeTable::slot() const { return kLinetypeSlot; }
AcDbSymbolTable* DxfLinetypeTable::newTable() const { return new AcDbLinetypeTable(); }
AcDbObjectId DxfLinetypeTable::tableId(const AcDbDatabase& db) const { return db.linetypeTableId(); }
const char* DxfLinetypeTable::recordClass() const { return "AcDbLinetypeTableRecord"; }

AcDbSymbolTableRecord* DxfLinetypeTable::readRecord(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* l = new AcDbLinetypeTableRecord();
  // -1 so that the first 49 moves it to index 0.
  int dash = -1;
  // The dashes are counted first: each is then set in place.
  int dashes = 0;
  // e.g. three 49 groups size the record to 3 dashes, which are then filled at indices 0, 1 and 2.
  for (const auto& t : r.tags()) dashes += t.code == kDash;
  l->setNumDashes(dashes);
  for (const auto& t : r.tags()) {
    switch (t.code) {
      case kDescription:
        l->setComments(r.textOf(t).c_str());
        break;
      case kPatternLength:
        l->setPatternLength(r.realOf(t));
        break;
      case kDash:
        l->setDashLengthAt(++dash, r.realOf(t));
        break;
      case kElement: {
        long long e = r.integerOf(t);
        // Shape-or-text is set only when bit 2 or 4 is present, and bit 2 picks text: 2 gives
        // text, 4 gives a shape, 5 gives a shape with bit 1 set as well.
        if (e & (kTextElement | kShapeElement)) l->setShapeOrTextAt(dash, e & kTextElement);
        l->setShapeIsUcsOrientedAt(dash, e & kAbsoluteRotation);
        break;
      }
      case kShapeNumber:
        l->setShapeNumberAt(dash, (int)r.integerOf(t));
        break;
      case kStyle:
        l->setShapeStyleAt(dash, in.idFor(r.valueOf(t)));
        break;
      case kScale:
        l->setShapeScaleAt(dash, r.realOf(t));
        break;
      case kRotation:
        // The file holds degrees and the record holds radians.
        l->setShapeRotationAt(dash, rad(r.realOf(t)));
        break;
      case kOffsetX:
        // 44 and 45 each replace one component and keep the other, so either order builds the same
        // offset.
        l->setShapeOffsetAt(dash, AcGeVector2d(r.realOf(t), l->shapeOffsetAt(dash).y));
        break;
      case kOffsetY:
        l->setShapeOffsetAt(dash, AcGeVector2d(l->shapeOffsetAt(dash).x, r.realOf(t)));
        break;
      case kDashText:
        l->setTextAt(dash, r.textOf(t).c_str());
        break;
      default:
        break;
    }
  }
  return l;
}

// The record as the host holds it, edits included; a drawing's groups the host does not model
// (its alignment among them) are put back by the drawing writer.
void DxfLinetypeTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* l = static_cast<const AcDbLinetypeTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  w.integer(kFlags, r->flags());
  w.str(kDescription, l->comments());
  // Always 'A'; the drawing's own 72 is not listed in models, so it is kept and placed back.
  w.integer(kAlignment, kAlignedToEnds);
  w.integer(kDashCount, l->numDashes());
  w.real(kPatternLength, l->patternLength());
  for (int i = 0; i < l->numDashes(); ++i) {
    w.real(kDash, l->dashLengthAt(i));
    int element = 0;
    if (l->hasShapeOrTextAt(i))
      element = (l->isTextAt(i) ? kTextElement : kShapeElement) | (l->shapeIsUcsOrientedAt(i) ? kAbsoluteRotation : 0);
    // 0 means no shape or text, and the continue below then skips every shape group for that dash.
    w.integer(kElement, element);
    if (!element) continue;
    w.integer(kShapeNumber, l->shapeNumberAt(i));
    // A null style writes no 340.
    if (!l->shapeStyleAt(i).isNull()) w.handle(kStyle, l->shapeStyleAt(i));
    w.real(kScale, l->shapeScaleAt(i));
    // Converted back to degrees, mirroring the read.
    w.real(kRotation, deg(l->shapeRotationAt(i)));
    w.real(kOffsetX, l->shapeOffsetAt(i).x);
    w.real(kOffsetY, l->shapeOffsetAt(i).y);
    if (l->isTextAt(i)) w.str(kDashText, l->textAt(i));
  }
}

bool DxfLinetypeTable::models(const DxfRecord& r, const DxfTag& t) const {
  // kAlignment is absent from this list while kDashCount is present, so a drawing's 72 survives
  // the write.
  static const DxfCodeSet kModelled({kName, kDescription, kDashCount, kPatternLength, kDash, kElement, kShapeNumber,
                                     kStyle, kScale, kRotation, kOffsetX, kOffsetY, kDashText});
  return isFlags(r, t) || kModelled.has(t.code);
}
