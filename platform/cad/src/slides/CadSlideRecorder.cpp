#include "slides/CadSlideRecorder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcGi.h"
#include "cad/CadTextOutline.h"
#include "cad/CadTransientGraphics.h"

namespace {
using Primitive = CadTransientGraphics::Primitive;

// A circle's chords stray from it by at most this many dots; at most this many chords a turn.
constexpr double kChordError = 0.5;
constexpr int kMaxChordsPerTurn = 1024;

// Clamping to ±1e6 first keeps lround's result within int for points far off the screen.
int rounded(double v) { return (int)std::lround(std::clamp(v, -1e6, 1e6)); }

// Clips the segment to the box (Liang-Barsky); false when nothing of it is inside.
bool clip(AcGePoint2d& a, AcGePoint2d& b, double maxX, double maxY) {
  // t0 and t1 bound the part of the segment inside the box. For (-10,5) to (10,5) with maxX 100,
  // the left edge gives t = -10/-20 = 0.5, so a becomes (0,5) and b stays (10,5).
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x, maxX - a.x, a.y, maxY - a.y};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is rejected only if it lies outside that edge.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // a is overwritten before b is computed, so both are taken from the original start.
  const AcGePoint2d from = a;
  a = AcGePoint2d(from.x + t0 * dx, from.y + t0 * dy);
  b = AcGePoint2d(from.x + t1 * dx, from.y + t1 * dy);
  return true;
}

// Clips a polygon to the box (Sutherland-Hodgman).
std::vector<AcGePoint2d> clipPolygon(std::vector<AcGePoint2d> poly, double maxX, double maxY) {
  // One Sutherland-Hodgman pass against a single edge: where an edge of the polygon crosses it,
  // the crossing is added, and every inside vertex is kept. An empty polygon stays empty.
  auto edge = [&](auto inside, auto cross) {
    std::vector<AcGePoint2d> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const AcGePoint2d& cur = poly[i];
      // For the first vertex, prev wraps round to the last one, which closes the polygon.
      const AcGePoint2d& prev = poly[(i + poly.size() - 1) % poly.size()];
      const bool ci = inside(cur), pi = inside(prev);
      if (ci != pi) out.push_back(cross(prev, cur));
      if (ci) out.push_back(cur);
    }
    poly = std::move(out);
  };
  auto atX = [](double x) {
    return [x](const AcGePoint2d& a, const AcGePoint2d& b) {
      // This is called only for two points on opposite sides of x, so the divisor is never zero.
      const double t = (x - a.x) / (b.x - a.x);
      return AcGePoint2d(x, a.y + t * (b.y - a.y));
    };
  };
  auto atY = [](double y) {
    return [y](const AcGePoint2d& a, const AcGePoint2d& b) {
      const double t = (y - a.y) / (b.y - a.y);
      return AcGePoint2d(a.x + t * (b.x - a.x), y);
    };
  };
  edge([](const AcGePoint2d& p) { return p.x >= 0; }, atX(0));
  edge([&](const AcGePoint2d& p) { return p.x <= maxX; }, atX(maxX));
  edge([](const AcGePoint2d& p) { return p.y >= 0; }, atY(0));
  edge([&](const AcGePoint2d& p) { return p.y <= maxY; }, atY(maxY));
  return poly;
}

// The layer's colour (by layer), whether it is shown; a layer that cannot be opened is shown in white.
struct LayerLook {
  int color = 7;
  bool shown = true;
};

class Layers {
 public:
  // Each layer is opened at most once per recorder run; std::map keeps the returned reference
  // valid across later inserts.
  const LayerLook& of(const AcDbObjectId& id) {
    auto it = m_seen.find(id);
    if (it != m_seen.end()) return it->second;
    LayerLook look;
    AcDbLayerTableRecordPointer r(id, AcDb::kForRead);
    if (r.openStatus() == Acad::eOk) {
      // A negative colour index hides the layer, but its absolute value is still the layer's
      // colour.
      look.color = std::abs((int)r->colorIndex());
      if (look.color < 1 || look.color > 255) look.color = 7;
      look.shown = !r->isOff() && !r->isFrozen() && r->colorIndex() >= 0;
    }
    return m_seen.emplace(id, look).first->second;
  }

 private:
  std::map<AcDbObjectId, LayerLook> m_seen;
};
}  // namespace

// The smaller ratio makes the whole view fit on the slide's screen. With highX 1023 and highY 767,
// a view 200 by 100 units wide gives min(5.115, 7.67) = 5.115 dots per unit.
CadSlideRecorder::CadSlideRecorder(const CadView& view)
    : m_slide((int)CadView::kScreenWidth, (int)CadView::kScreenHeight),
      m_toDisplay(view.worldToDisplay()),
      m_center(view.center()),
      m_scale(std::min(m_slide.highX() / view.width(), m_slide.highY() / view.height())) {}

AcGePoint2d CadSlideRecorder::toDots(const AcGePoint3d& world) const {
  const AcGePoint3d d = m_toDisplay * world;
  // The view's centre lands on the middle of the screen.
  return AcGePoint2d(m_slide.highX() / 2.0 + (d.x - m_center.x) * m_scale,
                     m_slide.highY() / 2.0 + (d.y - m_center.y) * m_scale);
}

void CadSlideRecorder::addSegment(const AcGePoint2d& from, const AcGePoint2d& to) {
  AcGePoint2d a = from, b = to;
  // Non-finite points are dropped before clip, which could not bound them.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  if (!clip(a, b, m_slide.highX(), m_slide.highY())) return;
  m_slide.addVector(rounded(a.x), rounded(a.y), rounded(b.x), rounded(b.y));
}

void CadSlideRecorder::addPolyline(const std::vector<AcGePoint3d>& points) {
  if (points.empty()) return;
  AcGePoint2d last = toDots(points.front());
  bool drawn = false;
  for (size_t i = 1; i < points.size(); ++i) {
    const AcGePoint2d next = toDots(points[i]);
    // Pieces shorter than a dot are joined to the next.
    if (rounded(next.x) == rounded(last.x) && rounded(next.y) == rounded(last.y)) continue;
    addSegment(last, next);
    last = next;
    drawn = true;
  }
  // All of it within one dot: a dot.
  if (!drawn) addSegment(last, last);
}

void CadSlideRecorder::addPolygon(const std::vector<AcGePoint3d>& points) {
  std::vector<AcGePoint2d> dots;
  for (const auto& p : points) {
    AcGePoint2d d = toDots(p);
    // One non-finite vertex drops the whole polygon, because clipping needs all of them.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    dots.push_back(d);
  }
  dots = clipPolygon(std::move(dots), m_slide.highX(), m_slide.highY());
  std::vector<std::pair<int, int>> fill;
  for (const auto& d : dots) {
    std::pair<int, int> p(rounded(d.x), rounded(d.y));
    // Rounding can merge neighbours, and repeats are dropped; addFill ignores what is left if it
    // has fewer than three points.
    if (fill.empty() || fill.back() != p) fill.push_back(p);
  }
  // A closing point equal to the first is removed, since the fill is closed anyway.
  if (fill.size() > 1 && fill.front() == fill.back()) fill.pop_back();
  m_slide.addFill(fill);
}

void CadSlideRecorder::addText(const Primitive& p) {
  const AcGeVector3d dir = p.direction.normal();
  // Stroke coordinates are placed from the text's centre, x along its direction and y along up,
  // which is the normal crossed with the direction.
  const AcGeVector3d up = p.normal.normal().crossProduct(dir).normal();
  for (const auto& stroke : CadTextOutline::strokes(p.text, p.height)) {
    std::vector<AcGePoint3d> pts;
    pts.reserve(stroke.size());
    for (const auto& q : stroke) pts.push_back(p.center + dir * q.x + up * q.y);
    addPolyline(pts);
  }
}

void CadSlideRecorder::addPrimitive(const Primitive& p, int color) {
  m_slide.setColor(color);
  switch (p.kind) {
    case Primitive::kPolyline:
      addPolyline(p.points);
      break;
    case Primitive::kPolygon:
      addPolygon(p.points);
      break;
    case Primitive::kCircle:
    case Primitive::kArc: {
      const double sweep = p.kind == Primitive::kCircle ? 2 * M_PI : p.sweep;
      const double r = p.radius * m_scale;
      if (!std::isfinite(r) || !std::isfinite(sweep)) return;
      // The chord angle comes from the allowed error: for a radius of 100 dots, 2·acos(0.995) ≈
      // 0.2 rad, or 32 chords a turn, so a quarter arc gets 8. Below half a dot, a quarter turn is
      // used, raised to the minimum of 8.
      const double step = r > kChordError ? 2 * std::acos(1 - kChordError / r) : M_PI / 2;
      const int perTurn = std::clamp((int)std::ceil(2 * M_PI / step), 8, kMaxChordsPerTurn);
      const int n = std::max(1, (int)std::ceil(std::fabs(sweep) / (2 * M_PI) * perTurn));
      const AcGeVector3d u = p.startVector.normal();
      const AcGeVector3d v = p.normal.normal().crossProduct(u);
      std::vector<AcGePoint3d> pts;
      for (int i = 0; i <= n; ++i) {
        const double t = sweep * i / n;
        // Points are made in world units from p.radius; the scaled radius only chooses how many
        // there are. A positive sweep turns from u toward the normal crossed with u.
        pts.push_back(p.center + u * (p.radius * std::cos(t)) + v * (p.radius * std::sin(t)));
      }
      addPolyline(pts);
      break;
    }
    case Primitive::kText:
      addText(p);
      break;
  }
}

void CadSlideRecorder::addModelSpace(AcDbDatabase* db) {
  if (!db) return;
  std::vector<AcDbObjectId> ids;
  {
    // The entity ids are copied and model space is closed before any entity is opened.
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    if (ms.openStatus() != Acad::eOk) return;
    ids = ms->entityIds();
  }
  Layers layers;
  for (const auto& id : ids) {
    if (id.isErased()) continue;
    CadTransientGraphics g;
    {
      AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
      if (ent.openStatus() != Acad::eOk) continue;
      // The entity's own layer is checked before drawing, and then each primitive's layer, since a
      // primitive carries its own.
      if (!layers.of(ent->layerId()).shown) continue;
      AcGiWorldDraw wd(g);
      ent->worldDraw(&wd);
    }
    for (const Primitive& p : g.primitives()) {
      const LayerLook& look = layers.of(p.layer);
      if (!look.shown) continue;
      int color = p.color;
      // 256 takes the layer's colour; anything else outside 1..255 becomes 7.
      if (color == 256) color = look.color;
      if (color < 1 || color > 255) color = 7;
      addPrimitive(p, color);
    }
  }
}

std::vector<Primitive> CadSlideRecorder::primitivesOf(const CadSlideFile& slide, const CadView& view) {
  // The slide's screen fitted into the view's, centred: the inverse of toDots for a slide of this
  // host's screen.
  // Dots per drawing unit: the whole of the slide's screen lies inside the view.
  const double scale = std::max(slide.highX() / view.width(), slide.highY() / view.height());
  const AcGeMatrix3d toWorld = view.displayToWorld();
  const AcGePoint2d c = view.center();
  auto world = [&](double x, double y) {
    // Dots are mapped about the screen's middle onto display coordinates at the view's elevation,
    // then into world coordinates.
    return toWorld * AcGePoint3d(c.x + (x - slide.highX() / 2.0) / scale, c.y + (y - slide.highY() / 2.0) / scale,
                                 view.centerElevation());
  };
  std::vector<Primitive> out;
  int color = 7;
  Primitive fill;
  fill.kind = Primitive::kPolygon;
  auto endFill = [&]() {
    if (fill.points.size() >= 3) out.push_back(fill);
    fill.points.clear();
  };
  // In the slide's order, so what is drawn later covers what was drawn before.
  for (const auto& r : slide.records()) {
    using Record = CadSlideFile::Record;
    if (r.kind == Record::kFill) {
      // A y of -1 marks a polygon's start or end record; it ends any open polygon, and the count
      // it holds is not used.
      if (r.y0 < 0) {
        endFill();
      } else {
        if (fill.points.empty()) fill.color = (Adesk::UInt16)color;
        fill.points.push_back(world(r.x0, r.y0));
      }
      continue;
    }
    // Any other record also ends an open polygon, the same way fills() does.
    endFill();
    if (r.kind == Record::kColor) color = r.x0;
    if (r.kind != Record::kVector && r.kind != Record::kOffsetVector && r.kind != Record::kCommonEndpoint) continue;
    Primitive p;
    p.kind = Primitive::kPolyline;
    p.color = (Adesk::UInt16)color;
    // Each vector becomes its own two-point polyline in the colour in force.
    p.points = {world(r.x0, r.y0), world(r.x1, r.y1)};
    out.push_back(std::move(p));
  }
  endFill();
  return out;
}
