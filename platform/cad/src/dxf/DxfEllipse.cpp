/*
 * Reads and writes ELLIPSE records. read() builds an AcDbEllipse from the centre, major axis,
 * normal, ratio and parameters, and write() emits the same groups after the common entity groups.
 * models() reports the group codes these two cover.
 */
#include "DxfEllipse.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kCenter = 10, kMajorAxis = 11, kRatio = 40, kStartParam = 41, kEndParam = 42 };
}

AcDbEntity* DxfEllipse::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* e = new AcDbEllipse();
  // With no major axis the ellipse takes (1, 0, 0); with no ratio it takes 1, a circle.
  AcGePoint3d m = r.point(kMajorAxis, AcGePoint3d(1, 0, 0));
  AcGeVector3d major(m.x, m.y, m.z), n = r.normal();
  double ratio = r.real(kRatio, 1);
  // A damaged record (null axis, ratio outside (0, 1], normal not square to the axis) is
  // taken as far as it can be.
  if (e->set(r.point(kCenter), n, major, ratio) != Acad::eOk) {
    e->setCenter(r.point(kCenter));
    if (ratio > 0 && ratio <= 1) e->setRadiusRatio(ratio);
  }
  e->setStartParam(r.real(kStartParam, 0));
  // With no end parameter the default is 2π, which runs the full ellipse from a start of 0.
  e->setEndParam(r.real(kEndParam, 2 * M_PI));
  return e;
}

void DxfEllipse::write(DxfDrawingWriter& out, const AcDbEntity* ent, AcDbObjectId id, bool paper) const {
  auto* e = static_cast<const AcDbEllipse*>(ent);
  DxfTagWriter& w = out.tags();
  out.entityStart("ELLIPSE", ent, paper, id.handle(), ent->ownerId());
  w.str(kSubclass, "AcDbEllipse");
  w.point(kCenter, e->center());
  w.vec(kMajorAxis, e->majorAxis());
  w.normal(e->normal());
  w.real(kRatio, e->radiusRatio());
  double s = 0, t = 0;
  e->getStartParam(s);
  // s and t stay 0 if the getters do not fill them.
  e->getEndParam(t);
  w.real(kStartParam, s);
  w.real(kEndParam, t);
}

bool DxfEllipse::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kRatio, kStartParam, kEndParam}, {kCenter, kMajorAxis, kNormal});
  return kModelled.has(t.code);
}
