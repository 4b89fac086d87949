/*
 * Maps a POINT record to an AcDbPoint and back: read builds the point from the x, y and z of code
 * kPoint, and write emits the subclass marker and that position.
 */
#include "DxfPoint.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

AcDbEntity* DxfPoint::read(DxfDrawingReader&, const DxfRecord& r) const { return new AcDbPoint(r.point(kPoint)); }

void DxfPoint::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  out.entityStart("POINT", e, paper, id.handle(), e->ownerId());
  out.tags().str(kSubclass, "AcDbPoint");
  out.tags().point(kPoint, static_cast<const AcDbPoint*>(e)->position());
}

// Only the position's codes count as modelled, so every other own tag is left to be kept.
bool DxfPoint::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({}, {kPoint});
  return kModelled.has(t.code);
}
