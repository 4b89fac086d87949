#pragma once
// The box of what the drawing view draws of an entity. An entity's own extents take a text as wide
// as its character count suggests; the view draws the glyphs the host's text metrics measure,
// which may reach past that box (wide letters, Chinese characters standing above the text height
// and below the base line) or stop short of it. So the texts an entity draws are measured as drawn.
//
// One instance measures many entities (a whole drawing's extents): a drawing repeats few texts
// many times over (labels, numbers of doors and windows), so each text's glyph box is measured
// once per instance.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "CadEntityBoxes.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadTransientGraphics.h"

class AcDbEntity;
class AcDbExtents;
struct AcDbStub;

class CadDrawnExtents {
 public:
  // The entity's box in world coordinates; false when it draws nothing that has one.
  bool measure(AcDbEntity* entity, AcDbExtents& box);
  // The same for one entity.
  static bool of(AcDbEntity* entity, AcDbExtents& box) { return CadDrawnExtents().measure(entity, box); }

 private:
  // Whether drawing the entity may give a text. A block reference that carries no attributes and
  // whose block holds only kinds that draw lines and arcs gives none: it need not be drawn.
  bool mayDrawText(const AcDbEntity* entity);
  bool blockMayDrawText(const AcDbStub* block, int depth);
  void addTextBox(const CadTransientGraphics::Primitive& p, AcDbExtents& box);
  // The glyph box of one text as drawn: measured by the text metrics, or as measured before.
  const CadTextMetrics::Box& textBox(const std::wstring& text, double height, const CadTextMetrics::Shape& shape);

  using Key = std::tuple<std::wstring, double, double, double>;  // text, height, width factor, oblique
  std::map<Key, CadTextMetrics::Box> m_texts;
  // Whether each block met may draw a text (the drawing does not change while one instance measures).
  std::unordered_map<const AcDbStub*, bool> m_blockTexts;
  // The entities' own extents, from the boxes kept between selections (and kept for them).
  CadEntityBoxes::Pass m_boxes;
};
