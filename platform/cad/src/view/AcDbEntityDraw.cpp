// How entities draw themselves into a draw context: worldDraw sets the entity's colour and layer and
// hands over to its kind's subWorldDraw. What the kinds draw with is here: block references and
// dimensions (the entities of their blocks), the extents box, lines running far off; polylines,
// hatches and solids in AcDbEntityDrawAreas.cpp, texts in AcDbEntityDrawText.cpp.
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

void drawInfinite(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, AcGiWorldDraw* wd) {
  if (dir.isZeroLength()) return;
  const AcGeVector3d d = dir.normal() * kFarAway;
  AcGePoint3d pts[2] = {bothWays ? base - d : base, base + d};
  wd->geometry().polyline(2, pts);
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
}  // namespace EntityDraw

Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw* wd) {
  if (!wd) return false;
  if (visibility() == AcDb::kInvisible) return true;
  wd->subEntityTraits().setColor(colorIndex());
  wd->subEntityTraits().setLayer(layerId());
  subWorldDraw(wd);
  return true;
}

