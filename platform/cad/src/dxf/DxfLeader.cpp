/*
 * Reads and writes LEADER entities. Reading builds vertices from the 10/20/30 groups in the order
 * they come, takes the arrowhead, path type, normal and annotation handle, and leaves the style
 * lookup to the reader. Writing emits the same groups after the entity header, with the vertex
 * count taken from the host.
 */
#include "DxfLeader.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kStyleName = 3, kArrowHead = 71, kPathType = 72, kVertexCount = 76, kAnnotation = 340 };
}

AcDbEntity* DxfLeader::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* l = new AcDbLeader();
  for (const auto& t : r.tags()) {
    // Each 10 opens a new vertex. A 20 or 30 updates the last vertex and is ignored before the
    // first 10.
    if (t.code == kPoint) l->appendVertex(AcGePoint3d(r.realOf(t), 0, 0));
    if (t.code == kPoint + kY && l->numVertices()) {
      AcGePoint3d p = l->lastVertex();
      l->setVertexAt(l->numVertices() - 1, AcGePoint3d(p.x, r.realOf(t), p.z));
    }
    if (t.code == kPoint + kZ && l->numVertices()) {
      AcGePoint3d p = l->lastVertex();
      l->setVertexAt(l->numVertices() - 1, AcGePoint3d(p.x, p.y, r.realOf(t)));
    }
  }
  // Defaults to 1, so a leader with no 71 keeps its arrowhead.
  if (r.integer(kArrowHead, 1) == 0) l->disableArrowHead();
  if (r.integer(kPathType) == 1) l->setToSplineLeader();
  l->setNormal(r.normal());
  for (const auto& t : r.tags())
    if (t.code == kAnnotation) l->attachAnnotation(in.idFor(r.valueOf(t)));
  in.laterLeaderStyle(l, r.text(kStyleName));
  return l;
}

void DxfLeader::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* l = static_cast<const AcDbLeader*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("LEADER", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbLeader");
  w.str(kStyleName, DxfDrawingWriter::nameOf(l->dimensionStyle(), L"Standard"));
  w.integer(kArrowHead, l->hasArrowHead() ? 1 : 0);
  w.integer(kPathType, l->isSplined() ? 1 : 0);
  // The count comes from the host's vertices, not from the drawing's 76.
  w.integer(kVertexCount, l->numVertices());
  for (int i = 0; i < l->numVertices(); ++i) w.point(kPoint, l->vertexAt(i));
  // A null annotation writes no 340 at all.
  if (!l->annotationObjId().isNull()) w.handle(kAnnotation, l->annotationObjId());
  w.normal(l->normal());
}

bool DxfLeader::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kStyleName, kArrowHead, kPathType, kVertexCount, kAnnotation}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
