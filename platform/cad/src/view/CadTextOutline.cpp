/*
 * Turns text into polylines that follow the glyph outlines. One Outliner, made on first use under
 * a lock, lays the text out at the reference size on a cairo recording surface and takes Pango's
 * path for it. Cairo flattens that path into straight segments. Each point is scaled so that a
 * capital H is as tall as the text height, and Y is flipped to run upward from the base line. Each
 * subpath becomes one stroke.
 */
#include "cad/CadTextOutline.h"

#include <win/CodePage.h>

#include <pango/pangocairo.h>

#include <cmath>
#include <mutex>

#include "view/CadTextFont.h"

namespace {
using cadtextfont::kReferenceSize;
// Curves are flattened to within this fraction of the reference size.
constexpr double kTolerance = 2.0;

class Outliner {
 public:
  Outliner() {
    // An alpha-only recording surface gives cairo a context for building paths without keeping
    // pixels.
    m_surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    m_cr = cairo_create(m_surface);
    cairo_set_tolerance(m_cr, kTolerance);
    m_layout = pango_cairo_create_layout(m_cr);
    cadtextfont::makeUnhinted(pango_layout_get_context(m_layout));
    // Tells the layout that its context's font options changed, so that it lays out again under
    // them.
    pango_layout_context_changed(m_layout);
    PangoFontDescription* d = cadtextfont::newReferenceFont();
    pango_layout_set_font_description(m_layout, d);
    pango_font_description_free(d);
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
    // The capital letter's height, as the text metrics take it.
    pango_layout_set_text(m_layout, "H", 1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(m_layout, &ink, &logical);
    // Taken the same way the text metrics take it, so outlines and measured boxes scale alike.
    m_capHeight = (pango_layout_get_baseline(m_layout) - ink.y) / (double)PANGO_SCALE;
    if (m_capHeight <= 0) m_capHeight = kReferenceSize * 0.7;
  }
  ~Outliner() {
    g_object_unref(m_layout);
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }

  std::vector<CadTextOutline::Stroke> strokes(const std::wstring& text, double height) {
    std::vector<CadTextOutline::Stroke> out;
    const std::string utf8 = CodePage::ToUtf8(text);
    pango_layout_set_text(m_layout, utf8.c_str(), (int)utf8.size());
    const double baseline = pango_layout_get_baseline(m_layout) / (double)PANGO_SCALE;
    const double k = height / m_capHeight;
    cairo_new_path(m_cr);
    // The layout's top-left corner is placed at cairo's origin, with y growing downward.
    cairo_move_to(m_cr, 0, 0);
    pango_cairo_layout_path(m_cr, m_layout);
    // Returns curves flattened into lines within the tolerance. The current path is then cleared
    // so that the next call starts empty.
    cairo_path_t* path = cairo_copy_path_flat(m_cr);
    cairo_new_path(m_cr);
    if (!path) return out;
    // Scales by k and flips Y about the base line.
    auto at = [&](const cairo_path_data_t& p) { return AcGePoint2d(p.point.x * k, (baseline - p.point.y) * k); };
    AcGePoint2d start;
    // Each element spans header.length entries: its header, then its points.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t* d = &path->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          start = at(d[1]);
          out.push_back({start});
          break;
        case CAIRO_PATH_LINE_TO:
          // A line with no stroke before it starts one at the last move point, which is the origin
          // before any move.
          if (out.empty()) out.push_back({start});
          out.back().push_back(at(d[1]));
          break;
        case CAIRO_PATH_CLOSE_PATH:
          // Closing repeats the first point so that the stroke ends where it began. A stroke of
          // one point is left as it is.
          if (!out.empty() && out.back().size() > 1) out.back().push_back(out.back().front());
          break;
        default:
          break;
      }
    }
    cairo_path_destroy(path);
    // Drops strokes of a single point, such as a move with nothing drawn after it.
    std::erase_if(out, [](const CadTextOutline::Stroke& s) { return s.size() < 2; });
    return out;
  }

 private:
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  PangoLayout* m_layout = nullptr;
  double m_capHeight = kReferenceSize * 0.7;
};

std::mutex g_lock;
}  // namespace

// Bad input returns before the lock is taken. The static Outliner is built inside the lock on the
// first call.
std::vector<CadTextOutline::Stroke> CadTextOutline::strokes(const std::wstring& text, double height) {
  if (text.empty() || !std::isfinite(height) || height <= 0) return {};
  std::lock_guard<std::mutex> hold(g_lock);
  static Outliner outliner;
  return outliner.strokes(text, height);
}
