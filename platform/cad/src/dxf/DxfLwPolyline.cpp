/*
 * Reads and writes LWPOLYLINE entities. Reading builds the vertices from the per-vertex groups in
 * order, then takes the flags, elevation, thickness, normal and a width for all. Writing emits
 * either one constant width or per-vertex widths, never both.
 */
#include "DxfLwPolyline.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kVertexCount = 90, kStartWidth = 40, kEndWidth = 41, kBulge = 42, kConstantWidth = 43 };
// Bits of the 70 flags.
enum : int { kClosed = 1, kPlinegen = 128 };
}

AcDbEntity* DxfLwPolyline::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* p = new AcDbPolyline();
  auto& v = p->vertices();
  for (const auto& t : r.tags()) {
    switch (t.code) {
      case kPoint:
        // Each 10 opens a new vertex. A 20, 40, 41 or 42 sets a value on the last vertex and is
        // ignored before the first 10.
        v.emplace_back();
        v.back().pt.x = r.realOf(t);
        break;
      case kPoint + kY:
        if (!v.empty()) v.back().pt.y = r.realOf(t);
        break;
      case kStartWidth:
        if (!v.empty()) v.back().startWidth = r.realOf(t);
        break;
      case kEndWidth:
        if (!v.empty()) v.back().endWidth = r.realOf(t);
        break;
      case kBulge:
        if (!v.empty()) v.back().bulge = r.realOf(t);
        break;
      default:
        break;
    }
  }
  long long flags = r.integer(kFlags);
  p->setClosed(flags & kClosed);
  p->setPlinegen(flags & kPlinegen);
  p->setElevation(r.real(kElevation));
  p->setThickness(r.real(kThickness));
  p->setNormal(r.normal());
  // -1 marks a missing 43. The constant width is applied only when no vertex has a width of 0 or
  // more: 43=2 with vertices that have no 40 or 41 gives width 2, but one vertex with 40=0 leaves
  // 43 unused.
  double cw = r.real(kConstantWidth, -1);
  if (cw >= 0) {
    bool explicitWidths = false;
    for (auto& x : v) explicitWidths |= x.startWidth >= 0 || x.endWidth >= 0;
    if (!explicitWidths) p->setConstantWidth(cw);
  }
  return p;
}

void DxfLwPolyline::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* p = static_cast<const AcDbPolyline*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("LWPOLYLINE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbPolyline");
  w.integer(kVertexCount, p->numVerts());
  w.integer(kFlags, (p->isClosed() ? kClosed : 0) | (p->isPlinegen() ? kPlinegen : 0));
  double cw = 0;
  // A non-constant polyline writes 40 and 41 for every vertex, and negative widths go out as cw.
  bool constant = p->getConstantWidth(cw) == Acad::eOk;
  // A constant width of 0 writes no 43.
  if (constant && cw != 0) w.real(kConstantWidth, cw);
  if (p->elevation() != 0) w.real(kElevation, p->elevation());
  if (p->thickness() != 0) w.real(kThickness, p->thickness());
  for (const auto& v : p->vertices()) {
    w.real(kPoint, v.pt.x);
    w.real(kPoint + kY, v.pt.y);
    if (!constant) {
      w.real(kStartWidth, v.startWidth < 0 ? cw : v.startWidth);
      w.real(kEndWidth, v.endWidth < 0 ? cw : v.endWidth);
    }
    // A bulge of 0 is left out, since the line is straight.
    if (v.bulge != 0) w.real(kBulge, v.bulge);
  }
  w.normal(p->normal());
}

bool DxfLwPolyline::models(const DxfRecord&, const DxfTag& t) const {
  // 90, 70 and 43 are the count, flags and width for all; 10, 20, 40, 41 and 42 are the vertex
  // groups.
  static const DxfCodeSet kModelled({90, 70, 43, kElevation, kThickness, 10, 20, 40, 41, 42}, {kNormal});
  return kModelled.has(t.code);
}
