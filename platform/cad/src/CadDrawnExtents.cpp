#include "CadDrawnExtents.h"

#include <cmath>

#include "cad/AcDbCurve.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbMText.h"
#include "cad/AcDbText.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadTransientGraphics.h"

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
