#include "DxfLine.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

AcDbEntity* DxfLine::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* l = new AcDbLine(r.point(kPoint), r.point(kPoint2));
  l->setNormal(r.normal());
  l->setThickness(r.real(kThickness));
  return l;
}

void DxfLine::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* l = static_cast<const AcDbLine*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("LINE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbLine");
  if (l->thickness() != 0) w.real(kThickness, l->thickness());
  w.point(kPoint, l->startPoint());
  w.point(kPoint2, l->endPoint());
  w.normal(l->normal());
}

bool DxfLine::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kThickness}, {kPoint, kPoint2, kNormal});
  return kModelled.has(t.code);
}
