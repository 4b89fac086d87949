#include "entities/CadDrawnExtents.h"

#include <cmath>
#include <functional>

#include "view/AcDbEntityDraw.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbCurve.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbMText.h"
#include "cad/AcDbText.h"
#include "cad/AcGiGeometry.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadTransientGraphics.h"
#include "cad/AcDbStub.h"

namespace {
// Blocks nested deeper than this are taken as drawing texts (a block that holds itself too).
constexpr int kMaxDepth = 32;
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
      if (!ent || AcDbAttributeDefinition::cast(ent) || ent->drawnBox() == AcDbEntity::DrawnBox::kOwnExtents) continue;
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

template <class Text>
size_t CadDrawnExtents::KeyHash::operator()(const TextKey<Text>& k) const {
  // (0 and -0 are one key: hashed as 0)
  auto number = [](double x) { return std::hash<double>()(x == 0 ? 0.0 : x); };
  size_t h = std::hash<std::wstring_view>()(std::wstring_view(k.text));
  for (double x : {k.height, k.widthFactor, k.oblique}) h = h * 1000003 ^ number(x);
  return h;
}

const CadTextMetrics::Box& CadDrawnExtents::textBox(std::wstring_view text, double height,
                                                    const CadTextMetrics::Shape& shape) {
  // (values the metrics take as their defaults are keyed as those, so no key is a NaN)
  const double wf = shape.widthFactor > 0 && std::isfinite(shape.widthFactor) ? shape.widthFactor : 1.0;
  const double oblique = std::isfinite(shape.oblique) ? shape.oblique : 0.0;
  // Looked up by the characters where they are; copied only for a text met the first time.
  auto found = m_texts.find(TextKey<std::wstring_view>{text, height, wf, oblique});
  if (found != m_texts.end()) return found->second;
  std::wstring copy(text);
  const CadTextMetrics::Box measured = CadTextMetrics::measure(copy, height, shape);
  return m_texts.emplace(TextKey<std::wstring>{std::move(copy), height, wf, oblique}, measured).first->second;
}

// The glyphs of one drawn line of text: its measured box laid along its base line.
void CadDrawnExtents::addTextBox(const CadTransientGraphics::Primitive& p, std::wstring_view text, AcDbExtents& box) {
  if (text.empty() || !(p.height > 0) || !std::isfinite(p.height)) return;
  CadTextMetrics::Shape shape;
  shape.widthFactor = p.widthFactor;
  shape.oblique = p.oblique;
  const CadTextMetrics::Box& b = textBox(text, p.height, shape);
  // (a mirrored text is drawn with its normal or direction turned round: the same frame holds)
  const AcGeVector3d dir = p.direction, up = p.normal.crossProduct(p.direction);
  for (int i = 0; i < 4; ++i)
    box.addPoint(p.center + dir * ((i & 1) ? b.maxX : b.minX) + up * ((i & 2) ? b.maxY : b.minY));
}

void CadDrawnExtents::addPlainTextBox(const AcDbText& text, AcDbExtents& box) {
  // What drawing it would record: the text's line handed to a draw context that moves nothing.
  EntityDraw::TextLine line;
  if (!EntityDraw::textLine(&text, line)) return;
  CadTransientGraphics::Primitive p;
  if (!AcGiGeometry::placeText(AcGeMatrix3d(), line.origin, line.normal, line.direction, line.height,
                               line.widthFactor, line.oblique, p))
    return;
  addTextBox(p, text.textStringConst(), box);
}

bool CadDrawnExtents::measuresByReading(const AcDbEntity* entity) {
  return AcDbCurve::cast(entity) || entity->isA() == AcDbText::desc() || !mayDrawText(entity);
}

bool CadDrawnExtents::measure(AcDbEntity* entity, AcDbExtents& box, size_t at) {
  box = AcDbExtents();
  if (!entity) return false;
  AcDbExtents own;
  const bool hasOwn = m_batch ? m_batch->extents(at, entity->stub(), entity, own, *m_ledger)
                              : CadEntityBoxes::shared().extents(m_boxes, entity->stub(), entity, own);
  // a curve draws no text
  if (AcDbCurve::cast(entity)) {
    if (hasOwn) box = own;
    return hasOwn;
  }
  if (!mayDrawText(entity)) {
    if (hasOwn) box = own;
    return box.isValid();
  }
  AcDbExtents texts;
  if (entity->isA() == AcDbText::desc()) {
    // A text of the plain kind, the most common by far, draws one line of glyphs.
    if (entity->visibility() != AcDb::kInvisible) addPlainTextBox(*static_cast<const AcDbText*>(entity), texts);
  } else {
    CadTransientGraphics drawn;
    AcGiWorldDraw draw(drawn);
    draw.geometry().draw(entity);
    for (const auto& p : drawn.primitives())
      if (p.kind == CadTransientGraphics::Primitive::kText) addTextBox(p, p.text, texts);
  }
  // A text is what its glyphs cover; an entity that draws texts among other things (a block
  // reference, a dimension) covers both.
  const bool onlyText = entity->drawnBox() == AcDbEntity::DrawnBox::kTexts;
  if (texts.isValid() && onlyText) {
    box = texts;
  } else {
    if (hasOwn) box = own;
    if (texts.isValid()) box.addExt(texts);
  }
  return box.isValid();
}
