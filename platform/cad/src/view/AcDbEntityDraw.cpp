// How entities draw themselves into a draw context (worldDraw): one function per kind over the
// entity's geometry, each with the entity's colour and layer. Curves are here; polylines, hatches
// and solids in AcDbEntityDrawAreas.cpp, texts in AcDbEntityDrawText.cpp.
#include "view/AcDbEntityDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcGeKnotVector.h"
#include "cad/AcGeNurbCurve3d.h"
#include "cad/AcDbStub.h"

namespace {
// The block definitions being drawn, innermost last: a definition that holds a reference to
// itself is drawn once.
thread_local std::vector<const AcDbStub*> t_blocksDrawn;

// How far an infinite line is drawn each way from its base point.
constexpr double kFarAway = 1e8;

void drawLine(const AcDbLine* l, AcGiWorldDraw* wd) {
  AcGePoint3d pts[2] = {l->startPoint(), l->endPoint()};
  wd->geometry().polyline(2, pts);
}

void drawArc(const AcDbArc* a, AcGiWorldDraw* wd) {
  double sweep = std::fmod(a->endAngle() - a->startAngle(), 2 * M_PI);
  if (!std::isfinite(sweep)) return;
  if (sweep <= 0) sweep += 2 * M_PI;
  wd->geometry().circularArc(a->center(), a->radius(), a->normal(), EntityDraw::atAngle(a->normal(), a->startAngle()),
                             sweep);
}

// An ellipse or elliptical arc by its points, from the start parameter to the end one.
void drawEllipse(const AcDbEllipse* e, AcGiWorldDraw* wd) {
  double t0 = 0, t1 = 2 * M_PI;
  e->getStartParam(t0);
  e->getEndParam(t1);
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  double sweep = std::fmod(t1 - t0, 2 * M_PI);
  if (sweep <= 1e-12) sweep += 2 * M_PI;
  const AcGeVector3d major = e->majorAxis(), minor = e->minorAxis();
  if (major.isZeroLength()) return;
  const AcGePoint3d c = e->center();
  const int steps = std::max(8, (int)std::ceil(sweep / (2 * M_PI) * 96));
  std::vector<AcGePoint3d> pts;
  pts.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    const double t = t0 + sweep * i / steps;
    pts.push_back(c + major * std::cos(t) + minor * std::sin(t));
  }
  wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
}

// A spline by points along it. A parameter the curve cannot give a point at is passed over; a curve
// that gives too few is drawn by its control (or fit) points. The number of samples is bounded,
// so a degenerate curve never holds the drawing up.
void drawSpline(const AcDbSpline* s, AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  double t0 = 0, t1 = 0;
  if (s->getStartParam(t0) == Acad::eOk && s->getEndParam(t1) == Acad::eOk && std::isfinite(t0) && std::isfinite(t1) &&
      t1 > t0) {
    const int n = std::clamp(std::max(s->numControlPoints(), s->numFitPoints()) * 16, 32, 2048);
    for (int i = 0; i <= n; ++i) {
      AcGePoint3d p;
      const double t = i == n ? t1 : t0 + (t1 - t0) * i / n;
      if (s->getPointAtParam(t, p) == Acad::eOk && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        pts.push_back(p);
    }
  }
  if (pts.size() < 2) {
    pts.clear();
    const bool fit = s->numControlPoints() < 2;
    const int n = fit ? s->numFitPoints() : s->numControlPoints();
    for (int i = 0; i < n; ++i) {
      AcGePoint3d p;
      if ((fit ? s->getFitPointAt(i, p) : s->getControlPointAt(i, p)) == Acad::eOk) pts.push_back(p);
    }
  }
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
}

void draw3dPolyline(const AcDb3dPolyline* pl, AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  for (const auto& v : pl->vertices()) pts.push_back(v.position());
  if (pl->isClosed() && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
}

void drawLeader(const AcDbLeader* l, AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i < l->numVertices(); ++i) pts.push_back(l->vertexAt(i));
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
}

void drawPoint(const AcDbPoint* p, AcGiWorldDraw* wd) {
  // A line of no length: a dot on the screen.
  AcGePoint3d pts[2] = {p->position(), p->position()};
  wd->geometry().polyline(2, pts);
}

void drawInfinite(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, AcGiWorldDraw* wd) {
  if (dir.isZeroLength()) return;
  const AcGeVector3d d = dir.normal() * kFarAway;
  AcGePoint3d pts[2] = {bothWays ? base - d : base, base + d};
  wd->geometry().polyline(2, pts);
}

// The entities of a block definition through a transform, "by block" standing for `color` and
// layer 0 for `layer`.
void drawBlockContents(const AcDbObjectId& block, const AcGeMatrix3d& xform, Adesk::UInt16 color,
                       const AcDbObjectId& layer, const AcDbObjectId& colorLayer, AcGiWorldDraw* wd) {
  auto* btr = block.isValid() && !block.isErased() ? AcDbBlockTableRecord::cast(block.stub()->object) : nullptr;
  if (!btr || std::find(t_blocksDrawn.begin(), t_blocksDrawn.end(), block.stub()) != t_blocksDrawn.end()) return;
  t_blocksDrawn.push_back(block.stub());
  const Adesk::UInt16 oldColor = wd->blockColor();
  const AcDbObjectId oldLayer = wd->blockLayer(), oldColorLayer = wd->blockColorLayer();
  wd->setBlockTraits(color, layer, colorLayer);
  wd->geometry().pushModelTransform(xform);
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    // Attribute definitions show as the references' attributes, not themselves.
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    wd->geometry().draw(ent);
  }
  wd->geometry().popModelTransform();
  wd->setBlockTraits(oldColor, oldLayer, oldColorLayer);
  t_blocksDrawn.pop_back();
}

// The layer an entity is drawn on: layer 0 inside a block reference stands for the reference's.
AcDbObjectId effectiveLayer(const AcDbEntity* ent, AcGiWorldDraw* wd) {
  AcDbObjectId layer = ent->layerId();
  if (!wd->blockLayer().isNull() && layer.database() && layer == layer.database()->layerZero()) return wd->blockLayer();
  return layer;
}

bool isFrozen(const AcDbObjectId& layer) {
  auto* rec = layer.isValid() && !layer.isErased() ? AcDbLayerTableRecord::cast(layer.stub()->object) : nullptr;
  return rec && rec->isFrozen();
}

// By-block colours inside stand for the entity's own (itself perhaps by block, then the colour of
// the reference further out); a by-layer one is taken from the layer of the reference it belongs to.
void colorForContents(const AcDbEntity* ent, const AcDbObjectId& layer, AcGiWorldDraw* wd, Adesk::UInt16& color,
                      AcDbObjectId& colorLayer) {
  if (ent->colorIndex() == 0) {
    color = wd->blockColor();
    colorLayer = wd->blockColorLayer().isNull() ? wd->blockLayer() : wd->blockColorLayer();
  } else {
    color = ent->colorIndex();
    colorLayer = layer;
  }
}

void drawReference(const AcDbBlockReference* ref, AcGiWorldDraw* wd) {
  const AcDbObjectId layer = effectiveLayer(ref, wd);
  // A reference on a frozen layer hides all it holds, whatever layers its contents are on.
  if (isFrozen(layer)) return;
  Adesk::UInt16 color;
  AcDbObjectId colorLayer;
  colorForContents(ref, layer, wd, color, colorLayer);
  drawBlockContents(ref->blockTableRecord(), ref->blockTransform(), color, layer, colorLayer, wd);
  for (const auto& id : ref->attributeIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* att = AcDbAttribute::cast(id.stub()->object);
    if (att && !att->isInvisible()) wd->geometry().draw(att);
  }
}

void drawExtentsBox(const AcDbEntity* ent, AcGiWorldDraw* wd) {
  AcDbExtents e;
  if (ent->getGeomExtents(e) != Acad::eOk) return;
  const AcGePoint3d a = e.minPoint(), b = e.maxPoint();
  AcGePoint3d pts[5] = {a, AcGePoint3d(b.x, a.y, a.z), AcGePoint3d(b.x, b.y, a.z), AcGePoint3d(a.x, b.y, a.z), a};
  wd->geometry().polyline(5, pts);
}

// A dimension is drawn by its block (lines, arrows and text in world coordinates).
void drawDimension(const AcDbDimension* dim, AcGiWorldDraw* wd) {
  const AcDbObjectId block = dim->dimBlockId();
  if (block.isNull() || !block.isValid() || block.isErased()) {
    drawExtentsBox(dim, wd);
    return;
  }
  const AcDbObjectId layer = effectiveLayer(dim, wd);
  Adesk::UInt16 color;
  AcDbObjectId colorLayer;
  colorForContents(dim, layer, wd, color, colorLayer);
  drawBlockContents(block, AcGeMatrix3d(), color, layer, colorLayer, wd);
}
}  // namespace

namespace EntityDraw {

AcGeVector3d planeXAxis(const AcGeVector3d& normal) {
  AcGeVector3d n = normal.normal();
  AcGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? AcGeVector3d::kYAxis.crossProduct(n)
                                                                             : AcGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

AcGeVector3d atAngle(const AcGeVector3d& normal, double angle) {
  AcGeVector3d x = planeXAxis(normal);
  AcGeVector3d y = normal.normal().crossProduct(x);
  return x * std::cos(angle) + y * std::sin(angle);
}

void addArcPoints(std::vector<AcGePoint2d>& out, const AcGePoint2d& center, double radius, double start, double sweep) {
  if (!std::isfinite(sweep) || !std::isfinite(start) || !std::isfinite(radius)) return;
  const int steps = std::max(2, (int)std::ceil(std::fabs(sweep) / (2 * M_PI) * 72));
  for (int i = 0; i <= steps; ++i) {
    const double t = start + sweep * i / steps;
    out.emplace_back(center.x + radius * std::cos(t), center.y + radius * std::sin(t));
  }
}

}  // namespace EntityDraw

Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw* wd) {
  using namespace EntityDraw;
  if (!wd) return false;
  if (visibility() == AcDb::kInvisible) return true;
  wd->subEntityTraits().setColor(colorIndex());
  wd->subEntityTraits().setLayer(layerId());
  if (auto* l = AcDbLine::cast(this)) {
    drawLine(l, wd);
  } else if (auto* a = AcDbArc::cast(this)) {
    drawArc(a, wd);
  } else if (auto* c = AcDbCircle::cast(this)) {
    wd->geometry().circle(c->center(), c->radius(), c->normal());
  } else if (auto* el = AcDbEllipse::cast(this)) {
    drawEllipse(el, wd);
  } else if (auto* sp = AcDbSpline::cast(this)) {
    drawSpline(sp, wd);
  } else if (auto* pl = AcDbPolyline::cast(this)) {
    drawPolyline(pl, wd);
  } else if (auto* p2 = AcDb2dPolyline::cast(this)) {
    draw2dPolyline(p2, wd);
  } else if (auto* p3 = AcDb3dPolyline::cast(this)) {
    draw3dPolyline(p3, wd);
  } else if (auto* t = AcDbText::cast(this)) {
    drawText(t, wd);
  } else if (auto* mt = AcDbMText::cast(this)) {
    drawMText(mt, wd);
  } else if (auto* ref = AcDbBlockReference::cast(this)) {
    drawReference(ref, wd);
  } else if (auto* dim = AcDbDimension::cast(this)) {
    drawDimension(dim, wd);
  } else if (auto* h = AcDbHatch::cast(this)) {
    drawHatch(h, wd);
  } else if (auto* pt = AcDbPoint::cast(this)) {
    drawPoint(pt, wd);
  } else if (auto* so = AcDbSolid::cast(this)) {
    drawSolid(so, wd);
  } else if (auto* f = AcDbFace::cast(this)) {
    drawFace(f, wd);
  } else if (auto* ld = AcDbLeader::cast(this)) {
    drawLeader(ld, wd);
  } else if (auto* r = AcDbRay::cast(this)) {
    drawInfinite(r->basePoint(), r->unitDir(), false, wd);
  } else if (auto* x = AcDbXline::cast(this)) {
    drawInfinite(x->basePoint(), x->unitDir(), true, wd);
  } else if (AcDbViewport::cast(this)) {
    // A viewport shows model space on a layout sheet; the view draws model space itself.
  } else {
    drawExtentsBox(this, wd);
  }
  return true;
}
