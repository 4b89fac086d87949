/*
 * Paints a list of transient primitives into a device context. Each primitive becomes a list of
 * world points, which are mapped through the world-to-device matrix and drawn as a GDI polyline,
 * or as a filled polygon, in its palette colour. Layer state from the optional database decides
 * each primitive's colour, or whether it is skipped. The device context's state is saved before
 * painting and restored after, so the clip set here does not outlast the call.
 */
#include "cad/CadPrimitivePainter.h"

#include <ui/WinGdi.h>
#include <win/AciPalette.h>

#include <cmath>

#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObject.h"

namespace {
using Primitive = CadTransientGraphics::Primitive;

constexpr COLORREF kDarkBackground = RGB(33, 40, 48);

// The transformed x and y are rounded to the nearest device unit and z is dropped; for example
// (10.5, 3.2, 7) becomes (11, 3).
POINT toDevice(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  AcGePoint3d d = m * p;
  return POINT{static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y))};
}

// Points along a circle or arc, in world coordinates.
std::vector<AcGePoint3d> arcPoints(const Primitive& p, double sweep) {
  // v is n × u, so t turns from startVector towards v about the normal, and a negative sweep runs
  // the other way.
  const AcGeVector3d n = p.normal.normal();
  const AcGeVector3d u = p.startVector.normal();
  const AcGeVector3d v = n.crossProduct(u);
  // About 72 segments per full turn and never fewer than 8. A circle gives ceil(1 × 72) = 72
  // steps, a quarter arc ceil(0.25 × 72) = 18, and a very small arc 8. The loop then yields steps
  // + 1 points, at t = 0 and at t = sweep.
  const int steps = std::max(8, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * M_PI) * 72)));
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i <= steps; ++i) {
    const double t = sweep * i / steps;
    pts.push_back(p.center + u * (p.radius * std::cos(t)) + v * (p.radius * std::sin(t)));
  }
  return pts;
}

// The colour index a primitive shows in, or -1 when its layer hides it.
int shownIndex(const Primitive& p, AcDbDatabase* db) {
  int index = p.color;
  // The layer is only looked up when it belongs to this painter's database; a null or foreign
  // layer leaves the primitive's own colour in force.
  if (db && !p.layer.isNull() && p.layer.database() == db) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, p.layer, AcDb::kForRead) == Acad::eOk) {
      const bool hidden = layer->isOff() || layer->isFrozen();
      const int layerIndex = layer->color().colorIndex();
      layer->close();
      if (hidden) return -1;
      // 256 takes the layer's colour, which was read before close().
      if (index == 256) index = layerIndex;
    }
  }
  // Anything still outside 1..255, such as 0 or a 256 whose layer could not be opened, falls back
  // to 7.
  if (index <= 0 || index >= 256) index = 7;
  return index;
}
}  // namespace

// Paints start on the dark default background until setBackground changes it.
CadPrimitivePainter::CadPrimitivePainter(AcDbDatabase* db) : m_db(db), m_background(kDarkBackground) {}

void CadPrimitivePainter::setBackground(COLORREF colour) { m_background = colour; }

void CadPrimitivePainter::paint(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                                const std::vector<Primitive>& items) const {
  if (!dc) return;
  // RestoreDC with this value undoes the clip intersected below.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  HBRUSH background = CreateSolidBrush(m_background);
  FillRect(dc, &area, background);
  DeleteObject(background);
  for (const Primitive& p : items) {
    const int index = shownIndex(p, m_db);
    if (index < 0) continue;
    const COLORREF colour = ktn::aci::Color(index);
    // A one-pixel pen is made for each primitive. It is deselected before DeleteObject, because
    // GDI objects should not be deleted while selected into a DC.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    std::vector<AcGePoint3d> world;
    switch (p.kind) {
      case Primitive::kPolyline:
      case Primitive::kPolygon:
        world = p.points;
        // The first point is repeated so the outline closes.
        if (p.kind == Primitive::kPolygon && !world.empty()) world.push_back(world.front());
        break;
      case Primitive::kCircle:
        world = arcPoints(p, 2 * M_PI);
        break;
      case Primitive::kArc:
        world = arcPoints(p, p.sweep);
        break;
      case Primitive::kText:
        // Text yields no points, so nothing is drawn for it.
        break;
    }
    std::vector<POINT> device;
    device.reserve(world.size());
    for (const AcGePoint3d& w : world) device.push_back(toDevice(worldToDevice, w));
    // Filling needs more than two device points, closing point included; a shorter polygon falls
    // through to the polyline branch.
    if (p.kind == Primitive::kPolygon && device.size() > 2) {
      HBRUSH fill = CreateSolidBrush(colour);
      HGDIOBJ oldBrush = SelectObject(dc, fill);
      Polygon(dc, device.data(), static_cast<int>(device.size()));
      SelectObject(dc, oldBrush);
      DeleteObject(fill);
    } else if (device.size() > 1) {
      Polyline(dc, device.data(), static_cast<int>(device.size()));
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  RestoreDC(dc, saved);
}
