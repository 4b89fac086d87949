/*
 * Reads and writes LINE entities. Reading collects the start point, end point, extrusion and
 * thickness in one pass over the groups, then builds the line. Writing emits the thickness only
 * when it is non-zero, then both points and the normal.
 */
#include "DxfLine.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

AcDbEntity* DxfLine::read(DxfDrawingReader&, const DxfRecord& r) const {
  // One pass over the groups: each point's coordinates the last given, the thickness the first.
  AcGePoint3d start, end, normal(0, 0, 1);
  // Thickness defaults to 0; thick records whether a thickness group was already taken, so that
  // later ones are ignored.
  double thickness = 0;
  bool thick = false;
  for (const DxfTag& t : r.tags()) {
    switch (t.code) {
      case kPoint:
      case kPoint + kY:
      case kPoint + kZ:
        r.takeCoordinate(t, kPoint, start);
        break;
      case kPoint2:
      case kPoint2 + kY:
      case kPoint2 + kZ:
        r.takeCoordinate(t, kPoint2, end);
        break;
      case kNormal:
      case kNormal + kY:
      case kNormal + kZ:
        r.takeCoordinate(t, kNormal, normal);
        break;
      case kThickness:
        r.takeFirst(t, thickness, thick);
        break;
      default:
        break;
    }
  }
  auto* l = new AcDbLine(start, end);
  // With no 210 group the normal stays (0, 0, 1); either way it is passed through unitNormal
  // first.
  l->setNormal(DxfRecord::unitNormal(normal));
  l->setThickness(thickness);
  return l;
}

void DxfLine::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* l = static_cast<const AcDbLine*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("LINE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbLine");
  // A thickness of 0 is left out, and read defaults it to 0, so the round trip is unchanged.
  if (l->thickness() != 0) w.real(kThickness, l->thickness());
  w.point(kPoint, l->startPoint());
  w.point(kPoint2, l->endPoint());
  w.normal(l->normal());
}

bool DxfLine::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kThickness}, {kPoint, kPoint2, kNormal});
  return kModelled.has(t.code);
}
