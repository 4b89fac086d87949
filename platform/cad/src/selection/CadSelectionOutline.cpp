/*
 * Turns an entity into the strokes selection sees on screen: line segments and circular arcs in
 * display x and y, plus filled boxes for texts. shape checks that the entity is shown, then add
 * hands it to its kind's addSelectionOutline, which calls back into the helpers here (segments,
 * ellipses, curve pieces, boxes, hatch loops, block and dimension contents). Block contents
 * recurse through add with depth + 1, under the reference's transform and inherited layer.
 * m_blocks holds the blocks being expanded on the current path, so a block that holds itself is
 * not entered again, and kMaxDepth caps the nesting.
 */
#include "selection/CadSelectionOutline.h"

#include <algorithm>
#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/CadGeometry.h"
#include "cad/AcDbStub.h"

namespace {
// Blocks nested deeper than this are not followed (a block that holds itself, through others).
constexpr int kMaxDepth = 32;

// Drops z after the display transform, since depth plays no part in selection.
AcGePoint2d flat(const AcGePoint3d& p) { return AcGePoint2d(p.x, p.y); }

// A missing or erased layer, or a stub whose object is not a layer record, counts as shown;
// otherwise the layer must be neither off nor frozen.
bool layerShown(AcDbObjectId layer) {
  if (!layer.isValid() || layer.isErased()) return true;
  auto* l = AcDbLayerTableRecord::cast(layer.stub()->object);
  return !l || (!l->isOff() && !l->isFrozen());
}

// Null for an invalid or erased id, a stub with no object, or an object that is not an entity.
AcDbEntity* entityOf(const AcDbObjectId& id) {
  if (!id.isValid() || id.isErased() || !id.stub()->object) return nullptr;
  return AcDbEntity::cast(id.stub()->object);
}

// Only the x and y axes of the plane frame that planeToWorld builds for the normal are kept; its
// origin and z are discarded.
void planeAxes(const AcGeVector3d& normal, AcGeVector3d& ax, AcGeVector3d& ay) {
  AcGePoint3d o;
  AcGeVector3d z;
  AcGeMatrix3d::planeToWorld(normal).getCoordSystem(o, ax, ay, z);
}

}  // namespace

double CadSelectionOutline::anticlockwiseSweep(double from, double to) {
  double s = to - from;
  while (s < 0) s += 2 * M_PI;
  while (s > 2 * M_PI + 1e-12) s -= 2 * M_PI;
  return s;
}

AcGePoint2d CadSelectionStroke::pointAt(double t) const {
  // A segment is interpolated linearly, so t = 0.5 is its midpoint.
  if (!arc) return AcGePoint2d(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
  // The signed sweep makes a negative sweep run clockwise.
  double a = startAngle + sweep * t;
  return AcGePoint2d(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
}

// The chord tolerance is 1/16 pixel, e.g. pixel 0.5 gives 0.03125; a non-positive or non-finite
// pixel falls back to 1e-3 display units.
CadSelectionOutline::CadSelectionOutline(const AcGeMatrix3d& worldToDisplay, double pixel)
    : m_toDisplay(worldToDisplay), m_tolerance(pixel > 0 && std::isfinite(pixel) ? pixel / 16 : 1e-3) {}

bool CadSelectionOutline::isLayerShown(AcDbObjectId layer) { return layerShown(layer); }

bool CadSelectionOutline::isShown(const AcDbEntity* e) {
  // A null entity is not shown.
  return e && e->visibility() == AcDb::kVisible && layerShown(e->layerId());
}

CadSelectionShape CadSelectionOutline::shape(const AcDbEntity* e) const {
  CadSelectionShape out;
  // The top level starts from the view transform, with no inherited layer and depth 0; a hidden
  // entity leaves the shape empty.
  if (isShown(e)) add(e, m_toDisplay, AcDbObjectId(), 0, out);
  return out;
}

void CadSelectionOutline::addSegment(const AcGeMatrix3d& m, const AcGePoint3d& a, const AcGePoint3d& b,
                                     CadSelectionShape& out) const {
  CadSelectionStroke s;
  s.start = flat(m * a);
  s.end = flat(m * b);
  out.strokes.push_back(s);
}

void CadSelectionOutline::addEllipse(const AcGeMatrix3d& m, const AcGePoint3d& center, const AcGeVector3d& u,
                                     const AcGeVector3d& v, double p0, double sweep, CadSelectionShape& out) const {
  AcGePoint3d c = m * center;
  AcGeVector3d du = m * u, dv = m * v;
  // lu and lv are the display lengths of the two semi-axes; dot and cross tell whether they are
  // perpendicular on screen and which way v turns from u.
  double lu = std::hypot(du.x, du.y), lv = std::hypot(dv.x, dv.y);
  double dot = du.x * dv.x + du.y * dv.y, cross = du.x * dv.y - du.y * dv.x;
  double big = std::max(lu, lv);
  // The arc counts as circular when the lengths match and the dot is near zero, both relative to
  // the larger length; e.g. u (2,0), v (0,-2) gives lu = lv = 2, dot 0, cross -4, so turn is -1.
  // If both axes are zero length, big is 0 and the arc goes to chords instead.
  if (big > 0 && std::fabs(lu - lv) <= 1e-9 * big && std::fabs(dot) <= 1e-9 * big * big) {
    // Seen as a circular arc: v a quarter turn from u, one way or the other.
    double turn = cross >= 0 ? 1 : -1;
    CadSelectionStroke s;
    s.arc = true;
    s.center = flat(c);
    s.radius = lu;
    // p0 is added in the direction v lies, so with turn -1 the parameter runs clockwise on screen.
    s.startAngle = std::atan2(du.y, du.x) + turn * p0;
    s.sweep = turn * sweep;
    // The ends come from pointAt, so they lie exactly on the arc stroke.
    s.start = s.pointAt(0);
    s.end = s.pointAt(1);
    out.strokes.push_back(s);
    return;
  }
  // Any other ellipse is sampled in display space, and addChords splits it until each chord is
  // within m_tolerance.
  addChords(
      [&](double p) {
        return AcGePoint2d(c.x + du.x * std::cos(p) + dv.x * std::sin(p),
                           c.y + du.y * std::cos(p) + dv.y * std::sin(p));
      },
      p0, p0 + sweep, out);
}

void CadSelectionOutline::addPieces(const AcGeMatrix3d& m, const std::vector<AcDbCurve::Piece>& pieces,
                                    CadSelectionShape& out) const {
  for (const auto& p : pieces) {
    if (!p.arc) {
      addSegment(m, p.start, p.end, out);
      continue;
    }
    AcGeVector3d ax, ay;
    // An arc piece is a circle in its normal's plane: the plane axes scaled by the radius, swept
    // anticlockwise from startAngle to endAngle.
    planeAxes(p.normal, ax, ay);
    addEllipse(m, p.center, ax * p.radius, ay * p.radius, p.startAngle, anticlockwiseSweep(p.startAngle, p.endAngle),
               out);
  }
}

void CadSelectionOutline::addBox(const AcDbEntity* e, const AcGePoint3d& origin, const AcGeVector3d& normal,
                                 double rotation, const AcGeMatrix3d& m, CadSelectionShape& out) const {
  // The box in the text's own frame (its base point, its direction, its plane), where its extents
  // are the box itself; then its corners back where the text is.
  AcGeVector3d ax, ay;
  planeAxes(normal, ax, ay);
  // The text direction is rotation radians from the plane's x axis toward its y axis.
  AcGeVector3d x = ax * std::cos(rotation) + ay * std::sin(rotation);
  AcGeVector3d n = normal.normal();
  AcGeMatrix3d frame;
  // frame maps text-local coordinates to world: its origin is the base point, x runs along the
  // text, y is normal × x, and z is the normal.
  frame.setCoordSystem(origin, x, n.crossProduct(x), n);
  AcDbEntity* local = nullptr;
  AcDbExtents box;
  // The copy is moved into the text's frame so its extents are the tight box. If no copy can be
  // made, the world extents box is drawn instead, unfilled; the copy made here is deleted once
  // measured.
  if (e->getTransformedCopy(frame.inverse(), local) != Acad::eOk || !local) return addExtents(e, m, out);
  Acad::ErrorStatus es = local->getGeomExtents(box);
  delete local;
  // Failed or invalid extents of the copy draw nothing, unlike the failed copy above.
  if (es != Acad::eOk || !box.isValid()) return;
  AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  AcGeMatrix3d toDisplay = m * frame;
  // The corners sit at z 0 of the frame, in the text's plane through its base point; the box's z
  // range is dropped.
  AcGePoint3d corners[4] = {AcGePoint3d(lo.x, lo.y, 0), AcGePoint3d(hi.x, lo.y, 0), AcGePoint3d(hi.x, hi.y, 0),
                            AcGePoint3d(lo.x, hi.y, 0)};
  std::vector<AcGePoint2d> filled;
  for (int i = 0; i < 4; ++i) {
    addSegment(toDisplay, corners[i], corners[(i + 1) % 4], out);
    // Each side's start is one corner in display coordinates, so filled gets the four corners in
    // order.
    filled.push_back(out.strokes.back().start);
  }
  out.filled.push_back(filled);
}

// The box is the entity's world extents, axis-aligned at its lowest z, drawn through m and not
// filled.
void CadSelectionOutline::addExtents(const AcDbEntity* e, const AcGeMatrix3d& m, CadSelectionShape& out) const {
  AcDbExtents box;
  if (e->getGeomExtents(box) != Acad::eOk || !box.isValid()) return;
  AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  AcGePoint3d corners[4] = {AcGePoint3d(lo.x, lo.y, lo.z), AcGePoint3d(hi.x, lo.y, lo.z), AcGePoint3d(hi.x, hi.y, lo.z),
                            AcGePoint3d(lo.x, hi.y, lo.z)};
  for (int i = 0; i < 4; ++i) addSegment(m, corners[i], corners[(i + 1) % 4], out);
}

void CadSelectionOutline::add(const AcDbEntity* e, const AcGeMatrix3d& m, AcDbObjectId inherited, int depth,
                              CadSelectionShape& out) const {
  // Anything nested more than kMaxDepth levels is dropped without notice.
  if (depth > kMaxDepth) return;
  e->addSelectionOutline(*this, m, inherited, depth, out);
}

void CadSelectionOutline::addReference(const AcDbBlockReference* ref, const AcGeMatrix3d& m, AcDbObjectId inherited,
                                       int depth, CadSelectionShape& out) const {
  // The block's entities through the reference; those on layer "0" take the reference's layer.
  AcDbObjectId layer = inherited.isValid() ? inherited : ref->layerId();
  // Without a database, zero stays null, and then only entities with no valid layer count as on
  // layer "0".
  AcDbDatabase* db = ref->database();
  AcDbObjectId zero = db ? db->layerZero() : AcDbObjectId();
  // btr is null for an invalid or erased block id, or an object that is not a block table record.
  auto* btr = ref->blockTableRecord().isValid() && !ref->blockTableRecord().isErased()
                  ? AcDbBlockTableRecord::cast(ref->blockTableRecord().stub()->object)
                  : nullptr;
  // A block that holds itself, directly or through others, is drawn once.
  AcDbObjectId blockId = ref->blockTableRecord();
  // m_blocks is mutable so the const drawing calls can track the blocks being expanded.
  bool inProgress = std::find(m_blocks.begin(), m_blocks.end(), blockId) != m_blocks.end();
  if (btr && !inProgress) {
    m_blocks.push_back(blockId);
    // Leave pops the block on every exit from this scope. A second reference to the same block
    // elsewhere is therefore drawn again; only re-entry along the current path is stopped.
    struct Leave {
      std::vector<AcDbObjectId>& blocks;
      ~Leave() { blocks.pop_back(); }
    } leave{m_blocks};
    // inner maps block coordinates through the reference's transform to display.
    AcGeMatrix3d inner = m * ref->blockTransform();
    for (const auto& id : btr->entityIds()) {
      AcDbEntity* sub = entityOf(id);
      // Attribute definitions of the block are skipped; the reference's own attributes are drawn
      // below.
      if (!sub || AcDbAttributeDefinition::cast(sub) || sub->visibility() != AcDb::kVisible) continue;
      bool onZero = sub->layerId() == zero || !sub->layerId().isValid();
      // The layer is tested here because a layer "0" entity must use the inherited layer, which
      // isShown would not know.
      if (!layerShown(onZero ? layer : sub->layerId())) continue;
      add(sub, inner, onZero ? layer : AcDbObjectId(), depth + 1, out);
    }
  }
  // Attributes are drawn even when the block is missing or already in progress, through m rather
  // than inner.
  for (const auto& id : ref->attributeIds()) {
    auto* att = AcDbAttribute::cast(entityOf(id));
    // An attribute's own layer decides here, not the inherited one.
    if (att && !att->isInvisible() && isShown(att)) addBox(att, att->position(), att->normal(), att->rotation(), m, out);
  }
}

void CadSelectionOutline::addDimension(const AcDbDimension* dim, const AcGeMatrix3d& m, AcDbObjectId inherited,
                                       int depth, CadSelectionShape& out) const {
  // Unlike references, the dimension block's entities go through m unchanged, and m_blocks is not
  // consulted; only the depth limit applies.
  AcDbObjectId bid = dim->dimBlockId();
  auto* btr = bid.isValid() && !bid.isErased() ? AcDbBlockTableRecord::cast(bid.stub()->object) : nullptr;
  // The stroke count before the block lets the fallback tell whether the block drew anything.
  size_t before = out.strokes.size();
  if (btr) {
    AcDbObjectId layer = inherited.isValid() ? inherited : dim->layerId();
    AcDbDatabase* db = dim->database();
    AcDbObjectId zero = db ? db->layerZero() : AcDbObjectId();
    for (const auto& id : btr->entityIds()) {
      AcDbEntity* sub = entityOf(id);
      if (!sub || sub->visibility() != AcDb::kVisible) continue;
      bool onZero = sub->layerId() == zero || !sub->layerId().isValid();
      if (!layerShown(onZero ? layer : sub->layerId())) continue;
      add(sub, m, onZero ? layer : AcDbObjectId(), depth + 1, out);
    }
  }
  // The extents box is drawn whether the block is missing or every entity in it was hidden.
  if (out.strokes.size() == before) addExtents(dim, m, out);
}

void CadSelectionOutline::addLoops(const AcGeMatrix3d& m, const std::vector<AcDbHatch::Loop>& loops, double elevation,
                                   const AcGeVector3d& normal, CadSelectionShape& out) const {
  // plane maps the loop's plane coordinates (x, y, elevation) to display.
  AcGeMatrix3d plane = m * AcGeMatrix3d::planeToWorld(normal);
  auto at = [&](const AcGePoint2d& p) { return AcGePoint3d(p.x, p.y, elevation); };
  for (const auto& l : loops) {
    // A loop without edges is a polyline: its bulged vertices become world pieces, closed unless
    // the loop is open, drawn through m rather than plane.
    if (l.edges.empty()) {
      std::vector<AcDbCurve::Piece> pieces;
      CadGeometry::bulgePieces(AcDbEntityHelpers::loopVertices(l), !l.open, elevation, normal, pieces);
      addPieces(m, pieces, out);
    }
    // A loop of edges also keeps a polyline form of them; the edges themselves are what is drawn.
    for (const auto& edge : l.edges) {
      switch (edge.type) {
        case AcDbHatch::kLine:
          addSegment(plane, at(edge.start), at(edge.end), out);
          break;
        case AcDbHatch::kCirArc:
        case AcDbHatch::kEllArc: {
          // A circular edge has both axes the radius long, along the plane's x and y.
          AcGeVector3d u(edge.radius, 0, 0), v(0, edge.radius, 0);
          if (edge.type == AcDbHatch::kEllArc) {
            u = AcGeVector3d(edge.majorAxis.x, edge.majorAxis.y, 0);
            // v is the major axis turned a quarter turn and scaled; e.g. major (4,0) with ratio
            // 0.5 gives v (0,2).
            v = AcGeVector3d(-edge.majorAxis.y, edge.majorAxis.x, 0) * edge.minorRatio;
          }
          // A clockwise edge keeps its angles as measured the other way round.
          if (!edge.ccw) v = -v;
          double sweep = anticlockwiseSweep(edge.startAngle, edge.endAngle);
          // Equal start and end angles mean a full closed edge here, not an empty one.
          if (sweep == 0) sweep = 2 * M_PI;
          addEllipse(plane, at(edge.center), u, v, edge.startAngle, sweep, out);
          break;
        }
        case AcDbHatch::kSpline: {
          // The curve of its control points, else the line through its fit points.
          AcGePoint3dArray ctrl;
          for (int i = 0; i < edge.controlPoints.length(); ++i) ctrl.append(at(edge.controlPoints[i]));
          AcDbSpline sp;
          // The NURBS data is used only when its counts agree, e.g. degree 3 with 5 control points
          // needs 9 knots.
          bool made = ctrl.length() > edge.degree && edge.knots.length() == ctrl.length() + edge.degree + 1 &&
                      sp.setNurbsData(edge.degree, edge.rational, false, edge.periodic, ctrl, edge.knots,
                                      edge.weights) == Acad::eOk;
          double t0 = 0, t1 = 0;
          AcGePoint3d probe;
          // The start point is probed so that sampling only begins when the spline evaluates at
          // all.
          if (made && sp.getStartParam(t0) == Acad::eOk && sp.getEndParam(t1) == Acad::eOk &&
              sp.getPointAtParam(t0, probe) == Acad::eOk) {
            addChords(
                [&](double t) {
                  AcGePoint3d p;
                  // A failed evaluation is retried at the parameter clamped to the spline's range.
                  if (sp.getPointAtParam(t, p) != Acad::eOk) sp.getPointAtParam(std::clamp(t, t0, t1), p);
                  return flat(plane * p);
                },
                t0, t1, out);
          } else {
            // The fallback uses the fit points when there are at least two, else the control
            // polygon; fewer than two points draw nothing.
            const AcGePoint2dArray& pts = edge.fitPoints.length() > 1 ? edge.fitPoints : edge.controlPoints;
            for (int i = 0; i + 1 < pts.length(); ++i) addSegment(plane, at(pts[i]), at(pts[i + 1]), out);
          }
          break;
        }
      }
    }
  }
}
