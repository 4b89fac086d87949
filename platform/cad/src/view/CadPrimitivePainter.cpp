#include "cad/CadPrimitivePainter.h"

#include <ui/CairoDC.h>
#include <ui/WinGdi.h>
#include <win/AciPalette.h>
#include <win/CodePage.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbStub.h"
#include "cad/CadTransientGraphics.h"

#include "view/CadTextFont.h"

namespace {
using Primitive = CadTransientGraphics::Primitive;

// Texts are laid out as the text metrics measure them, so a text covers on screen the box
// acedTextBox gives.
using cadtextfont::kReferenceSize;
// Texts shorter than this on screen are shown as the box they fill, as the host does.
constexpr double kGreekHeight = 3.0;
// Coordinates further than this outside the area are cut off before Cairo sees them (its fixed
// point numbers overflow far out).
constexpr double kMargin = 4096.0;

// The one face texts are drawn with, laid out as CadTextMetrics lays it out. Texts laid out are
// kept by their string (a drawing repeats its labels), up to a bound.
class TextFace {
 public:
  static TextFace& instance() {
    static TextFace* face = new TextFace();  // kept to the end of the process, as its font map is
    return *face;
  }
  std::mutex& lock() { return m_lock; }
  // A layout of the text (valid until the next call); under the lock.
  PangoLayout* layout(const std::wstring& text) {
    auto it = m_layouts.find(text);
    if (it != m_layouts.end()) return it->second;
    if (m_layouts.size() >= kKept) {
      for (auto& [k, l] : m_layouts) g_object_unref(l);
      m_layouts.clear();
    }
    PangoLayout* l = pango_layout_new(m_context);
    pango_layout_set_font_description(l, m_font);
    pango_layout_set_single_paragraph_mode(l, TRUE);
    const std::string utf8 = CodePage::ToUtf8(text);
    pango_layout_set_text(l, utf8.c_str(), (int)utf8.size());
    m_layouts.emplace(text, l);
    return l;
  }
  // How tall a capital letter is at the reference size.
  double capHeight() const { return m_capHeight; }

 private:
  static constexpr size_t kKept = 4096;

  TextFace() {
    m_map = pango_cairo_font_map_new();
    m_context = pango_font_map_create_context(m_map);
    cadtextfont::makeUnhinted(m_context);
    m_font = cadtextfont::newReferenceFont();
    PangoLayout* h = layout(L"H");
    PangoRectangle ink;
    pango_layout_get_extents(h, &ink, nullptr);
    m_capHeight = (double)(pango_layout_get_baseline(h) - ink.y) / PANGO_SCALE;
    if (!(m_capHeight > 0)) m_capHeight = kReferenceSize * 0.7;
  }
  std::mutex m_lock;
  PangoFontMap* m_map = nullptr;
  PangoContext* m_context = nullptr;
  PangoFontDescription* m_font = nullptr;
  std::unordered_map<std::wstring, PangoLayout*> m_layouts;
  double m_capHeight = 0;
};

struct Pt {
  double x, y;
};

bool isDark(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 128 * 1000; }

// Cuts a segment to a box (Liang-Barsky); false when nothing of it is inside.
bool clipSegment(Pt& a, Pt& b, double x0, double y0, double x1, double y1) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  const Pt a0 = a;
  a = {a0.x + t0 * dx, a0.y + t0 * dy};
  b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

// Cuts a closed polygon to a box (Sutherland-Hodgman, one edge of the box at a time).
std::vector<Pt> clipPolygon(std::vector<Pt> poly, double x0, double y0, double x1, double y1) {
  auto pass = [&](auto inside, auto cross) {
    std::vector<Pt> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Pt& cur = poly[i];
      const Pt& prev = poly[(i + poly.size() - 1) % poly.size()];
      const bool ci = inside(cur), pi = inside(prev);
      if (ci != pi) out.push_back(cross(prev, cur));
      if (ci) out.push_back(cur);
    }
    poly.swap(out);
  };
  auto atX = [](double x) {
    return [x](const Pt& a, const Pt& b) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](const Pt& a, const Pt& b) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  pass([&](const Pt& p) { return p.x >= x0; }, atX(x0));
  pass([&](const Pt& p) { return p.x <= x1; }, atX(x1));
  pass([&](const Pt& p) { return p.y >= y0; }, atY(y0));
  pass([&](const Pt& p) { return p.y <= y1; }, atY(y1));
  return poly;
}

// One paint: the Cairo context, the transform, the area and what is waiting to be stroked.
class Renderer {
 public:
  Renderer(cairo_t* cr, const RECT& area, const AcGeMatrix3d& m) : m_cr(cr) {
    for (int c = 0; c < 4; ++c) {
      m_row0[c] = m.entry[0][c];
      m_row1[c] = m.entry[1][c];
    }
    m_x0 = area.left;
    m_y0 = area.top;
    m_x1 = area.right;
    m_y1 = area.bottom;
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  }
  ~Renderer() { flush(); }

  void draw(const Primitive& p, COLORREF colour) {
    if (colour != m_colour) {
      flush();
      m_colour = colour;
      cairo_set_source_rgb(m_cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    }
    switch (p.kind) {
      case Primitive::kPolyline:
        strokePoints(p.points, false);
        break;
      case Primitive::kPolygon:
        fillPolygon(p);
        break;
      case Primitive::kCircle:
      case Primitive::kArc:
        arc(p);
        break;
      case Primitive::kText:
        text(p);
        break;
    }
  }

  void flush() {
    if (!m_pending) return;
    cairo_stroke(m_cr);
    m_pending = false;
  }

 private:
  Pt device(const AcGePoint3d& p) const {
    return {m_row0[0] * p.x + m_row0[1] * p.y + m_row0[2] * p.z + m_row0[3],
            m_row1[0] * p.x + m_row1[1] * p.y + m_row1[2] * p.z + m_row1[3]};
  }
  Pt deviceVector(const AcGeVector3d& v) const {
    return {m_row0[0] * v.x + m_row0[1] * v.y + m_row0[2] * v.z, m_row1[0] * v.x + m_row1[1] * v.y + m_row1[2] * v.z};
  }
  // Whether a device box meets the area (with a pixel's grace for line ends).
  bool meets(double minX, double minY, double maxX, double maxY) const {
    return maxX >= m_x0 - 2 && minX <= m_x1 + 2 && maxY >= m_y0 - 2 && minY <= m_y1 + 2;
  }
  bool farOut(double minX, double minY, double maxX, double maxY) const {
    return minX < m_x0 - kMargin || minY < m_y0 - kMargin || maxX > m_x1 + kMargin || maxY > m_y1 + kMargin;
  }

  void strokeDevice(const std::vector<Pt>& d, bool closed) {
    if (d.empty()) return;
    double minX = d[0].x, maxX = d[0].x, minY = d[0].y, maxY = d[0].y;
    for (const Pt& q : d) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
    if (!meets(minX, minY, maxX, maxY)) return;
    if (maxX - minX < 0.5 && maxY - minY < 0.5) {
      // A point: the pixel it falls in.
      flush();
      cairo_rectangle(m_cr, std::floor(minX), std::floor(minY), 1, 1);
      cairo_fill(m_cr);
      return;
    }
    m_pending = true;
    if (!farOut(minX, minY, maxX, maxY)) {
      cairo_move_to(m_cr, d[0].x, d[0].y);
      for (size_t i = 1; i < d.size(); ++i) cairo_line_to(m_cr, d[i].x, d[i].y);
      if (d.size() == 1) cairo_line_to(m_cr, d[0].x, d[0].y);
      if (closed) cairo_close_path(m_cr);
      return;
    }
    // Far out: each segment cut to the area's neighbourhood.
    const size_t n = d.size() + (closed ? 1 : 0);
    for (size_t i = 1; i < n; ++i) {
      Pt a = d[i - 1], b = d[i % d.size()];
      if (!clipSegment(a, b, m_x0 - 8, m_y0 - 8, m_x1 + 8, m_y1 + 8)) continue;
      cairo_move_to(m_cr, a.x, a.y);
      cairo_line_to(m_cr, b.x, b.y);
    }
  }

  void strokePoints(const std::vector<AcGePoint3d>& pts, bool closed) {
    std::vector<Pt> d;
    d.reserve(pts.size());
    for (const auto& q : pts) d.push_back(device(q));
    strokeDevice(d, closed);
  }

  void fillPolygon(const Primitive& p) {
    std::vector<std::vector<Pt>> loops;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto take = [&](const std::vector<AcGePoint3d>& pts) {
      std::vector<Pt> d;
      for (const auto& q : pts) {
        Pt e = device(q);
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) return;
        minX = std::min(minX, e.x);
        maxX = std::max(maxX, e.x);
        minY = std::min(minY, e.y);
        maxY = std::max(maxY, e.y);
        d.push_back(e);
      }
      if (d.size() >= 3) loops.push_back(std::move(d));
    };
    take(p.points);
    for (const auto& l : p.loops) take(l);
    if (loops.empty() || !meets(minX, minY, maxX, maxY)) return;
    flush();
    const bool cut = farOut(minX, minY, maxX, maxY);
    for (auto& l : loops) {
      if (cut) l = clipPolygon(std::move(l), m_x0 - 8, m_y0 - 8, m_x1 + 8, m_y1 + 8);
      if (l.size() < 3) continue;
      cairo_move_to(m_cr, l[0].x, l[0].y);
      for (size_t i = 1; i < l.size(); ++i) cairo_line_to(m_cr, l[i].x, l[i].y);
      cairo_close_path(m_cr);
    }
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The outline too, so that a fill narrower than a pixel still shows.
    cairo_fill_preserve(m_cr);
    cairo_stroke(m_cr);
  }

  void arc(const Primitive& p) {
    if (!(p.radius > 0) || !std::isfinite(p.radius)) return;
    const AcGeVector3d n = p.normal.isZeroLength() ? AcGeVector3d::kZAxis : p.normal.normal();
    if (p.startVector.isZeroLength()) return;
    const AcGeVector3d u = p.startVector.normal() * p.radius;
    const AcGeVector3d v = n.crossProduct(p.startVector.normal()) * p.radius;
    const Pt c = device(p.center), du = deviceVector(u), dv = deviceVector(v);
    const double ex = std::hypot(du.x, dv.x), ey = std::hypot(du.y, dv.y);
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(ex) || !std::isfinite(ey)) return;
    if (!meets(c.x - ex, c.y - ey, c.x + ex, c.y + ey)) return;
    const double sweep = p.kind == Primitive::kCircle ? 2 * M_PI : std::min(std::fabs(p.sweep), 2 * M_PI);
    const double det = du.x * dv.y - du.y * dv.x;
    if (farOut(c.x - ex, c.y - ey, c.x + ex, c.y + ey) || std::fabs(det) < 1e-9) {
      // Too large for Cairo, or seen edge on: drawn by its points, the steps fine enough for
      // the part on screen to look round.
      const double px = std::max(ex, ey);
      const int steps = (int)std::clamp(std::ceil(sweep * std::sqrt(px)), 8.0, 20000.0);
      std::vector<Pt> d;
      d.reserve(steps + 1);
      for (int i = 0; i <= steps; ++i) {
        const double t = sweep * i / steps;
        d.push_back({c.x + du.x * std::cos(t) + dv.x * std::sin(t), c.y + du.y * std::cos(t) + dv.y * std::sin(t)});
      }
      strokeDevice(d, false);
      return;
    }
    m_pending = true;
    cairo_save(m_cr);
    cairo_matrix_t mat;
    cairo_matrix_init(&mat, du.x, du.y, dv.x, dv.y, c.x, c.y);
    cairo_transform(m_cr, &mat);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, sweep);
    cairo_restore(m_cr);
  }

  // An estimate of how wide a text is, in ems: full-width characters one em, others about half.
  static double estimatedEms(const std::wstring& s) {
    double w = 0;
    for (wchar_t ch : s) w += ch >= 0x2E80 ? 1.0 : 0.55;
    return w;
  }

  void text(const Primitive& p) {
    if (p.text.empty() || !(p.height > 0) || !std::isfinite(p.height)) return;
    if (p.direction.isZeroLength() || p.normal.isZeroLength()) return;
    TextFace& face = TextFace::instance();
    const AcGeVector3d dir = p.direction.normal();
    const AcGeVector3d up = p.normal.normal().crossProduct(dir);
    const Pt o = device(p.center);
    const Pt d = deviceVector(dir), u = deviceVector(up);
    const double screenHeight = p.height * std::hypot(u.x, u.y);
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(screenHeight) || screenHeight <= 0) return;
    const double wf = p.widthFactor > 0 && std::isfinite(p.widthFactor) ? p.widthFactor : 1.0;
    const double slant = std::isfinite(p.oblique) ? std::tan(p.oblique) : 0.0;
    const double s = p.height / face.capHeight();  // world units per reference unit
    const double em = kReferenceSize * s;
    const double width = estimatedEms(p.text) * em * wf;
    // The box the text may cover, for leaving out texts off the area.
    const double bx[2] = {-0.2 * em, width + 0.5 * em}, by[2] = {-0.4 * em, 1.2 * em};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (double X : bx)
      for (double Y : by) {
        const double x = o.x + d.x * (X + slant * Y) + u.x * Y, y = o.y + d.y * (X + slant * Y) + u.y * Y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    if (!meets(minX, minY, maxX, maxY)) return;
    flush();
    if (screenHeight < kGreekHeight || farOut(minX, minY, maxX, maxY)) {
      // Too small to read: the box it fills, from the base line to the capitals.
      const double h = p.height, w = std::max(width * 0.9, 1e-9);
      const Pt q[4] = {{o.x, o.y},
                       {o.x + d.x * w, o.y + d.y * w},
                       {o.x + d.x * (w + slant * h) + u.x * h, o.y + d.y * (w + slant * h) + u.y * h},
                       {o.x + d.x * slant * h + u.x * h, o.y + d.y * slant * h + u.y * h}};
      std::vector<Pt> box(q, q + 4);
      if (farOut(minX, minY, maxX, maxY)) box = clipPolygon(box, m_x0 - 8, m_y0 - 8, m_x1 + 8, m_y1 + 8);
      if (box.size() < 3) return;
      cairo_move_to(m_cr, box[0].x, box[0].y);
      for (size_t i = 1; i < box.size(); ++i) cairo_line_to(m_cr, box[i].x, box[i].y);
      cairo_close_path(m_cr);
      cairo_fill(m_cr);
      return;
    }
    std::lock_guard<std::mutex> g(face.lock());
    PangoLayout* layout = face.layout(p.text);
    const double baseline = (double)pango_layout_get_baseline(layout) / PANGO_SCALE;
    // Layout units (x along the line, y down) to the device: x along the base line widened by the
    // width factor, y up the text, slanted by the oblique angle.
    cairo_matrix_t mat;
    cairo_matrix_init(&mat, d.x * s * wf, d.y * s * wf, -(d.x * slant + u.x) * s, -(d.y * slant + u.y) * s, o.x, o.y);
    cairo_save(m_cr);
    cairo_transform(m_cr, &mat);
    cairo_move_to(m_cr, 0, -baseline);
    pango_cairo_show_layout(m_cr, layout);
    cairo_restore(m_cr);
    cairo_new_path(m_cr);
  }

  cairo_t* m_cr;
  double m_row0[4], m_row1[4];
  double m_x0, m_y0, m_x1, m_y1;
  COLORREF m_colour = CLR_INVALID;
  bool m_pending = false;
};

// What a layer says about the primitives on it.
struct LayerLook {
  bool shown = true;
  int color = 7;
};
LayerLook lookOf(const AcDbObjectId& id) {
  LayerLook l;
  if (!id.isValid() || id.isErased()) return l;
  auto* rec = AcDbLayerTableRecord::cast(id.stub()->object);
  if (!rec) return l;
  l.shown = !rec->isOff() && !rec->isFrozen();
  l.color = std::abs((int)rec->colorIndex());
  return l;
}
}  // namespace

CadPrimitivePainter::CadPrimitivePainter(AcDbDatabase* db) : m_db(db) {}

void CadPrimitivePainter::setBackground(COLORREF colour) { m_background = colour & 0xFFFFFF; }

bool CadPrimitivePainter::look(const Primitive& p, COLORREF& colour) const {
  int index = p.color;
  if (m_db) {
    if (!p.layer.isNull() && !lookOf(p.layer).shown) return false;
    if (index == 256) index = lookOf(p.colorLayer.isNull() ? p.layer : p.colorLayer).color;
  }
  if (index <= 0 || index >= 256) index = 7;
  // Colour 7 stands out from the background: white on a dark one, black on a light one.
  colour = index == 7 ? (isDark(m_background) ? RGB(255, 255, 255) : RGB(0, 0, 0)) : ktn::aci::Color(index);
  return true;
}

void CadPrimitivePainter::paint(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                const std::vector<Primitive>& items) const {
  paintItems(dc, area, worldToDevice, items, true);
}

void CadPrimitivePainter::paintOver(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                    const std::vector<Primitive>& items) const {
  paintItems(dc, area, worldToDevice, items, false);
}

void CadPrimitivePainter::paintHighlighted(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                           const std::vector<Primitive>& items) const {
  paintItems(dc, area, worldToDevice, items, false, true);
}

RECT CadPrimitivePainter::tooltipBox(const RECT& area, double cursorX, double cursorY, int textWidth, int textHeight) {
  const int w = textWidth + 2 * kTooltipPadding, h = textHeight + 2 * kTooltipPadding;
  int left = (int)std::lround(cursorX) + kTooltipOffset, top = (int)std::lround(cursorY) + kTooltipOffset;
  // Beside the cursor on the other side when it would leave the area; never past its top left.
  if (left + w > area.right) left = (int)std::lround(cursorX) - kTooltipOffset - w;
  if (top + h > area.bottom) top = (int)std::lround(cursorY) - kTooltipOffset - h;
  left = std::max(left, (int)area.left);
  top = std::max(top, (int)area.top);
  return RECT{left, top, left + w, top + h};
}

void CadPrimitivePainter::paintTooltip(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                       const AcGePoint3d& cursor, const std::wstring& text) const {
  if (text.empty() || area.right <= area.left || area.bottom <= area.top) return;
  cairo_t* cr = ktn::ui::CairoContextOf(dc);
  if (!cr) return;
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_clip(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  const std::string utf8 = CodePage::ToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), (int)utf8.size());
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  const AcGePoint3d at = worldToDevice * cursor;
  const RECT box = tooltipBox(area, at.x, at.y, textWidth, textHeight);
  cairo_rectangle(cr, box.left + 0.5, box.top + 0.5, box.right - box.left - 1, box.bottom - box.top - 1);
  cairo_set_source_rgb(cr, GetRValue(kTooltipBackground) / 255.0, GetGValue(kTooltipBackground) / 255.0,
                       GetBValue(kTooltipBackground) / 255.0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_move_to(cr, box.left + kTooltipPadding, box.top + kTooltipPadding);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
}

void CadPrimitivePainter::paintItems(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                     const std::vector<Primitive>& items, bool fill, bool highlight) const {
  if (area.right <= area.left || area.bottom <= area.top) return;
  cairo_t* cr = ktn::ui::CairoContextOf(dc);
  if (!cr) return;
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_clip(cr);
  if (fill) {
    cairo_set_source_rgb(cr, GetRValue(m_background) / 255.0, GetGValue(m_background) / 255.0,
                         GetBValue(m_background) / 255.0);
    cairo_paint(cr);
  }
  if (highlight) {
    static const double dashes[] = {6.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0);
  }
  {
    Renderer r(cr, area, worldToDevice);
    if (highlight) cairo_set_line_width(cr, 3.0);
    // Layers looked up once each for the paint.
    std::unordered_map<const AcDbStub*, LayerLook> layers;
    auto layerLook = [&](const AcDbObjectId& id) {
      auto it = layers.find(id.stub());
      if (it == layers.end()) it = layers.emplace(id.stub(), lookOf(id)).first;
      return it->second;
    };
    const bool darkBackground = isDark(m_background);
    for (const Primitive& p : items) {
      int index = p.color;
      if (m_db) {
        if (!p.layer.isNull() && !layerLook(p.layer).shown) continue;
        if (index == 256) index = layerLook(p.colorLayer.isNull() ? p.layer : p.colorLayer).color;
      }
      if (index <= 0 || index >= 256) index = 7;
      COLORREF colour = index == 7 ? (darkBackground ? RGB(255, 255, 255) : RGB(0, 0, 0)) : ktn::aci::Color(index);
      r.draw(p, colour);
    }
  }
  cairo_destroy(cr);
}
