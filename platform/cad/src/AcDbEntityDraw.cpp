// How entities draw themselves into a draw context (worldDraw): one function per kind over the
// entity's geometry, each with the entity's colour and layer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbEntities.h"
#include "cad/AcGi.h"

namespace {
// The block definitions being drawn, innermost last: a definition that holds a reference to
// itself is drawn once.
thread_local std::vector<const AcDbStub*> t_blocksDrawn;

// Angle 0 of a circle in the plane of `normal` (the arbitrary-axis rule of drawings).
AcGeVector3d planeXAxis(const AcGeVector3d& normal) {
  // With the normal (0,0,1), the Y cross n branch is taken and gives world +X, so angle 0 then
  // lies along world X.
  AcGeVector3d n = normal.normal();
  AcGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? AcGeVector3d::kYAxis.crossProduct(n)
                                                                             : AcGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

AcGeVector3d atAngle(const AcGeVector3d& normal, double angle) {
  AcGeVector3d x = planeXAxis(normal);
  // The plane's Y axis is normal × X, so angles run counter-clockwise seen from the normal. For
  // normal +Z and angle π/2 the result is world +Y.
  AcGeVector3d y = normal.normal().crossProduct(x);
  return x * std::cos(angle) + y * std::sin(angle);
}

// Draws an entity through the pieces its explode returns. This function owns and deletes each
// piece after copying the source's shared properties onto it and drawing it. A failed explode
// draws nothing.
void drawPieces(const AcDbEntity* ent, AcGiWorldDraw* wd) {
  AcDbVoidPtrArray pieces;
  if (ent->explode(pieces) != Acad::eOk) return;
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<AcDbEntity*>(pieces[i]);
    piece->setPropertiesFrom(ent, false);
    wd->geometry().draw(piece);
    delete piece;
  }
}

void drawLine(const AcDbLine* l, AcGiWorldDraw* wd) {
  AcGePoint3d pts[2] = {l->startPoint(), l->endPoint()};
  wd->geometry().polyline(2, pts);
}

void drawArc(const AcDbArc* a, AcGiWorldDraw* wd) {
  // Brings the sweep into (0, 2π]. Start 350° and end 10° give −340°, and adding 360° gives 20°;
  // equal angles give a full circle.
  double sweep = a->endAngle() - a->startAngle();
  while (sweep <= 0) sweep += 2 * M_PI;
  wd->geometry().circularArc(a->center(), a->radius(), a->normal(), atAngle(a->normal(), a->startAngle()), sweep);
}

void drawPolyline(const AcDbPolyline* pl, AcGiWorldDraw* wd) {
  const unsigned n = pl->numVerts();
  // Any non-zero bulge means arcs, which a point polyline cannot show, so the whole polyline is
  // drawn through explode instead.
  bool bulged = false;
  for (unsigned i = 0; i < n; ++i) {
    double b = 0;
    pl->getBulgeAt(i, b);
    if (b != 0) bulged = true;
  }
  if (bulged) {
    drawPieces(pl, wd);
    return;
  }
  std::vector<AcGePoint3d> pts;
  for (unsigned i = 0; i < n; ++i) {
    AcGePoint3d p;
    pl->getPointAt(i, p);
    pts.push_back(p);
  }
  // Closing repeats the first point. With two or fewer vertices nothing is added, so no degenerate
  // back-and-forth segment is drawn.
  if (pl->isClosed() && n > 2) pts.push_back(pts.front());
  wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
}

void drawText(const AcDbText* t, AcGiWorldDraw* wd) {
  wd->geometry().text(t->position(), t->normal(), atAngle(t->normal(), t->rotation()), t->height(), 0, 0,
                      t->textStringConst());
}

void drawMText(const AcDbMText* t, AcGiWorldDraw* wd) {
  // MText is always drawn in the world XY plane, with its rotation measured from world X.
  wd->geometry().text(t->location(), AcGeVector3d::kZAxis, atAngle(AcGeVector3d::kZAxis, t->rotation()),
                      t->textHeight(), 0, 0, t->contentsConst());
}

void drawReference(const AcDbBlockReference* ref, AcGiWorldDraw* wd) {
  AcDbObjectId block = ref->blockTableRecord();
  // An erased block or a non-block target skips the contents, but the reference's attributes below
  // are still drawn.
  auto* btr = block.isValid() && !block.isErased() ? AcDbBlockTableRecord::cast(block.stub()->object) : nullptr;
  if (btr && std::find(t_blocksDrawn.begin(), t_blocksDrawn.end(), block.stub()) == t_blocksDrawn.end()) {
    t_blocksDrawn.push_back(block.stub());
    // By-block colours inside stand for the reference's own (itself perhaps by block).
    const Adesk::UInt16 oldColor = wd->blockColor();
    const AcDbObjectId oldLayer = wd->blockLayer();
    wd->setBlockTraits(ref->colorIndex() == 0 ? oldColor : ref->colorIndex(), ref->layerId());
    // The push here and the pop below must stay paired with the stack push and pop, or later
    // entities would draw with the wrong transform or be wrongly treated as recursive.
    wd->geometry().pushModelTransform(ref->blockTransform());
    for (const auto& id : btr->entityIds()) {
      if (!id.isValid() || id.isErased()) continue;
      auto* ent = AcDbEntity::cast(id.stub()->object);
      // Attribute definitions show as the references' attributes, not themselves.
      if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
      wd->geometry().draw(ent);
    }
    wd->geometry().popModelTransform();
    // Restores the outer colour and layer after the transform is popped, so a nested reference
    // leaves the traits as its parent set them.
    wd->setBlockTraits(oldColor, oldLayer);
    t_blocksDrawn.pop_back();
  }
  // Attributes belong to the reference itself, so they are drawn outside the block's model
  // transform and traits; invisible ones are skipped.
  for (const auto& id : ref->attributeIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* att = AcDbAttribute::cast(id.stub()->object);
    if (att && !att->isInvisible()) wd->geometry().draw(att);
  }
}

// Fallback for kinds with no drawing rule: a rectangle in the XY plane at the minimum z. Nothing
// is drawn when the extents fail, which includes any kind using the base getGeomExtents.
void drawExtentsBox(const AcDbEntity* ent, AcGiWorldDraw* wd) {
  AcDbExtents e;
  if (ent->getGeomExtents(e) != Acad::eOk) return;
  const AcGePoint3d a = e.minPoint(), b = e.maxPoint();
  AcGePoint3d pts[5] = {a, AcGePoint3d(b.x, a.y, a.z), AcGePoint3d(b.x, b.y, a.z), AcGePoint3d(a.x, b.y, a.z), a};
  wd->geometry().polyline(5, pts);
}
}  // namespace

// Returns false only for a null context; an invisible entity returns true without drawing. The
// traits are set before any geometry, and the casts are tried in order, so a kind matching several
// rules gets the first.
Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw* wd) {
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
  } else if (auto* pl = AcDbPolyline::cast(this)) {
    drawPolyline(pl, wd);
  } else if (AcDb2dPolyline::cast(this) || AcDb3dPolyline::cast(this)) {
    drawPieces(this, wd);
  } else if (auto* t = AcDbText::cast(this)) {
    drawText(t, wd);
  } else if (auto* mt = AcDbMText::cast(this)) {
    drawMText(mt, wd);
  } else if (auto* ref = AcDbBlockReference::cast(this)) {
    drawReference(ref, wd);
  } else {
    drawExtentsBox(this, wd);
  }
  return true;
}
