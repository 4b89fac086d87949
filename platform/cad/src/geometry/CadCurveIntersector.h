#pragma once
// Where two curves meet. Each curve is broken into shapes, straight or conic (circle, arc,
// ellipse); pairs of shapes are solved in their common plane, or, when they lie in different
// planes, where one crosses the other's plane. With a projection plane both curves are seen
// along the plane's normal and each meeting is given back on the first curve.
#include <vector>

#include "cad/AcDbEntity.h"
#include "cad/AcGePlane.h"

class CadCurveIntersector {
 public:
  // A straight shape runs base + dir * s for s from lo to hi (either may be infinite); a conic
  // one runs base + u cos s + v sin s (base the centre, u and v its conjugate half-axes).
  struct Shape {
    bool conic = false;
    AcGePoint3d base;
    AcGeVector3d dir, u, v;
    double lo = 0, hi = 1;
    // Which ends run on when the curve is extended: a straight end to infinity, a conic to
    // its whole circle or ellipse.
    bool extendLo = false, extendHi = false;
    AcGePoint3d at(double s) const;
  };
  // The shapes of an entity; false for a kind without them.
  static bool shapesOf(const AcDbEntity* ent, std::vector<Shape>& out);
  // The points where `a` meets `b`, on `a`, appended to `points` (a point where pieces of
  // either curve join counts once).
  static void intersect(const std::vector<Shape>& a, bool extendA, const std::vector<Shape>& b, bool extendB,
                        const AcGePlane* projection, AcGePoint3dArray& points);
  // The point of the shapes nearest `given`, with the ends run on when `extend` is set; false
  // for no shapes.
  static bool closestPoint(const std::vector<Shape>& shapes, bool extend, const AcGePoint3d& given,
                           AcGePoint3d& closest);
};
