#include "DxfLinetypeTable.h"

#include <vector>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kDescription = 3, kPatternLength = 40, kDash = 49, kAlignment = 72, kDashCount = 73, kDashType = 74 };
constexpr int kAlignedToEnds = 'A';
}  // namespace

DxfTableKind::Slot DxfLinetypeTable::slot() const { return kLinetypeSlot; }
AcDbSymbolTable* DxfLinetypeTable::newTable() const { return new AcDbLinetypeTable(); }
AcDbObjectId DxfLinetypeTable::tableId(const AcDbDatabase& db) const { return db.linetypeTableId(); }
const char* DxfLinetypeTable::recordClass() const { return "AcDbLinetypeTableRecord"; }

AcDbSymbolTableRecord* DxfLinetypeTable::readRecord(DxfDrawingReader&, const DxfRecord& r) const {
  auto* l = new AcDbLinetypeTableRecord();
  std::vector<double> dashes;
  for (const auto& t : r.tags()) {
    if (t.code == kDescription) l->setComments(r.textOf(t).c_str());
    if (t.code == kPatternLength) l->setPatternLength(r.realOf(t));
    if (t.code == kDash) dashes.push_back(r.realOf(t));
  }
  l->setNumDashes((int)dashes.size());
  for (size_t k = 0; k < dashes.size(); ++k) l->setDashLengthAt((int)k, dashes[k]);
  return l;
}

void DxfLinetypeTable::writeRecord(DxfDrawingWriter& out, const AcDbSymbolTableRecord* r) const {
  auto* l = static_cast<const AcDbLinetypeTableRecord*>(r);
  DxfTagWriter& w = out.tags();
  w.integer(kFlags, 0);
  // A line type read from a drawing keeps its pattern (shapes and texts included) as it came.
  if (r->keptGroups() && !r->keptGroups()->groups.empty()) return;
  w.str(kDescription, l->comments());
  w.integer(kAlignment, kAlignedToEnds);
  w.integer(kDashCount, l->numDashes());
  w.real(kPatternLength, l->patternLength());
  for (int i = 0; i < l->numDashes(); ++i) {
    w.real(kDash, l->dashLengthAt(i));
    w.integer(kDashType, 0);
  }
}

bool DxfLinetypeTable::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName}, {});
  return kModelled.has(t.code);
}
