#pragma once
// Where two curves meet. Each curve is broken into shapes, straight or conic (circle, arc,
// ellipse); pairs of shapes are solved in their common plane, or, when they lie in different
// planes, where one crosses the other's plane. With a projection plane both curves are seen
// along the plane's normal and each meeting is given back on the first curve.
#include <vector>

#include "cad/AcDbEntity.h"
#include "cad/AcGePlane.h"
#include "geometry/CadCurveShape.h"

class AcDbCurve;

class CadCurveIntersector {
 public:
  using Shape = CadCurveShape;
  // The shapes of an entity (its kind's curveShapes); false for a kind without them.
  static bool shapesOf(const AcDbEntity* ent, std::vector<Shape>& out) { return ent->curveShapes(out); }
  // The shapes of a curve's line and arc pieces, appended to `out`; the ends of an open curve run on.
  static void addPieceShapes(const AcDbCurve* curve, std::vector<Shape>& out);
  // The points where `a` meets `b`, on `a`, appended to `points` (a point where pieces of
  // either curve join counts once).
  static void intersect(const std::vector<Shape>& a, bool extendA, const std::vector<Shape>& b, bool extendB,
                        const AcGePlane* projection, AcGePoint3dArray& points);
  // The point of the shapes nearest `given`, with the ends run on when `extend` is set; false
  // for no shapes.
  static bool closestPoint(const std::vector<Shape>& shapes, bool extend, const AcGePoint3d& given,
                           AcGePoint3d& closest);
};
