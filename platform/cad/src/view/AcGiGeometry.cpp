/*
 * Turns the drawing calls an entity makes (polylines, polygons, filled loops, circles, arcs, text
 * and nested drawables) into primitives handed to m_sink, with every point and vector first mapped
 * through the current model transform. start() fills in each primitive's layer and colour from the
 * owner's sub-entity traits, resolving layer 0 and colour 0 against the enclosing block reference.
 * pushModelTransform composes a new matrix onto current() and popModelTransform drops it, so
 * pushes and pops must pair around nested drawing. Every drawing method here returns false,
 * whether or not it added a primitive.
 */
#include "cad/AcGiGeometry.h"

#include <cmath>

#include "cad/AcDbDatabase.h"
#include "cad/AcGiCommonDraw.h"
#include "cad/AcGiDrawable.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadTransientGraphics.h"

namespace {
using Primitive = CadTransientGraphics::Primitive;

// +1 for a transform that keeps the hand of the axes, -1 for a mirroring one.
double handOf(const AcGeMatrix3d& m) {
  AcGePoint3d o;
  AcGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  // The triple product of the transformed axes is negative only when the transform mirrors: a
  // scale of (-1,1,1) gives x=(-1,0,0), x×y=(0,0,-1), and dot z gives -1.
  return x.crossProduct(y).dotProduct(z) < 0 ? -1.0 : 1.0;
}

// An axis at right angles to the normal: where angle 0 of a circle lies.
AcGeVector3d refAxis(const AcGeVector3d& normal) {
  AcGeVector3d n = normal.normal();
  // The arbitrary-axis rule of drawings.
  AcGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? AcGeVector3d::kYAxis.crossProduct(n)
                                                                             : AcGeVector3d::kZAxis.crossProduct(n);
  // For the normal (0,0,1) the first branch gives Y×Z = X, so angle 0 of a circle in the plan
  // plane lies along +X.
  return ax.normal();
}

// Points along an arc, in model coordinates.
std::vector<AcGePoint3d> arcPoints(const AcGePoint3d& c, double r, const AcGeVector3d& normal,
                                   const AcGeVector3d& start, double sweep) {
  AcGeVector3d n = normal.normal();
  AcGeVector3d u = start.normal();
  AcGeVector3d v = n.crossProduct(u);
  // At least 4 segments, otherwise 64 per full turn rounded up: a quarter arc of π/2 gives 16
  // segments, and the loop's steps+1 points include both ends.
  int steps = std::max(4, (int)std::ceil(std::fabs(sweep) / (2 * M_PI) * 64));
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i <= steps; ++i) {
    double t = sweep * i / steps;
    pts.push_back(c + u * (r * std::cos(t)) + v * (r * std::sin(t)));
  }
  return pts;
}
}  // namespace

Primitive AcGiGeometry::start(int kind) const {
  Primitive p;
  p.kind = static_cast<Primitive::Kind>(kind);
  AcGiSubEntityTraits& t = m_owner.subEntityTraits();
  p.layer = t.layerId();
  // Inside a block reference, layer 0 stands for the reference's layer.
  const AcDbObjectId blockLayer = m_owner.blockLayer();
  // Only checked when the layer id has a database, since layer 0 is looked up through that
  // database.
  if (!blockLayer.isNull() && p.layer.database() && p.layer == p.layer.database()->layerZero()) p.layer = blockLayer;
  // Colour 0 takes the block's colour; when that is 256 the primitive also carries the layer the
  // colour comes from, the block's colour layer if set, else the block layer.
  if (t.color() == 0) {
    p.color = m_owner.blockColor();
    if (p.color == 256) p.colorLayer = m_owner.blockColorLayer().isNull() ? blockLayer : m_owner.blockColorLayer();
  } else {
    p.color = t.color();
  }
  return p;
}

Adesk::Boolean AcGiGeometry::polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* pts, const AcGeVector3d*,
                                      Adesk::Int32) {
  // Fewer than two points make no segment; the unnamed vector and integer arguments are not used.
  if (nbPoints < 2 || !pts) return false;
  Primitive p = start(Primitive::kPolyline);
  AcGeMatrix3d m = current();
  for (Adesk::UInt32 i = 0; i < nbPoints; ++i) p.points.push_back(m * pts[i]);
  m_sink.add(std::move(p));
  return false;
}

Adesk::Boolean AcGiGeometry::polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* pts) {
  // Fewer than three points enclose no area.
  if (nbPoints < 3 || !pts) return false;
  Primitive p = start(Primitive::kPolygon);
  AcGeMatrix3d m = current();
  for (Adesk::UInt32 i = 0; i < nbPoints; ++i) p.points.push_back(m * pts[i]);
  m_sink.add(std::move(p));
  return false;
}

Adesk::Boolean AcGiGeometry::filledLoops(const std::vector<std::vector<AcGePoint3d>>& loops) {
  Primitive p = start(Primitive::kPolygon);
  AcGeMatrix3d m = current();
  // The first loop with at least three points becomes the outline and later ones go into loops;
  // shorter loops are skipped, and if none is left nothing is added.
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    std::vector<AcGePoint3d> pts;
    pts.reserve(loop.size());
    for (const auto& q : loop) pts.push_back(m * q);
    if (p.points.empty())
      p.points = std::move(pts);
    else
      p.loops.push_back(std::move(pts));
  }
  if (p.points.empty()) return false;
  m_sink.add(std::move(p));
  return false;
}

Adesk::Boolean AcGiGeometry::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) {
  return circularArc(center, radius, normal, refAxis(normal), 2 * M_PI);
}

Adesk::Boolean AcGiGeometry::circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                                         const AcGeVector3d& startVector, double sweepAngle, AcGiArcType::Type) {
  if (!(radius > 0) || normal.isZeroLength() || startVector.isZeroLength()) return false;
  // A sweep within 1e-12 of a full turn, either way, counts as a whole circle.
  const bool full = std::fabs(sweepAngle) >= 2 * M_PI - 1e-12;
  AcGeMatrix3d m = current();
  if (!m.isUniScaledOrtho()) {
    // A circle seen through an unequal scaling is an ellipse: drawn by its points.
    std::vector<AcGePoint3d> pts = arcPoints(center, radius, normal, startVector, sweepAngle);
    Primitive p = start(Primitive::kPolyline);
    for (auto& q : pts) p.points.push_back(m * q);
    m_sink.add(std::move(p));
    return false;
  }
  Primitive p = start(full ? Primitive::kCircle : Primitive::kArc);
  p.center = m * center;
  // One scale factor serves as the radius scale only because the transform was checked to be
  // uniformly scaled.
  p.radius = radius * m.scale();
  // A mirroring transform turns the arc the other way about the transformed normal.
  p.normal = (m * normal).normal() * handOf(m);
  p.startVector = (m * startVector).normal();
  p.sweep = full ? 2 * M_PI : sweepAngle;
  if (p.sweep < 0) {
    // Kept anticlockwise: the same arc from its other end.
    AcGeVector3d n = p.normal;
    AcGeVector3d u = p.startVector, v = n.crossProduct(u);
    // With a sweep of −π/2 from u, the new start is u·cos(−π/2)+v·sin(−π/2) = −v, and the positive
    // sweep of π/2 runs from there back to u.
    p.startVector = (u * std::cos(p.sweep) + v * std::sin(p.sweep)).normal();
    p.sweep = -p.sweep;
  }
  m_sink.add(std::move(p));
  return false;
}

Adesk::Boolean AcGiGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                  const AcGeVector3d& direction, double height, double width, double oblique,
                                  const ACHAR* msg) {
  if (!msg) return false;
  Primitive p = start(Primitive::kText);
  // A zero normal or direction makes placeText refuse, and then nothing is added.
  if (!placeText(current(), position, normal, direction, height, width, oblique, p)) return false;
  p.text = msg;
  m_sink.add(std::move(p));
  return false;
}

bool AcGiGeometry::placeText(const AcGeMatrix3d& m, const AcGePoint3d& position, const AcGeVector3d& normal,
                             const AcGeVector3d& direction, double height, double width, double oblique,
                             Primitive& p) {
  if (normal.isZeroLength() || direction.isZeroLength()) return false;
  p.center = m * position;
  p.direction = (m * direction).normal();
  p.normal = (m * normal).normal() * handOf(m);
  AcGeVector3d up = normal.normal().crossProduct(direction.normal());
  // Height is measured along the transformed up vector, so only the stretch across the base line
  // changes it.
  p.height = height * (m * up).length();
  // A transform that stretches along the base line more than across it widens the glyphs.
  const double along = (m * direction.normal()).length();
  const double across = (m * up).length();
  // A scale of 2 along x and 1 along y, with direction +X, gives along 2 and across 1, so a width
  // factor of 1 becomes 2; a width of 0 or non-finite counts as 1.
  p.widthFactor = (width > 0 && std::isfinite(width) ? width : 1.0) * (across > 0 ? along / across : 1.0);
  p.oblique = std::isfinite(oblique) ? oblique : 0.0;
  return true;
}

Adesk::Boolean AcGiGeometry::draw(AcGiDrawable* d) {
  if (!d) return false;
  // The nested drawable draws into its own world draw over the same sink and current transform,
  // and inherits the owner's block colour and layers so its layer 0 and colour 0 resolve the same
  // way.
  AcGiWorldDraw wd(m_sink, current());
  wd.setBlockTraits(m_owner.blockColor(), m_owner.blockLayer(), m_owner.blockColorLayer());
  d->worldDraw(&wd);
  return false;
}

Adesk::Boolean AcGiGeometry::pushModelTransform(const AcGeMatrix3d& xform) {
  // current() * xform maps a point by xform first, so the pushed transform applies inside the ones
  // already on the stack.
  m_stack.push_back(current() * xform);
  return false;
}

Adesk::Boolean AcGiGeometry::popModelTransform() {
  if (!m_stack.empty()) m_stack.pop_back();
  return false;
}
