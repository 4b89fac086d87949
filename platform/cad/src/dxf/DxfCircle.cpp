/*
 * Reads and writes CIRCLE records. The centre travels in the plane of the extrusion normal; it is
 * turned to world coordinates on reading and back to that plane on writing.
 */
#include "DxfCircle.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kRadius = 40 };
}

AcDbEntity* DxfCircle::read(DxfDrawingReader&, const DxfRecord& r) const {
  AcGeVector3d n = r.normal();
  // One normal both places the centre in the world and orients the circle.
  auto* c = new AcDbCircle(DxfGeometry::toWorld(n, r.point(kPoint)), n, r.real(kRadius));
  c->setThickness(r.real(kThickness));
  return c;
}

void DxfCircle::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* c = static_cast<const AcDbCircle*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("CIRCLE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbCircle");
  // A thickness of zero is left out.
  if (c->thickness() != 0) w.real(kThickness, c->thickness());
  w.point(kPoint, DxfGeometry::toPlane(c->normal(), c->center()));
  w.real(kRadius, c->radius());
  w.normal(c->normal());
}

bool DxfCircle::models(const DxfRecord&, const DxfTag& t) const {
  // Group 40 is the radius. The point and normal codes bring their y and z codes with them.
  static const DxfCodeSet kModelled({kThickness, 40}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
