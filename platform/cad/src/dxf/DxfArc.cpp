/*
 * Reads and writes ARC records. The centre travels in the plane of the extrusion normal and is
 * turned to world coordinates on reading and back on writing. Angles are degrees in the text and
 * radians in the object.
 */
#include "DxfArc.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kRadius = 40 };
}

AcDbEntity* DxfArc::read(DxfDrawingReader&, const DxfRecord& r) const {
  AcGeVector3d n = r.normal();
  // The same normal both places the centre in world coordinates and orients the arc. The start and
  // end angles are turned from degrees to radians.
  auto* a = new AcDbArc(DxfGeometry::toWorld(n, r.point(kPoint)), n, r.real(kRadius), rad(r.real(kAngle)),
                        rad(r.real(kAngle2)));
  a->setThickness(r.real(kThickness));
  return a;
}

void DxfArc::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* a = static_cast<const AcDbArc*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("ARC", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbCircle");
  // A thickness of zero is not written.
  if (a->thickness() != 0) w.real(kThickness, a->thickness());
  w.point(kPoint, DxfGeometry::toPlane(a->normal(), a->center()));
  w.real(kRadius, a->radius());
  w.normal(a->normal());
  w.str(kSubclass, "AcDbArc");
  w.real(kAngle, deg(a->startAngle()));
  w.real(kAngle2, deg(a->endAngle()));
}

bool DxfArc::models(const DxfRecord&, const DxfTag& t) const {
  // Group 40 is the radius; each point's x code brings its y and z codes with it.
  static const DxfCodeSet kModelled({kThickness, 40, kAngle, kAngle2}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
