#pragma once
// The box of what the drawing view draws of an entity. An entity's own extents take a text as wide
// as its character count suggests; the view draws the glyphs the host's text metrics measure,
// which may reach past that box (wide letters, Chinese characters standing above the text height
// and below the base line) or stop short of it. So the texts an entity draws are measured as drawn.
//
// One instance measures many entities (a whole drawing's extents): a drawing repeats few texts
// many times over (labels, numbers of doors and windows), so each text's glyph box is measured
// once per instance.
#include <string>
#include <string_view>
#include <unordered_map>

#include "entities/CadEntityBoxes.h"
#include "cad/CadApi.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadTransientGraphics.h"
#include "cad/AcDbStub.h"

class AcDbEntity;
class AcDbExtents;
struct AcDbStub;

class KTN_CAD_API CadDrawnExtents {
 public:
  CadDrawnExtents() = default;
  // One of the threads measuring a batch: the entities' own extents through the batch, what is
  // left to settle noted in the ledger given by leaveTo.
  explicit CadDrawnExtents(CadEntityBoxes::Batch& batch) : m_batch(&batch) {}
  void leaveTo(CadEntityBoxes::Batch::Ledger& ledger) { m_ledger = &ledger; }
  CadDrawnExtents(const CadDrawnExtents&) = delete;
  CadDrawnExtents& operator=(const CadDrawnExtents&) = delete;

  // The entity's box in world coordinates; false when it draws nothing that has one.
  bool measure(AcDbEntity* entity, AcDbExtents& box) { return measure(entity, box, 0); }
  // The same for the entity at place `at` of a batch.
  bool measure(AcDbEntity* entity, AcDbExtents& box, size_t at);
  // Whether measuring the entity reads no more than it and what it draws from (a curve, a plain
  // text, a reference whose block draws no text): what a thread of a batch measures; others are
  // drawn to be measured.
  bool measuresByReading(const AcDbEntity* entity);
  // The same for one entity.
  static bool of(AcDbEntity* entity, AcDbExtents& box) { return CadDrawnExtents().measure(entity, box); }

 private:
  // Whether drawing the entity may give a text. A block reference that carries no attributes and
  // whose block holds only kinds that draw lines and arcs gives none: it need not be drawn.
  bool mayDrawText(const AcDbEntity* entity);
  bool blockMayDrawText(const AcDbStub* block, int depth);
  // The glyphs of a line of text placed as the primitive says (its own text unless one is given).
  void addTextBox(const CadTransientGraphics::Primitive& p, std::wstring_view text, AcDbExtents& box);
  // A plain text's glyphs, placed where its drawing would put them without drawing it.
  void addPlainTextBox(const AcDbText& text, AcDbExtents& box);
  // The glyph box of one text as drawn: measured by the text metrics, or as measured before.
  const CadTextMetrics::Box& textBox(std::wstring_view text, double height, const CadTextMetrics::Shape& shape);

  // A text measured, by its characters, height, width factor and slant; the numbers compare
  // as numbers (0 and -0 the same), as in the drawing's own comparisons.
  template <class Text>
  struct TextKey {
    Text text;
    double height, widthFactor, oblique;
  };
  struct KeyHash {
    using is_transparent = void;
    template <class Text>
    size_t operator()(const TextKey<Text>& k) const;
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const TextKey<A>& a, const TextKey<B>& b) const {
      return a.height == b.height && a.widthFactor == b.widthFactor && a.oblique == b.oblique &&
             std::wstring_view(a.text) == std::wstring_view(b.text);
    }
  };
  std::unordered_map<TextKey<std::wstring>, CadTextMetrics::Box, KeyHash, KeyEqual> m_texts;
  // Whether each block met may draw a text (the drawing does not change while one instance measures).
  std::unordered_map<const AcDbStub*, bool> m_blockTexts;
  // The entities' own extents, from the boxes kept between selections (and kept for them).
  CadEntityBoxes::Pass m_boxes;
  CadEntityBoxes::Batch* m_batch = nullptr;
  CadEntityBoxes::Batch::Ledger* m_ledger = nullptr;
};
