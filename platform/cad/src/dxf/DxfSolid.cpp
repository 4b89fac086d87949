/*
 * Reads a SOLID or TRACE record's four corners, thickness and extrusion into an AcDbSolid, and
 * writes them back under the kept type name.
 */
#include "DxfSolid.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"
#include "cad/CadKeptGroups.h"

using namespace DxfCode;

AcDbEntity* DxfSolid::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* s = new AcDbSolid(r.point(kPoint), r.point(kPoint2), r.point(kPoint3), r.point(kPoint4));
  s->setNormal(r.normal());
  s->setThickness(r.real(kThickness));
  return s;
}

void DxfSolid::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* s = static_cast<const AcDbSolid*>(e);
  DxfTagWriter& w = out.tags();
  const CadKeptGroups* k = e->keptGroups();
  // A record kept as TRACE goes back out as TRACE; anything else goes out as SOLID.
  out.entityStart(k && k->type == "TRACE" ? "TRACE" : "SOLID", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbTrace");
  for (int i = 0; i < 4; ++i) {
    AcGePoint3d q;
    s->getPointAt(i, q);
    w.point(kPoint + i, q);
  }
  // Zero thickness is left out, and read gives 0 when it is absent.
  if (s->thickness() != 0) w.real(kThickness, s->thickness());
  w.normal(s->normal());
}

bool DxfSolid::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kThickness}, {10, 11, 12, 13, kNormal});
  return kModelled.has(t.code);
}
