/*
 * Reads and writes XLINE entities, each of which is a base point and a direction written after the
 * AcDbXline subclass marker.
 */
#include "DxfXline.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

AcDbEntity* DxfXline::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* e = new AcDbXline();
  e->setBasePoint(r.point(kPoint));
  // Without a direction group the direction is (1, 0, 0). It is passed to setUnitDir as read, with
  // no normalizing here.
  AcGePoint3d d = r.point(kPoint2, AcGePoint3d(1, 0, 0));
  e->setUnitDir(AcGeVector3d(d.x, d.y, d.z));
  return e;
}

void DxfXline::write(DxfDrawingWriter& out, const AcDbEntity* ent, AcDbObjectId id, bool paper) const {
  auto* e = static_cast<const AcDbXline*>(ent);
  out.entityStart("XLINE", ent, paper, id.handle(), ent->ownerId());
  out.tags().str(kSubclass, "AcDbXline");
  out.tags().point(kPoint, e->basePoint());
  // The direction goes out through vec, not point, as a vector.
  out.tags().vec(kPoint2, e->unitDir());
}

bool DxfXline::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({}, {kPoint, kPoint2});
  return kModelled.has(t.code);
}
