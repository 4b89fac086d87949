/*
 * Reads and writes the records of a drawing's text style table. readRecord fills a new text style
 * record from the record's tags, and writeRecord emits the same groups from an existing record.
 * models reports which groups these two cover. The file holds the obliquing angle in degrees and
 * the record holds it in radians, so rad converts it on read and deg on write.
 */
#include "DxfTextStyleTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
// Group codes of a text style record; kFlags and kName come from DxfCode.
enum : int {
  kFont = 3,
  kBigFont = 4,
  kHeight = 40,
  kWidthFactor = 41,
  kLastHeight = 42,
  kOblique = 50,
  kGeneration = 71
};
}

DxfTableKind::Slot DxfTextStyleTable::slot() const { return kTextStyleSlot; }
AcDbSymbolTable* DxfTextStyleTable::newTable() const { return new AcDbTextStyleTable(); }
AcDbObjectId DxfTextStyleTable::tableId(const AcDbDatabase& db) const { return db.textStyleTableId(); }
const char* DxfTextStyleTable::recordClass() const { return "AcDbTextStyleTableRecord"; }

AcDbSymbolTableRecord* DxfTextStyleTable::readRecord(DxfDrawingReader&, const DxfRecord& r) const {
  auto* s = new AcDbTextStyleTableRecord();
  for (const auto& t : r.tags()) {
    // Every tag is tested against each code, so a code that occurs twice sets its value twice and
    // the last one wins; a tag matching no code is ignored.
    if (t.code == kFont) s->setFileName(r.textOf(t).c_str());
    if (t.code == kBigFont) s->setBigFontFileName(r.textOf(t).c_str());
    if (t.code == kHeight) s->setTextSize(r.realOf(t));
    if (t.code == kWidthFactor) s->setXScale(r.realOf(t));
    if (t.code == kOblique) s->setObliquingAngle(rad(r.realOf(t)));
    if (t.code == kLastHeight) s->setPriorSize(r.realOf(t));
    // The integer of group 71 is cast to 8 bits, so only its low byte reaches the record.
    if (t.code == kGeneration) s->setFlagBits((Adesk::UInt8)r.integerOf(t));
  }
  return s;
}

void DxfTextStyleTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* s = static_cast<const AcDbTextStyleTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  // fileName and bigFontFileName fill these two pointers, and they are passed on to w.str as they
  // come.
  const ACHAR *f, *b;
  s->fileName(f);
  s->bigFontFileName(b);
  w.integer(kFlags, r->flags());
  w.real(kHeight, s->textSize());
  w.real(kWidthFactor, s->xScale());
  w.real(kOblique, deg(s->obliquingAngle()));
  w.integer(kGeneration, s->flagBits());
  w.real(kLastHeight, s->priorSize());
  w.str(kFont, f);
  w.str(kBigFont, b);
}

bool DxfTextStyleTable::models(const DxfRecord& r, const DxfTag& t) const {
  // These numbers must stay in step with the codes readRecord handles: a group added there and not
  // here is not reported as modelled.
  static const DxfCodeSet kModelled({kName, 3, 4, 40, 41, 42, 50, 71}, {});
  return isFlags(r, t) || kModelled.has(t.code);
}
