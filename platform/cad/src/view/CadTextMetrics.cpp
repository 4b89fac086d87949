/*
 * Measures the box a single-line text takes when drawn. One process-wide layouter lays the text
 * out at the reference size and gives its ink and advance. measure scales these so that a capital
 * H is as tall as the text height, then applies the width factor, the slant and the mirroring.
 * baseLineOffset then moves the box so that the text's alignment point lands at the origin, and
 * placedBox chains both steps for a text entity. The layouter reuses one layout object for every
 * call, so each call into it holds the same mutex.
 */
#include "cad/CadTextMetrics.h"

#include <win/CodePage.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "view/CadTextFont.h"

namespace {
using cadtextfont::kReferenceSize;

// Values are at the reference size, with inkTop and inkBottom measured upward from the base line,
// so a descender makes inkBottom negative. When hasInk is false, as for a text of spaces only, the
// ink fields stay zero and only advance counts.
struct Extents {
  double inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;  // Y up from the base line
  double advance = 0;
  bool hasInk = false;
};

class Layouter {
 public:
  Layouter() {
    m_map = pango_cairo_font_map_new();
    m_context = pango_font_map_create_context(m_map);
    cadtextfont::makeUnhinted(m_context);
    m_layout = pango_layout_new(m_context);
    PangoFontDescription* d = cadtextfont::newReferenceFont();
    pango_layout_set_font_description(m_layout, d);
    pango_font_description_free(d);
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
    // Measure and descent divide by this height. The fallback keeps the divisor positive when the
    // font gives no ink for H.
    m_capHeight = extents(L"H").inkTop;
    // The lowest ink of common descender letters, turned into a positive depth below the base
    // line.
    m_descent = -extents(L"gjpqy").inkBottom;
    if (m_capHeight <= 0) m_capHeight = kReferenceSize * 0.7;
  }
  // Extents at the reference size. Pango measures in 32-bit units, so a long text is laid out in
  // pieces set side by side.
  Extents extents(const std::wstring& text) {
    Extents all;
    // Each piece's ink is shifted right by the advance of the pieces before it. For example, after
    // a first piece of advance 5000, a second piece whose ink starts at 20 contributes inkLeft
    // 5020.
    for (size_t at = 0; at < text.size(); at += kPiece) {
      Extents e = piece(CodePage::ToUtf8(std::wstring_view(text).substr(at, kPiece)));
      // The first piece with ink sets the bounds and later pieces only widen them; pieces without
      // ink just add their advance.
      if (e.hasInk) {
        all.inkLeft = all.hasInk ? std::min(all.inkLeft, all.advance + e.inkLeft) : all.advance + e.inkLeft;
        all.inkRight = all.hasInk ? std::max(all.inkRight, all.advance + e.inkRight) : all.advance + e.inkRight;
        all.inkTop = all.hasInk ? std::max(all.inkTop, e.inkTop) : e.inkTop;
        all.inkBottom = all.hasInk ? std::min(all.inkBottom, e.inkBottom) : e.inkBottom;
        all.hasInk = true;
      }
      all.advance += e.advance;
    }
    return all;
  }
  double capHeight() const { return m_capHeight; }
  double descent() const { return m_descent; }

 private:
  static constexpr size_t kPiece = 256;

  Extents piece(const std::string& utf8) {
    Extents e;
    pango_layout_set_text(m_layout, utf8.c_str(), (int)utf8.size());
    PangoRectangle ink, logical;
    pango_layout_get_extents(m_layout, &ink, &logical);
    // Pango's y grows downward from the layout's top, so subtracting from the base line gives
    // heights upward from it.
    double baseline = pango_layout_get_baseline(m_layout);
    e.advance = (double)logical.width / PANGO_SCALE;
    e.hasInk = ink.width > 0 && ink.height > 0;
    if (e.hasInk) {
      e.inkLeft = (double)ink.x / PANGO_SCALE;
      e.inkRight = (double)(ink.x + ink.width) / PANGO_SCALE;
      e.inkTop = (baseline - ink.y) / PANGO_SCALE;
      e.inkBottom = (baseline - ink.y - ink.height) / PANGO_SCALE;
    }
    return e;
  }

  PangoFontMap* m_map = nullptr;
  PangoContext* m_context = nullptr;
  PangoLayout* m_layout = nullptr;
  double m_capHeight = 0, m_descent = 0;
};

// One layouter for the process; Pango's objects are not shared between threads, so calls take turns.
std::mutex& layoutLock() {
  static std::mutex m;
  return m;
}
Layouter& layouter() {
  static Layouter* l = new Layouter();  // kept to the end of the process, as the font map is
  return *l;
}
}  // namespace

// Returns the default Box for empty text, or for a height that is not a positive finite number.
CadTextMetrics::Box CadTextMetrics::measure(const std::wstring& text, double height, const Shape& shape) {
  Box b;
  if (text.empty() || !(height > 0) || !std::isfinite(height)) return b;
  Extents e;
  double cap;
  {
    std::lock_guard<std::mutex> g(layoutLock());
    e = layouter().extents(text);
    cap = layouter().capHeight();
  }
  // For example, with height 2.5 and a cap height of 700, s is about 0.00357, so an advance of
  // 1400 becomes 5 before the width factor.
  double s = height / cap;
  // A width factor that is zero, negative or not finite counts as 1. It stretches X only.
  double wf = shape.widthFactor > 0 && std::isfinite(shape.widthFactor) ? shape.widthFactor : 1.0;
  double left = e.hasInk ? std::min(e.inkLeft, e.advance) : 0.0;
  // The right edge is the farther of the ink's end and the advance, so trailing spaces widen the
  // box. The vertical bounds come from the ink alone.
  double right = std::max(e.hasInk ? e.inkRight : 0.0, e.advance);
  double bottom = e.hasInk ? e.inkBottom : 0.0, top = e.hasInk ? e.inkTop : 0.0;
  left *= s * wf;
  right *= s * wf;
  bottom *= s;
  top *= s;
  // The slant moves each point along X by its height over the base line.
  double t = std::isfinite(shape.oblique) ? std::tan(shape.oblique) : 0.0;
  // Both the bottom and the top corners are shifted, so the extremes come out right for either
  // sign of t. For example, with top 2, bottom -0.5 and t 0.1, the shifts are 0.2 and -0.05.
  b.minX = std::min(left + bottom * t, left + top * t);
  b.maxX = std::max(right + bottom * t, right + top * t);
  b.minY = bottom;
  b.maxY = top;
  // Mirroring flips the box about the origin's axis, for example X 1..5 becomes -5..-1.
  if (shape.backward) {
    double x = b.minX;
    b.minX = -b.maxX;
    b.maxX = -x;
  }
  if (shape.upsideDown) {
    double y = b.minY;
    b.minY = -b.maxY;
    b.maxY = -y;
  }
  return b;
}

// Scales the reference descent by the same factor that measure uses.
double CadTextMetrics::descent(double height) {
  std::lock_guard<std::mutex> g(layoutLock());
  return height * layouter().descent() / layouter().capHeight();
}

// Gives the shift that puts the alignment point at the origin. Center and Mid center the box in X,
// Right puts its right edge at 0, and other modes leave dx at 0. Mid also centers Y on half the
// height and ignores v.
void CadTextMetrics::baseLineOffset(const Box& box, double height, AcDb::TextHorzMode h, AcDb::TextVertMode v,
                                    double& dx, double& dy) {
  dx = 0;
  dy = 0;
  switch (h) {
    case AcDb::kTextCenter:
    case AcDb::kTextMid:
      dx = -(box.minX + box.maxX) / 2;
      break;
    case AcDb::kTextRight:
      dx = -box.maxX;
      break;
    default:
      break;
  }
  if (h == AcDb::kTextMid) {
    dy = -height / 2;
    return;
  }
  switch (v) {
    case AcDb::kTextBottom:
      // Raises the box by the descent, so that its lowest descender reaches the origin's line.
      dy = descent(height);
      break;
    case AcDb::kTextVertMid:
      dy = -height / 2;
      break;
    case AcDb::kTextTop:
      dy = -height;
      break;
    default:
      break;
  }
}

// The entity's box, measured from its alignment point.
CadTextMetrics::Box CadTextMetrics::placedBox(const AcDbText& text) {
  Shape shape;
  shape.widthFactor = text.widthFactor();
  shape.oblique = text.oblique();
  shape.backward = text.isMirroredInX();
  shape.upsideDown = text.isMirroredInY();
  Box b = measure(text.textStringConst(), text.height(), shape);
  double dx, dy;
  baseLineOffset(b, text.height(), text.horizontalMode(), text.verticalMode(), dx, dy);
  b.minX += dx;
  b.maxX += dx;
  b.minY += dy;
  b.maxY += dy;
  return b;
}
