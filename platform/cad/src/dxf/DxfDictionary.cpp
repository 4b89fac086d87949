/*
 * Reads and writes DICTIONARY objects: each key (3) is paired with the owner handle that follows
 * it. The hard-owner flag decides which handle code the entries are written under.
 */
#include "DxfDictionary.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kKey = 3, kHardOwnerFlag = 280, kCloning = 281 };
}

AcDbObject* DxfDictionary::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* d = new AcDbDictionary();
  std::wstring key;
  for (const auto& t : r.tags()) {
    // A key waits for the next 350 or 360 group and is cleared once used. A handle with no pending
    // key is dropped: 3 A, 350 1F, 350 20 adopts only A to 1F.
    if (t.code == kKey) key = r.textOf(t);
    if ((t.code == kSoftOwner || t.code == kHardOwner) && !key.empty()) {
      d->adoptEntry(key, in.idFor(r.valueOf(t)));
      key.clear();
    }
    if (t.code == kHardOwnerFlag) d->setTreatElementsAsHard(r.integerOf(t) != 0);
  }
  return d;
}

void DxfDictionary::write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle) const {
  auto* d = static_cast<const AcDbDictionary*>(o);
  DxfTagWriter& w = out.tags();
  out.objectStart("DICTIONARY", d, d->getDbHandle());
  w.str(kSubclass, "AcDbDictionary");
  // Group 280 is written only when the dictionary owns its entries hard.
  if (d->treatElementsAsHard()) w.integer(kHardOwnerFlag, 1);
  // Cloning (281) is always written as 1; reading ignores it.
  w.integer(kCloning, 1);
  for (const auto& e : d->entries()) {
    // Invalid or erased entries are skipped, so the written dictionary can hold fewer entries than
    // the object.
    if (!e.id.isValid() || e.id.isErased()) continue;
    w.str(kKey, e.key);
    // Entries go under 360 when owned hard and under 350 otherwise, matching the 280 flag written
    // above.
    w.handle(d->treatElementsAsHard() ? kHardOwner : kSoftOwner, e.id);
  }
}

bool DxfDictionary::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({3, kSoftOwner, kHardOwner, 280}, {});
  return kModelled.has(t.code);
}
