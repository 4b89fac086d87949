// Geometric queries on entities: colour, intersections (also with the contents of a block
// reference), points inside closed polylines, the entities near an entity, the relation of a
// curve to a block reference and the side of a curve a point lies on, the turned rectangle of
// block references and texts, and breaking curves at points.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDbUtils.h"
#include "AcDbUtilsDiagnose.h"
#include "AcGeUtils.h"
#include "AutoFreeSelEnt.h"
#include "MathUtils.h"
#include "OEntity.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

namespace {
#define DIAG(es) AcDbUtilsDiagnose(__LINE__, es, false)

// The step by which a ray through a vertex is turned: 5.4 degrees.
constexpr double kRayTurn = 0.03 * M_PI;
// Points within this distance of a closed polyline lie on it.
constexpr double kOnBoundary = 0.1;

// Deletes a temporary entity at the end of its scope.
using Temporary = std::unique_ptr<AcDbEntity>;

// A copy of an entity, not in any database; null when the copy is no entity.
AcDbEntity* copyOf(const AcDbEntity* ent) {
  AcRxObject* c = ent->clone();
  auto* e = AcDbEntity::cast(c);
  if (!e) delete c;
  return e;
}

// The box of an entity as it lies, in world coordinates.
Acad::ErrorStatus extentsOf(const AcDbEntity* ent, AcDbExtents& box) { return ent->getGeomExtents(box); }

// Whether a is b's direction (both of some length), within the vector tolerance.
bool isCodirectional(const AcGeVector3d& a, const AcGeVector3d& b, const AcGeTol& tol) {
  if (a.isZeroLength(tol) || b.isZeroLength(tol)) return false;
  return a.normal(tol).isEqualTo(b.normal(tol), tol);
}

// Removes from `points` the first point equal to each of `drop`.
void dropFirstMatches(const AcGePoint3dArray& drop, AcGePoint3dArray& points) {
  for (const AcGePoint3d& d : drop) {
    for (int i = 0; i < points.length(); ++i)
      if (points[i] == d) {
        points.removeAt(i);
        break;
      }
  }
}

// The direction from p that passes through none of the directions to the vertices: +X turned
// by 5.4 degree steps, at most once round; when every step meets a vertex, the middle of the
// widest opening between vertex directions.
AcGeVector3d rayDirection(const std::vector<AcGeVector3d>& toVertices) {
  auto blocked = [&](const AcGeVector3d& d) {
    return std::any_of(toVertices.begin(), toVertices.end(), [&](const AcGeVector3d& v) { return d == v; });
  };
  AcGeVector3d d = AcGeVector3d::kXAxis;
  const int steps = (int)std::ceil(2 * M_PI / kRayTurn);
  for (int i = 0; i < steps; ++i) {
    if (!blocked(d)) return d;
    d = d.rotateBy(kRayTurn, AcGeVector3d::kZAxis);
  }
  std::vector<double> angles;
  for (const AcGeVector3d& v : toVertices)
    if (!v.isZeroLength()) angles.push_back(std::atan2(v.y, v.x));
  if (angles.empty()) return AcGeVector3d::kXAxis;
  std::sort(angles.begin(), angles.end());
  double best = angles.front() + 2 * M_PI - angles.back(), at = angles.back() + best / 2;
  for (size_t i = 1; i < angles.size(); ++i)
    if (angles[i] - angles[i - 1] > best) {
      best = angles[i] - angles[i - 1];
      at = angles[i - 1] + best / 2;
    }
  return AcGeVector3d(std::cos(at), std::sin(at), 0);
}

// Whether p lies in the box in x and y (edges included).
bool inBoxXY(const AcGePoint3d& p, const AcDbExtents& box) {
  AcDbPolyline* rect = AcDbUtils::CreatePline(box);
  Temporary held(rect);
  int where = AcDbUtils::PtIsInsideClosePline(AcGePoint2d(p.x, p.y), rect);
  return where == 1 || where == 2;
}
}  // namespace

namespace AcDbUtils {

AcGeMatrix3d GetBlockTransform(AcDbBlockReference* ref) {
  // The host's block transform already takes the record's origin off: block coordinates go
  // straight to world coordinates, as the host draws, explodes and measures the reference.
  return ref ? ref->blockTransform() : AcGeMatrix3d();
}

Adesk::UInt16 GetColorIndex(AcDbObjectId id) {
  AcDbEntityPointer e(id, AcDb::kForRead);
  return e.openStatus() == Acad::eOk ? e->colorIndex() : 0;
}

int IntersectWith(AcDbEntity* first, AcDbEntity* second, AcDb::Intersect type, AcGePoint3dArray& points) {
  if (!first || !second) return -1;
  AcGePoint3dArray selfFirst, selfSecond, mutual;
  if (first->intersectWith(first, type, selfFirst, 0, 0) != Acad::eOk ||
      second->intersectWith(second, type, selfSecond, 0, 0) != Acad::eOk ||
      first->intersectWith(second, type, mutual, 0, 0) != Acad::eOk)
    return -1;
  dropFirstMatches(selfFirst, mutual);
  dropFirstMatches(selfSecond, mutual);
  points = mutual;
  return points.length();
}

int IntersectWith(AcDbObjectId firstId, AcDbObjectId secondId, AcDb::Intersect type, AcGePoint3dArray& points) {
  AcDbEntityPointer first(firstId, AcDb::kForRead);
  if (first.openStatus() != Acad::eOk) return -1;
  AcDbEntityPointer second(secondId, AcDb::kForRead);
  if (second.openStatus() != Acad::eOk) return -1;
  return IntersectWith(first.object(), second.object(), type, points);
}

namespace {
// Intersects each entity of the reference's block, placed as the reference places it, with
// `other`; `plane` null for the plain intersection.
Acad::ErrorStatus intersectContents(AcDbBlockReference* ref, AcDbEntity* other, AcDb::Intersect type,
                                    const AcGePlane* plane, AcGePoint3dArray& points, int thisGsMarker,
                                    int otherGsMarker) {
  if (!ref || !other) return Acad::eNullEntityPointer;
  AcDbBlockTableRecordPointer record(ref->blockTableRecord(), AcDb::kForRead);
  Acad::ErrorStatus es = record.openStatus();
  if (es != Acad::eOk) {
    DIAG(es);
    return es;
  }
  AcGeMatrix3d m = GetBlockTransform(ref);
  AcDbBlockTableRecordIterator* it = nullptr;
  es = record->newIterator(it);
  std::unique_ptr<AcDbBlockTableRecordIterator> walk(it);
  if (es != Acad::eOk || !it) return es == Acad::eOk ? Acad::eInvalidInput : es;
  Acad::ErrorStatus fetched = Acad::eOk;
  for (; !it->done(); it->step()) {
    AcDbEntity* ent = nullptr;
    Acad::ErrorStatus got = it->getEntity(ent, AcDb::kForRead);
    if (got != Acad::eOk) {
      fetched = got;
      continue;
    }
    Temporary copy(copyOf(ent));
    ent->close();
    if (!copy || copy->transformBy(m) != Acad::eOk) continue;
    if (plane)
      copy->intersectWith(other, type, *plane, points, thisGsMarker, otherGsMarker);
    else
      copy->intersectWith(other, type, points, thisGsMarker, otherGsMarker);
  }
  return fetched;
}
}  // namespace

Acad::ErrorStatus IntersectBlockReference(AcDbBlockReference* ref, AcDbEntity* other, AcDb::Intersect type,
                                          AcGePoint3dArray& points, int thisGsMarker, int otherGsMarker) {
  return intersectContents(ref, other, type, nullptr, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus IntersectBlockReference(AcDbBlockReference* ref, AcDbEntity* other, AcDb::Intersect type,
                                          const AcGePlane& plane, AcGePoint3dArray& points, int thisGsMarker,
                                          int otherGsMarker) {
  return intersectContents(ref, other, type, &plane, points, thisGsMarker, otherGsMarker);
}

int PtIsInsideClosePline(const AcGePoint2d& pt, AcDbPolyline* pline) {
  if (!pline) return 0;
  // The point is taken at the height of the polyline (its first vertex, in world coordinates),
  // so a raised polyline answers as one at 0 does; the polyline is taken to lie flat.
  AcGePoint3d first;
  double z = pline->numVerts() > 0 && pline->getPointAt(0, first) == Acad::eOk ? first.z : pline->elevation();
  AcGePoint3d p(pt.x, pt.y, z);
  AcGePoint3d closest;
  if (pline->getClosestPointTo(p, closest, false) == Acad::eOk && AcGeUtils::IsPointEQ(closest, p, kOnBoundary))
    return 1;
  std::vector<AcGeVector3d> toVertices;
  for (unsigned int i = 0; i < pline->numVerts(); ++i) {
    AcGePoint3d v;
    if (pline->getPointAt(i, v) != Acad::eOk) continue;
    toVertices.push_back((v - p).normal(AcGeContext::gTol));
  }
  auto* ray = new AcDbRay();
  Temporary held(ray);
  ray->setBasePoint(p);
  ray->setUnitDir(rayDirection(toVertices));
  AcGePoint3dArray crossings;
  if (pline->intersectWith(ray, AcDb::kOnBothOperands, crossings) != Acad::eOk) return 3;
  return crossings.length() % 2 == 1 ? 2 : 3;
}

int PtIsInsideClosePline(const AcGePoint3d& pt, const AcGePoint3dArray& vertices) {
  for (const AcGePoint3d& v : vertices)
    if (!MathUtils::IsDoubleEQ(pt.z, v.z, -1)) return 0;
  auto* pl = new AcDbPolyline(vertices.length());
  Temporary held(pl);
  for (int i = 0; i < vertices.length(); ++i) pl->addVertexAt(i, AcGePoint2d(vertices[i].x, vertices[i].y), 0, -1, -1);
  pl->setClosed(true);
  return PtIsInsideClosePline(AcGePoint2d(pt.x, pt.y), pl);
}

int PtIsInsideClosePline(const AcGePoint3d& pt, const AcDbExtents& box) {
  if (!MathUtils::IsDoubleEQ(pt.z, box.minPoint().z, -1) || !MathUtils::IsDoubleEQ(pt.z, box.maxPoint().z, -1))
    return 0;
  Temporary held(CreatePline(box));
  return PtIsInsideClosePline(AcGePoint2d(pt.x, pt.y), static_cast<AcDbPolyline*>(held.get()));
}

int GetClosestEntities(AcDbEntity* ent, const resbuf* filter, double distance, AcDbObjectIdArray& ids) {
  ids.removeAll();
  if (!ent) return 0;
  AcDbExtents ext;
  Acad::ErrorStatus es = extentsOf(ent, ext);
  if (es != Acad::eOk) {
    DIAG(es);
    return 0;
  }
  AcGePoint3d centre = AcGeUtils::WcsToUcs(AcGeUtils::GetMidPoint(ext.minPoint(), ext.maxPoint()));
  ads_point c1 = {centre.x - distance, centre.y - distance, centre.z};
  ads_point c2 = {centre.x + distance, centre.y + distance, centre.z};
  ads_name ss = {0, 0};
  if (acedSSGet(L"C", c1, c2, filter, ss) != RTNORM) return 0;
  AutoFreeSelEnt held(ss);
  held.AsArray(ids);
  return ids.length();
}

OV::PositionRelation GetPosRelationBetweenCurveAndBlkRef(AcDbCurve* curve, AcDbBlockReference* ref) {
  if (!curve || !ref) return OV::kPosError;
  AcDbExtents box;
  AcGePoint3d s, e;
  if (extentsOf(ref, box) != Acad::eOk || curve->getStartPoint(s) != Acad::eOk || curve->getEndPoint(e) != Acad::eOk)
    return OV::kPosError;

  // Contact with the block's entities, the copy raised to either end of the curve, or with an
  // edge of its box.
  bool contact = false;
  if (auto* copy = AcDbBlockReference::cast(ref->clone())) {
    std::unique_ptr<AcDbBlockReference> held(copy);
    AcGePoint3d at = ref->position();
    for (double z : {s.z, e.z}) {
      AcGePoint3dArray points;
      copy->setPosition(AcGePoint3d(at.x, at.y, z));
      IntersectBlockReference(copy, curve, AcDb::kOnBothOperands, points, 0, 0);
      if (!points.isEmpty()) {
        contact = true;
        break;
      }
    }
  }
  if (!contact) {
    AcGePoint3d mn = box.minPoint(), mx = box.maxPoint();
    const double corners[5][2] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}, {mn.x, mn.y}};
    for (int i = 0; i < 4 && !contact; ++i) {
      AcDbLine edge(AcGePoint3d(corners[i][0], corners[i][1], s.z),
                    AcGePoint3d(corners[i + 1][0], corners[i + 1][1], e.z));
      AcGePoint3dArray points;
      contact = IntersectWith(curve, &edge, AcDb::kOnBothOperands, points) != 0;
    }
  }

  bool inS = inBoxXY(s, box), inE = inBoxXY(e, box);
  if (inS && inE) return OV::kPosInside;
  if (!contact) return OV::kPosApart;
  if (inS) return OV::kPosStartInside;
  if (inE) return OV::kPosEndInside;
  return OV::kPosCross;
}

bool IsLeftOfCurve(AcDbCurve* curve, const AcGePoint3d& point) {
  if (!curve) return false;
  AcGePoint3d c;
  double param = 0;
  AcGeVector3d t;
  if (curve->getClosestPointTo(point, c, false) != Acad::eOk || curve->getParamAtPoint(c, param) != Acad::eOk ||
      curve->getFirstDeriv(param, t) != Acad::eOk)
    return false;
  return isCodirectional((point - c).perpVector(), t, AcGeContext::gTol);
}

bool IsClosestByStartPt(AcDbCurve* curve, AcDbBlockReference* ref) {
  if (!curve || !ref) return false;
  AcGePoint3d s, e;
  if (curve->getStartPoint(s) != Acad::eOk || curve->getEndPoint(e) != Acad::eOk) return false;
  AcGePoint3d at = ref->position();
  return at.distanceTo(s) < at.distanceTo(e);
}

bool IsClosestByStartPt(AcDbObjectId curveId, AcDbObjectId refId) {
  AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
  if (ref.openStatus() != Acad::eOk) return false;
  AcDbObjectPointer<AcDbCurve> curve(curveId, AcDb::kForRead);
  if (curve.openStatus() != Acad::eOk) return false;
  return IsClosestByStartPt(curve.object(), ref.object());
}

}  // namespace AcDbUtils

namespace {
// An entity's box as it lies, its box with its rotation set to 0, its rotation and its base point.
struct Measured {
  AcDbExtents asLies, unturned;
  double rotation = 0;
  AcGePoint3d base;
};

template <class T>
bool measureTurned(T* copy, const AcGePoint3d& base, Measured& m) {
  m.rotation = copy->rotation();
  m.base = base;
  if (extentsOf(copy, m.asLies) != Acad::eOk || copy->setRotation(0) != Acad::eOk ||
      extentsOf(copy, m.unturned) != Acad::eOk)
    return false;
  return true;
}

// Measures a copy of the entity, so the user's entity is never opened for write; false for a
// kind without a rotation or an entity without extents.
bool measure(const AcDbEntity* ent, Measured& m) {
  Temporary copy(copyOf(ent));
  if (!copy) return false;
  if (auto* r = AcDbBlockReference::cast(copy.get())) return measureTurned(r, r->position(), m);
  if (auto* t = AcDbMText::cast(copy.get())) return measureTurned(t, t->location(), m);
  if (auto* t = AcDbText::cast(copy.get())) return measureTurned(t, t->position(), m);  // attributes too
  if (auto* d = AcDbRotatedDimension::cast(copy.get())) return measureTurned(d, d->dimLinePoint(), m);
  return false;
}

AcGePoint2d turned(const AcGePoint2d& p, double angle, const AcGePoint2d& pivot) {
  double c = std::cos(angle), s = std::sin(angle), dx = p.x - pivot.x, dy = p.y - pivot.y;
  return AcGePoint2d(pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c);
}
}  // namespace

namespace AcDbUtils {

bool GetBEntityRect(AcDbObjectId id, bEntityRectStruct* rect) {
  if (!rect) return false;
  Measured m;
  {
    OEntity open(id, AcDb::kForRead);
    const AcDbEntity* ent = open.Entity();
    if (!ent || !measure(ent, m)) return false;
  }
  AcGePoint3d mn1 = m.unturned.minPoint(), mx1 = m.unturned.maxPoint();
  AcGePoint2d pivot =
      rect->bCenterPivot ? AcGePoint2d((mn1.x + mx1.x) / 2, (mn1.y + mx1.y) / 2) : AcGePoint2d(m.base.x, m.base.y);
  AcGePoint2d lo1(mn1.x, mn1.y), hi1(mx1.x, mx1.y);
  AcGePoint2d lo2(m.asLies.minPoint().x, m.asLies.minPoint().y), hi2(m.asLies.maxPoint().x, m.asLies.maxPoint().y);
  if (rect->nFlags & 2) {
    AcGeVector2d up(0, rect->dOffsetY);
    lo1 = lo1 + up;
    hi1 = hi1 + up;
    lo2 = lo2 + up;
    hi2 = hi2 + up;
  }
  rect->ptLeftBottom = turned(lo1, m.rotation, pivot);
  rect->ptRightBottom = turned(AcGePoint2d(hi1.x, lo1.y), m.rotation, pivot);
  rect->ptLeftTop = turned(AcGePoint2d(lo1.x, hi1.y), m.rotation, pivot);
  rect->ptRightTop = turned(hi1, m.rotation, pivot);
  rect->ptCenter = turned(AcGePoint2d((lo1.x + hi1.x) / 2, (lo1.y + hi1.y) / 2), m.rotation, pivot);
  rect->ptExtMin = lo2;
  rect->ptExtMax = hi2;
  return true;
}

namespace {
void deletePieces(AcDbVoidPtrArray& pieces) {
  for (void* p : pieces) delete static_cast<AcRxObject*>(p);
  pieces.removeAll();
}
}  // namespace

bool Break(AcDbObjectId curveId, const AcGePoint3dArray& points, AcDbVoidPtrArray& pieces, bool eraseCurve) {
  {
    AcDbObjectPointer<AcDbCurve> check(curveId, AcDb::kForRead);
    if (check.openStatus() != Acad::eOk || points.isEmpty()) return false;
  }
  AcGeDoubleArray params;
  {
    OEntity open(curveId, AcDb::kForRead);
    auto* curve = AcDbCurve::cast(open.Object());
    if (!curve) return false;
    for (const AcGePoint3d& p : points) {
      AcGePoint3d on;
      double param = 0;
      Acad::ErrorStatus es = curve->getClosestPointTo(p, on, false);
      if (es == Acad::eOk) es = curve->getParamAtPoint(on, param);
      if (es != Acad::eOk) {
        DIAG(es);
        return false;
      }
      params.append(param);
    }
  }
  std::sort(params.begin(), params.end());
  pieces.removeAll();
  {
    OEntity open(curveId, AcDb::kForRead);
    auto* curve = AcDbCurve::cast(open.Object());
    if (!curve) return false;
    Acad::ErrorStatus es = curve->getSplitCurves(params, pieces);
    if (es != Acad::eOk) {
      DIAG(es);
      deletePieces(pieces);
      return false;
    }
  }
  // Nothing to stand in for the curve: it stays.
  if (pieces.isEmpty()) return false;
  if (eraseCurve && !Erase(curveId)) {
    deletePieces(pieces);
    return false;
  }
  return true;
}

bool Break(AcDbObjectId curveId, const AcGePoint3dArray& points, bool eraseCurve, AcDbObjectIdArray& newIds,
           bool addPieces) {
  newIds.removeAll();
  // Erasing the curve without putting its pieces in the drawing would lose it.
  if (eraseCurve && !addPieces) return false;
  if (eraseCurve) {
    // A curve that cannot be erased (on a locked layer, open elsewhere) is not broken at all.
    AcDbEntityPointer writable(curveId, AcDb::kForWrite);
    if (writable.openStatus() != Acad::eOk) return false;
  }
  AcDbVoidPtrArray pieces;
  if (!Break(curveId, points, pieces, false)) return false;
  if (!addPieces) {
    deletePieces(pieces);
    return true;
  }
  bool all = true;
  for (void* p : pieces) {
    auto* e = AcDbEntity::cast(static_cast<AcRxObject*>(p));
    AcDbObjectId id;
    if (!e || Append(e, id) != Acad::eOk) {
      delete static_cast<AcRxObject*>(p);
      all = false;
      continue;
    }
    e->downgradeOpen();
    e->draw();
    e->close();
    newIds.append(id);
  }
  pieces.removeAll();
  // The curve goes only once every piece is in the drawing; otherwise the pieces go again.
  if (all && (!eraseCurve || Erase(curveId))) return true;
  Erase(newIds);
  newIds.removeAll();
  return false;
}

}  // namespace AcDbUtils
