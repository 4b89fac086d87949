/*
 * Reads and writes 3DFACE records: four corners, plus a flags group giving which edges are hidden.
 * models() reports the codes these cover.
 */
#include "DxfFace.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

AcDbEntity* DxfFace::read(DxfDrawingReader&, const DxfRecord& r) const {
  AcGePoint3d p2 = r.point(kPoint3);
  // Three corners: the fourth repeats the third.
  auto* f = new AcDbFace(r.point(kPoint), r.point(kPoint2), p2, r.has(kPoint4) ? r.point(kPoint4) : p2);
  f->setInvisibleEdges((int)r.integer(kFlags));
  return f;
}

void DxfFace::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* f = static_cast<const AcDbFace*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("3DFACE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbFace");
  for (int i = 0; i < 4; ++i) {
    AcGePoint3d p;
    f->getVertexAt((Adesk::UInt16)i, p);
    // The corners go out under codes kPoint to kPoint + 3.
    w.point(kPoint + i, p);
  }
  // The flags group is written only when some edge is hidden.
  if (f->invisibleEdges()) w.integer(kFlags, f->invisibleEdges());
}

bool DxfFace::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kFlags}, {kPoint, kPoint2, kPoint3, kPoint4});
  return kModelled.has(t.code);
}
