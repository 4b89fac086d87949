#include "CadDrawnExtents.h"

#include <cmath>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbCurve.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbMText.h"
#include "cad/AcDbText.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadTransientGraphics.h"

namespace {
// Blocks nested deeper than this are taken as drawing texts (a block that holds itself too).
constexpr int kMaxDepth = 32;

// Kinds whose own drawing is lines, arcs and areas, never a text. The class itself, not one
// derived from it, which may draw itself otherwise.
bool drawsNoText(const AcDbEntity* e) {
  const AcRxClass* c = e->isA();
  return c == AcDbLine::desc() || c == AcDbPolyline::desc() || c == AcDbArc::desc() || c == AcDbCircle::desc() ||
         c == AcDbEllipse::desc() || c == AcDbPoint::desc() || c == AcDb2dPolyline::desc() || c == AcDbSolid::desc();
}
}  // namespace

bool CadDrawnExtents::blockMayDrawText(const AcDbStub* block, int depth) {
  if (!block || depth > kMaxDepth) return true;
  auto found = m_blockTexts.find(block);
  if (found != m_blockTexts.end()) return found->second;
  // Met again while it is being looked through: taken as drawing texts.
  m_blockTexts[block] = true;
  bool texts = false;
  auto* btr = block->object && !block->erased ? AcDbBlockTableRecord::cast(block->object) : nullptr;
  if (btr) {
    for (const AcDbObjectId& id : btr->entityIds()) {
      const AcDbStub* s = id.stub();
      if (!s || s->erased || !s->object) continue;
      auto* ent = AcDbEntity::cast(s->object);
      if (!ent || AcDbAttributeDefinition::cast(ent) || drawsNoText(ent)) continue;
      auto* ref = ent->isA() == AcDbBlockReference::desc() ? static_cast<const AcDbBlockReference*>(ent) : nullptr;
      if (!ref || !ref->attributeIds().empty() || blockMayDrawText(ref->blockTableRecord().stub(), depth + 1)) {
        texts = true;
        break;
      }
    }
  }
  m_blockTexts[block] = texts;
  return texts;
}

bool CadDrawnExtents::mayDrawText(const AcDbEntity* entity) {
  if (entity->isA() != AcDbBlockReference::desc()) return true;
  auto* ref = static_cast<const AcDbBlockReference*>(entity);
  return !ref->attributeIds().empty() || blockMayDrawText(ref->blockTableRecord().stub(), 0);
}

const CadTextMetrics::Box& CadDrawnExtents::textBox(const std::wstring& text, double height,
                                                    const CadTextMetrics::Shape& shape) {
  // (values the metrics take as their defaults are keyed as those, so no key is a NaN)
  const double wf = shape.widthFactor > 0 && std::isfinite(shape.widthFactor) ? shape.widthFactor : 1.0;
  const double oblique = std::isfinite(shape.oblique) ? shape.oblique : 0.0;
  auto [it, added] = m_texts.try_emplace(Key(text, height, wf, oblique));
  if (added) it->second = CadTextMetrics::measure(text, height, shape);
  return it->second;
}

// The glyphs of one drawn line of text: its measured box laid along its base line.
void CadDrawnExtents::addTextBox(const CadTransientGraphics::Primitive& p, AcDbExtents& box) {
  if (p.text.empty() || !(p.height > 0) || !std::isfinite(p.height)) return;
  CadTextMetrics::Shape shape;
  shape.widthFactor = p.widthFactor;
  shape.oblique = p.oblique;
  const CadTextMetrics::Box& b = textBox(p.text, p.height, shape);
  // (a mirrored text is drawn with its normal or direction turned round: the same frame holds)
  const AcGeVector3d dir = p.direction, up = p.normal.crossProduct(p.direction);
  for (int i = 0; i < 4; ++i)
    box.addPoint(p.center + dir * ((i & 1) ? b.maxX : b.minX) + up * ((i & 2) ? b.maxY : b.minY));
}

bool CadDrawnExtents::measure(AcDbEntity* entity, AcDbExtents& box) {
  box = AcDbExtents();
  if (!entity) return false;
  AcDbExtents own;
  const bool hasOwn = CadEntityBoxes::shared().extents(m_boxes, entity->stub(), entity, own);
  // a curve draws no text
  if (AcDbCurve::cast(entity)) {
    if (hasOwn) box = own;
    return hasOwn;
  }
  if (!mayDrawText(entity)) {
    if (hasOwn) box = own;
    return box.isValid();
  }
  CadTransientGraphics drawn;
  AcGiWorldDraw draw(drawn);
  draw.geometry().draw(entity);
  AcDbExtents texts;
  for (const auto& p : drawn.primitives())
    if (p.kind == CadTransientGraphics::Primitive::kText) addTextBox(p, texts);
  // A text is what its glyphs cover; an entity that draws texts among other things (a block
  // reference, a dimension) covers both.
  const bool onlyText = AcDbText::cast(entity) || AcDbMText::cast(entity);
  if (texts.isValid() && onlyText) {
    box = texts;
  } else {
    if (hasOwn) box = own;
    if (texts.isValid()) box.addExt(texts);
  }
  return box.isValid();
}
