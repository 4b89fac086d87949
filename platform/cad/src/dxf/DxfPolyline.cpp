/*
 * Reads and writes a POLYLINE together with its VERTEX and SEQEND records, modelling 2D polylines
 * as AcDb2dPolyline and 3D ones as AcDb3dPolyline, while meshes get no entity. read builds the
 * polyline from the header's flags. readFollowing then consumes the VERTEX records and an optional
 * SEQEND, filling the vertex list and storing each record's unmodelled groups with the entity.
 * write emits the header, then writeFollowing emits the vertices and writeEnd the SEQEND, reusing
 * kept handles and groups while the vertex count still matches the kept one.
 */
#include "DxfPolyline.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"
#include "cad/CadKeptGroups.h"

using namespace DxfCode;

namespace {
enum : int { kStartWidth = 40, kEndWidth = 41, kBulge = 42, kSmoothType = 75 };
// Bits of the POLYLINE's flags group: the 2D path tests closed, fitted, splined and linetype
// generation, and the 3D path only closed and splined.
enum : int { kClosed = 1, kFitted = 2, kSplined = 4, k3dPolyline = 8, k3dMesh = 16, kPolyfaceMesh = 64 };
enum : int { kPlinegen = 128 };
// Bits of a VERTEX's flags group; their values overlap the polyline bits above but apply only to
// vertices.
enum : int { kSplineVertex = 8, kSplineFrameVertex = 16, k3dVertex = 32 };
// Smooth type values: only 5 selects quadratic, and any other value, an absent one included, reads
// as cubic.
enum : int { kQuadratic = 5, kCubic = 6 };
}  // namespace

namespace {
// A VERTEX's tags the polyline models; its flags and the rest are kept with its handle.
class VertexCodes : public DxfModels {
 public:
  bool models(const DxfRecord&, const DxfTag& t) const override {
    static const DxfCodeSet kModelled({kStartWidth, kEndWidth, kBulge}, {kPoint});
    return kModelled.has(t.code);
  }
};
const VertexCodes kVertexCodes;

// The kept records of that type, in order.
std::vector<const CadKeptGroups::Record*> keptRecords(const AcDbEntity* e, const char* type) {
  // Empty when the entity has no kept groups; the pointers point into the entity's kept records
  // and are not copies.
  std::vector<const CadKeptGroups::Record*> out;
  if (const CadKeptGroups* k = e->keptGroups())
    for (const auto& r : k->following)
      if (r.type == type) out.push_back(&r);
  return out;
}
}  // namespace

AcDbEntity* DxfPolyline::read(DxfDrawingReader& in, const DxfRecord& r) const {
  // An absent flags group reads as 0, giving an open, simple 2D polyline.
  long long flags = r.integer(kFlags);
  // Meshes are kept as the drawing held them.
  if (flags & (k3dMesh | kPolyfaceMesh)) return nullptr;
  // A 3D polyline takes only closed and splined from the header; widths and the fitted bit are not
  // read for it.
  if (flags & k3dPolyline) {
    auto* p = new AcDb3dPolyline();
    if (flags & kClosed) p->makeClosed();
    if (flags & kSplined)
      p->setPolyType(r.integer(kSmoothType) == kQuadratic ? AcDb::k3dQuadSplinePoly : AcDb::k3dCubicSplinePoly);
    return p;
  }
  auto* p = new AcDb2dPolyline();
  p->setNormal(r.normal());
  // Only z of the header point is used: a 2D polyline's x and y live on its vertices.
  p->setElevation(r.point(kPoint).z);
  p->setClosed(flags & kClosed);
  if (flags & kPlinegen) p->setLinetypeGenerationOn();
  p->setDefaultWidths(r.real(kStartWidth), r.real(kEndWidth));
  // When both fitted and splined are set, the spline type set next wins: flags 6 gives a spline.
  if (flags & kFitted) p->setPolyType(AcDb::k2dFitCurvePoly);
  if (flags & kSplined)
    p->setPolyType(r.integer(kSmoothType) == kQuadratic ? AcDb::k2dQuadSplinePoly : AcDb::k2dCubicSplinePoly);
  return p;
}

// Runs after read on the same entity. It consumes VERTEX records while the reader is at one, then
// one SEQEND if present, so a polyline with no vertices still takes its SEQEND.
void DxfPolyline::readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId, const DxfRecord&) const {
  std::vector<CadKeptGroups::Record> records;
  if (auto* p3 = AcDb3dPolyline::cast(e)) {
    while (in.at("VERTEX")) {
      DxfRecord vr = in.nextRecord();
      long long vf = vr.integer(kFlags);
      // Set directly: the polyline is stored but not open.
      p3->vertices().emplace_back(vr.point(kPoint));
      // The frame bit is tested before the spline-vertex bit, so a vertex flagged 24 becomes a
      // control vertex.
      p3->vertices().back().setVertexType(vf & kSplineFrameVertex ? AcDb::k3dControlVertex
                                          : vf & kSplineVertex    ? AcDb::k3dFitVertex
                                                                  : AcDb::k3dSimpleVertex);
      // One kept record for each stored vertex, in the same order, which writeFollowing relies on
      // to pair them back.
      records.push_back(in.keptRecord(vr, &kVertexCodes));
    }
    if (in.at("SEQEND")) {
      DxfRecord sr = in.nextRecord();
      records.push_back(in.keptRecord(sr, &kVertexCodes));
    }
    in.keepRecords(e, std::move(records));
    return;
  }
  auto* p = static_cast<AcDb2dPolyline*>(e);
  while (in.at("VERTEX")) {
    DxfRecord vr = in.nextRecord();
    // A 2D polyline drops spline frame vertices outright, kept record included, so they are not
    // written back.
    if (vr.integer(kFlags) & kSplineFrameVertex) continue;
    AcDbPolyline::Vertex v;
    AcGePoint3d q = vr.point(kPoint);
    v.pt = AcGePoint2d(q.x, q.y);
    // A vertex without its own widths takes the polyline's defaults, which read has already set.
    v.startWidth = vr.real(kStartWidth, p->defaultStartWidth());
    v.endWidth = vr.real(kEndWidth, p->defaultEndWidth());
    v.bulge = vr.real(kBulge);
    p->vertices().push_back(v);
    records.push_back(in.keptRecord(vr, &kVertexCodes));
  }
  if (in.at("SEQEND")) {
    DxfRecord sr = in.nextRecord();
    records.push_back(in.keptRecord(sr, &kVertexCodes));
  }
  in.keepRecords(e, std::move(records));
}

void DxfPolyline::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  DxfTagWriter& w = out.tags();
  if (auto* p3 = AcDb3dPolyline::cast(e)) {
    out.entityStart("POLYLINE", e, paper, id.handle(), e->ownerId());
    w.str(kSubclass, "AcDb3dPolyline");
    w.integer(kEntitiesFollow, 1);
    w.point(kPoint, AcGePoint3d());
    // Example: a closed cubic spline 3D polyline gives 8|1|4 = 13, followed by smooth type 6.
    int flags = k3dPolyline | (p3->isClosed() ? kClosed : 0);
    if (p3->polyType() != AcDb::k3dSimplePoly) flags |= kSplined;
    w.integer(kFlags, flags);
    if (p3->polyType() == AcDb::k3dQuadSplinePoly) w.integer(kSmoothType, kQuadratic);
    if (p3->polyType() == AcDb::k3dCubicSplinePoly) w.integer(kSmoothType, kCubic);
    return;
  }
  auto* p = static_cast<const AcDb2dPolyline*>(e);
  out.entityStart("POLYLINE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDb2dPolyline");
  w.integer(kEntitiesFollow, 1);
  // The elevation goes out as the header point's z, the value read takes back.
  w.point(kPoint, AcGePoint3d(0, 0, p->elevation()));
  int flags = p->isClosed() ? kClosed : 0;
  if (p->isLinetypeGenerationOn()) flags |= kPlinegen;
  if (p->polyType() == AcDb::k2dFitCurvePoly) flags |= kFitted;
  // Example: closed, linetype generation on, quadratic spline gives 1|128|4 = 133, followed by
  // smooth type 5.
  if (p->polyType() == AcDb::k2dQuadSplinePoly || p->polyType() == AcDb::k2dCubicSplinePoly) flags |= kSplined;
  w.integer(kFlags, flags);
  if (p->defaultStartWidth() != 0) w.real(kStartWidth, p->defaultStartWidth());
  if (p->defaultEndWidth() != 0) w.real(kEndWidth, p->defaultEndWidth());
  if (p->polyType() == AcDb::k2dQuadSplinePoly) w.integer(kSmoothType, kQuadratic);
  if (p->polyType() == AcDb::k2dCubicSplinePoly) w.integer(kSmoothType, kCubic);
  w.normal(p->normal());
}

// The vertices and the end of the sequence follow the polyline's extended data; they keep the
// handles they were read with while the polyline has as many vertices as then.
void DxfPolyline::writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  DxfTagWriter& w = out.tags();
  std::vector<const CadKeptGroups::Record*> kept = keptRecords(e, "VERTEX");
  if (auto* p3 = AcDb3dPolyline::cast(e)) {
    // Any change in vertex count drops every kept handle, and each vertex then gets a fresh handle
    // and no kept groups.
    bool same = kept.size() == p3->vertices().size();
    size_t i = 0;
    for (const auto& v : p3->vertices()) {
      const CadKeptGroups::Record* k = same ? kept[i++] : nullptr;
      // Where this vertex's output begins, handed to keep together with the kept groups.
      size_t at = w.position();
      // A kept vertex restarts under its old handle; a new one gets a fresh handle. The polyline
      // is the owner in both cases.
      if (k)
        out.recordStart("VERTEX", k->handle, id);
      else
        out.entityStart("VERTEX", e, paper, out.fresh(), id, false);
      w.str(kSubclass, "AcDbVertex");
      w.str(kSubclass, "AcDb3dPolylineVertex");
      w.point(kPoint, v.position());
      // Vertex flags always carry 32; a control vertex adds 16 and a fit vertex 8, the reverse of
      // readFollowing.
      int vf = k3dVertex | (v.vertexType() == AcDb::k3dControlVertex ? kSplineFrameVertex
                            : v.vertexType() == AcDb::k3dFitVertex   ? kSplineVertex
                                                                     : 0);
      w.integer(kFlags, vf);
      if (k) out.keep(k->groups, at);
    }
    writeEnd(out, e, id, paper);
    return;
  }
  auto* p = static_cast<const AcDb2dPolyline*>(e);
  bool same = kept.size() == p->vertices().size();
  size_t i = 0;
  for (const auto& v : p->vertices()) {
    const CadKeptGroups::Record* k = same ? kept[i++] : nullptr;
    size_t at = w.position();
    if (k)
      out.recordStart("VERTEX", k->handle, id);
    else
      out.entityStart("VERTEX", e, paper, out.fresh(), id, false);
    w.str(kSubclass, "AcDbVertex");
    w.str(kSubclass, "AcDb2dVertex");
    w.point(kPoint, AcGePoint3d(v.pt.x, v.pt.y, p->elevation()));
    // Widths the polyline gives all its vertices are not repeated.
    if (v.startWidth > 0 && v.startWidth != p->defaultStartWidth()) w.real(kStartWidth, v.startWidth);
    if (v.endWidth > 0 && v.endWidth != p->defaultEndWidth()) w.real(kEndWidth, v.endWidth);
    if (v.bulge != 0) w.real(kBulge, v.bulge);
    // 2D vertex flags are always written as 0.
    w.integer(kFlags, 0);
    if (k) out.keep(k->groups, at);
  }
  writeEnd(out, e, id, paper);
}

// Only the first kept SEQEND is used. Without one the SEQEND gets a fresh handle, owned by the
// polyline.
void DxfPolyline::writeEnd(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) {
  DxfTagWriter& w = out.tags();
  std::vector<const CadKeptGroups::Record*> end = keptRecords(e, "SEQEND");
  const CadKeptGroups::Record* k = end.empty() ? nullptr : end.front();
  size_t at = w.position();
  if (k)
    out.recordStart("SEQEND", k->handle, id);
  else
    out.entityStart("SEQEND", e, paper, out.fresh(), id, false);
  if (k) out.keep(k->groups, at);
}

bool DxfPolyline::models(const DxfRecord&, const DxfTag& t) const {
  // 40, 41 and 75 are the header's widths and smooth type; the second list holds the header point
  // and the extrusion.
  static const DxfCodeSet kModelled({kFlags, kEntitiesFollow, 40, 41, 75}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
