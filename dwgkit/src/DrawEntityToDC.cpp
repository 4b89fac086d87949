/*
 * Draws a set of drawing entities as a flat preview in a device context. A SetVecData overload
 * fills the list from ids, block table records, a handle list or in-memory entities, then measures
 * a padded world window from their XY extents. SetDC attaches the caller's DC and target rectangle
 * without owning them. DrawDC paints the rectangle black and sends each entity to a drawer for its
 * type, which maps world X and Y through the window into pixels. Listed ids are opened again on
 * every pass, so measuring and drawing each open them separately.
 */
#include "DrawEntityToDC.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDbUtils.h"
#include "AcadUtils.h"
#include "CurveFunction.h"
#include "MathUtils.h"
#include "cad/AcDb2dPolyline.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"

namespace {

// Text heights in pixels stop here.
constexpr int kMaxTextPixels = 7;
// Chords an other curve is drawn with.
constexpr int kCurveSteps = 50;
// Device coordinates are kept well inside what an int holds.
constexpr double kDeviceLimit = 1.0e8;

// Non-finite values become 0 and the rest are clamped to ±1e8 before conversion, so a very large
// scale cannot overflow an int.
int ToDevice(double v) {
  if (!std::isfinite(v)) return 0;
  return MathUtils::AS_INT(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

AcGePoint3d Flat(const AcGePoint3d& p) { return AcGePoint3d(p.x, p.y, 0); }

// The circle through three points of the XY plane; false when they lie on one line.
bool CircleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& center,
                   double& radius, bool& clockwise) {
  // d is positive when a, b and c turn counter-clockwise and zero when they are collinear.
  double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  double scale = std::max({std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)});
  // The collinearity test is relative to how far apart the points are, so it does not depend on
  // the drawing's scale; coincident points, with scale 0, are refused.
  if (scale == 0 || std::fabs(d) <= 1e-12 * scale * scale) return false;
  double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  // Example: a = (1,0), b = (0,1), c = (−1,0) give d = 4 and a centre at the origin with radius 1,
  // and d > 0 marks the arc counter-clockwise.
  center = AcGePoint3d((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                       (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, 0);
  radius = center.distanceTo(a);
  // a, b, c turning right: the arc runs clockwise
  clockwise = d < 0;
  return std::isfinite(radius);
}

}  // namespace

CDrawEntityToDC::CDrawEntityToDC(bool bStretch) : m_bStretch(bStretch) { SetDefaultPalette(); }

// The DC belongs to whoever called SetDC, so it is only detached, never deleted.
CDrawEntityToDC::~CDrawEntityToDC() { m_dc.Detach(); }

void CDrawEntityToDC::SetDC(HDC hDC, const CRect& rect) {
  // Any earlier DC is released first; a null hDC leaves none, and DrawDC then returns false.
  m_dc.Detach();
  if (hDC) m_dc.Attach(hDC);
  m_rect = rect;
}

// Each id that opens is listed: an entity directly, a block table record by the ids of its
// entities; other objects and ids that fail to open are skipped. Only ids are stored.
void CDrawEntityToDC::SetVecData(const AcDbObjectIdArray& ids) {
  m_vecEnt.clear();
  for (int i = 0; i < ids.length(); ++i) {
    AcDbObjectPointer<AcDbObject> obj(ids[i], AcDb::kForRead);
    if (obj.openStatus() != Acad::eOk) continue;
    if (AcDbEntity::cast(obj.object())) {
      m_vecEnt.push_back(Item{ids[i], nullptr});
    } else if (AcDbBlockTableRecord* rec = AcDbBlockTableRecord::cast(obj.object())) {
      AcDbBlockTableRecordIterator* it = nullptr;
      // The iterator starts at the beginning, skips erased entities and is deleted when the record
      // is finished.
      if (rec->newIterator(it, true, true) != Acad::eOk || !it) continue;
      std::unique_ptr<AcDbBlockTableRecordIterator> owned(it);
      for (; !it->done(); it->step(true, true)) {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk) m_vecEnt.push_back(Item{id, nullptr});
      }
    }
  }
  GetVecEntRect();
}

// The pointers are stored but not owned, so the entities must live through every later measure and
// draw.
void CDrawEntityToDC::SetVecData(const std::vector<AcDbEntity*>& entities) {
  m_vecEnt.clear();
  for (AcDbEntity* e : entities) m_vecEnt.push_back(Item{AcDbObjectId(), e});
  GetVecEntRect();
}

void CDrawEntityToDC::SetVecData(LPCTSTR handleList) {
  AcDbObjectIdArray ids;
  // A null list is treated as empty.
  AcDbUtils::TransformHandleListToObjIdArray(handleList ? handleList : L"", ids);
  SetVecData(ids);
}

bool CDrawEntityToDC::DrawDC() {
  if (!m_dc.GetSafeHdc()) return false;
  CBrush black;
  black.CreateSolidBrush(RGB(0, 0, 0));
  CBrush* oldBrush = m_dc.SelectObject(&black);
  m_dc.FillRect(&m_rect, &black);
  m_dc.SelectObject(oldBrush);
  // Nothing measured (no entity, or none that opened): the background is all there is.
  if (!m_bHasWindow) return true;
  ForEachEntity([this](const AcDbEntity* e) { DrawEntity(e); });
  return true;
}

template <class Use>
void CDrawEntityToDC::ForEachEntity(Use use) const {
  for (const Item& item : m_vecEnt) {
    if (item.entity) {
      use(item.entity);
      continue;
    }
    // Opened for this use only: an entity erased or closed since it was listed is left out.
    AcDbEntityPointer ent(item.id, AcDb::kForRead);
    if (ent.openStatus() == Acad::eOk) use(ent.object());
  }
}

void CDrawEntityToDC::SetDefaultPalette() {
  // Indices 1 to 255 come from the CAD colour table; 0 (ByBlock) and 256 (ByLayer) both map to
  // white.
  for (int i = 1; i <= 255; ++i) m_colorTable[i] = AcadUtils::CADColorIndexToRGB(i);
  m_colorTable[0] = RGB(255, 255, 255);
  m_colorTable[256] = RGB(255, 255, 255);
}

COLORREF CDrawEntityToDC::GetRGBColor(int index) const {
  // Indices outside 0..256 give white.
  if (index < 0 || index > 256) return RGB(255, 255, 255);
  return m_colorTable[index];
}

// Builds the union of every valid, finite extent and pads it by a fifth of its width and height on
// each side. A window with no width is widened, and one less than a quarter as tall as it is wide
// is given that height. When nothing was measured, m_bHasWindow stays false and DrawDC draws no
// entity.
void CDrawEntityToDC::GetVecEntRect() {
  m_dMinY = m_dMinX = m_dMaxX = m_dMaxY = 0;
  m_bHasWindow = false;
  AcDbExtents all;
  bool any = false;
  ForEachEntity([&](const AcDbEntity* e) {
    AcDbExtents ext;
    Acad::ErrorStatus es;
    if (const AcDbText* text = AcDbText::cast(e)) {
      // measured as a plain text at its position: alignment plays no part
      AcDbText probe(text->position(), text->textStringConst(), text->textStyle(), text->height(), text->rotation());
      es = probe.getGeomExtents(ext);
    } else {
      es = e->getGeomExtents(ext);
    }
    if (es != Acad::eOk || !ext.isValid()) return;
    AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
    all.addExt(ext);
    any = true;
  });
  if (!any) return;
  double minX = all.minPoint().x, maxX = all.maxPoint().x, minY = all.minPoint().y, maxY = all.maxPoint().y;
  double w = maxX - minX, h = maxY - minY;
  // Example: extents 0..10 by 0..4 become −2..12 by −0.8..4.8, a window of 14 by 5.6.
  minX -= 0.2 * w;
  maxX += 0.2 * w;
  minY -= 0.2 * h;
  maxY += 0.2 * h;
  w = maxX - minX;
  h = maxY - minY;
  // A set without width (a vertical line, a point) still needs a window to divide by: a tall one
  // is a quarter of its height wide, a point a unit wide, both about their middle.
  if (w <= 0) {
    double half = h > 0 ? 0.125 * h : 0.5;
    double mid = (minX + maxX) / 2;
    minX = mid - half;
    maxX = mid + half;
    w = maxX - minX;
  }
  if (h < 0.25 * w) {
    // The new band's middle is truncated to a whole number. Example: a horizontal line from 0 to
    // 10 at y = 3 pads to a width of 14, so y runs from 1.25 to 4.75.
    double mid = std::trunc((minY + maxY) / 2);
    minY = mid - 0.125 * w;
    maxY = mid + 0.125 * w;
  }
  m_dMinY = minY;
  m_dMinX = minX;
  m_dMaxX = maxX;
  m_dMaxY = maxY;
  m_bHasWindow = true;
}

CPoint CDrawEntityToDC::GetDCPoint(double x, double y) const {
  // Stretching maps the window onto the rectangle with separate X and Y scales. Otherwise the
  // smaller scale serves both and the window's centre goes to the rectangle's centre, which keeps
  // proportions. Y is flipped in both cases.
  double sx = m_rect.Width() / (m_dMaxX - m_dMinX), sy = m_rect.Height() / (m_dMaxY - m_dMinY);
  if (m_bStretch)
    return CPoint(m_rect.left + ToDevice(sx * (x - m_dMinX)), m_rect.bottom - ToDevice((y - m_dMinY) * sy));
  double s = std::min(sx, sy);
  int sumX = m_rect.left + m_rect.right, sumY = m_rect.top + m_rect.bottom;
  // sumY − sumY / 2 rounds the middle up while sumX / 2 rounds down: 101 gives 51 and 50.
  return CPoint(sumX / 2 + ToDevice((x - (m_dMinX + m_dMaxX) / 2) * s),
                sumY - sumY / 2 + ToDevice(s * ((m_dMaxY + m_dMinY) / 2 - y)));
}

int CDrawEntityToDC::GetTextHigh(double height) const {
  // Uses the vertical scale alone, even when proportions are kept, and caps the result at
  // kMaxTextPixels.
  return std::min(ToDevice(m_rect.Height() / (m_dMaxY - m_dMinY) * height), kMaxTextPixels);
}

int CDrawEntityToDC::GetTextWidth(const AcDbText* text) const {
  // The width is the height scaled by the width factor and passes through the same cap.
  return GetTextHigh(text->height() * text->widthFactor());
}

bool CDrawEntityToDC::DrawEntity(const AcDbEntity* ent) {
  if (!ent) return false;
  int color = ent->colorIndex();
  // A ByLayer colour is replaced by the layer's colour when the layer opens; otherwise 256 remains
  // and draws white.
  if (color == 256) {
    AcDbObjectPointer<AcDbLayerTableRecord> layer(ent->layerId(), AcDb::kForRead);
    if (layer.openStatus() == Acad::eOk) color = layer->colorIndex();
  }
  CPen pen(PS_SOLID, 1, GetRGBColor(color));
  // selected as a GDI object: the pen it replaces may be a stock one, which is no CPen
  CGdiObject* oldPen = m_dc.SelectObject(static_cast<CGdiObject*>(&pen));
  bool drawn = false;
  // The first matching type wins; an entity of no listed type draws nothing and returns false.
  if (const AcDbText* text = AcDbText::cast(ent)) {
    drawn = DrawTextA(text);
  } else if (const AcDb2dPolyline* old = AcDb2dPolyline::cast(ent)) {
    std::unique_ptr<AcDbPolyline> poly(old->toPolyline());
    drawn = DrawPoly(poly.get());
  } else if (const AcDbPolyline* poly = AcDbPolyline::cast(ent)) {
    drawn = DrawPoly(poly);
  } else if (const AcDbLine* line = AcDbLine::cast(ent)) {
    drawn = DrawLine(line);
  } else if (const AcDbCircle* circle = AcDbCircle::cast(ent)) {
    drawn = DrawCircle(circle);
  } else if (const AcDbArc* arc = AcDbArc::cast(ent)) {
    drawn = DrawArc(arc);
  } else if (AcDbBlockReference::cast(ent)) {
    drawn = DrawBlock(ent);
  } else if (const AcDbSolid* solid = AcDbSolid::cast(ent)) {
    drawn = DrawSolid(solid);
  } else if (AcDbRegion::cast(ent)) {
    drawn = DrawRegion(ent);
  } else if (const AcDbHatch* hatch = AcDbHatch::cast(ent)) {
    drawn = DrawHatch(hatch);
  } else if (const AcDbCurve* curve = AcDbCurve::cast(ent)) {
    drawn = DrawOtherCurve(curve);
  }
  m_dc.SelectObject(oldPen);
  return drawn;
}

bool CDrawEntityToDC::DrawLineSeg(const AcGePoint3d& start, const AcGePoint3d& end) {
  m_dc.MoveTo(GetDCPoint(start));
  m_dc.LineTo(GetDCPoint(end));
  return true;
}

bool CDrawEntityToDC::DrawLine(const AcDbLine* line) {
  if (!line) return false;
  return DrawLineSeg(Flat(line->startPoint()), Flat(line->endPoint()));
}

bool CDrawEntityToDC::DrawArc(const AcDbArc* arc) {
  if (!arc) return false;
  AcGePoint3d start, end, mid;
  if (arc->getStartPoint(start) != Acad::eOk || arc->getEndPoint(end) != Acad::eOk ||
      CurveUtils::GetMidPoint(arc, mid) != Acad::eOk)
    return false;
  start = Flat(start);
  end = Flat(end);
  mid = Flat(mid);
  AcGePoint3d center;
  double radius = 0;
  bool clockwise = false;
  // seen edge on, an arc is the chord it stands on
  if (!CircleThrough(start, mid, end, center, radius, clockwise)) return DrawLineSeg(start, end);
  return DrawArcSet(center, radius, start, end, clockwise);
}

bool CDrawEntityToDC::DrawArcSet(const AcGePoint3d& center, double radius, const AcGePoint3d& start,
                                 const AcGePoint3d& end, bool clockwise) {
  // The box's top-left takes the smaller x and the larger y, because Y is flipped on the device.
  CPoint topLeft = GetDCPoint(center.x - radius, center.y + radius);
  CPoint bottomRight = GetDCPoint(center.x + radius, center.y - radius);
  CPoint from = GetDCPoint(start), to = GetDCPoint(end);
  // GDI's Arc runs counter-clockwise by default from its first point to its second, so a clockwise
  // arc is given end first.
  if (clockwise) std::swap(from, to);
  m_dc.Arc(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, from.x, from.y, to.x, to.y);
  return true;
}

bool CDrawEntityToDC::DrawCircle(const AcDbCircle* circle) {
  if (!circle) return false;
  AcGePoint3d c = circle->center();
  double r = circle->radius();
  CPoint topLeft = GetDCPoint(c.x - r, c.y + r), bottomRight = GetDCPoint(c.x + r, c.y - r);
  // A hollow brush keeps Ellipse from filling the circle with the current brush.
  CGdiObject* oldBrush = m_dc.SelectStockObject(HOLLOW_BRUSH);
  m_dc.Ellipse(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  if (oldBrush) m_dc.SelectObject(oldBrush);
  return true;
}

bool CDrawEntityToDC::DrawPoly(const AcDbPolyline* poly) {
  if (!poly) return false;
  for (unsigned int i = 0; i < poly->numVerts(); ++i) {
    switch (poly->segType(i)) {
      case AcDbPolyline::kLine: {
        AcGeLineSeg3d seg;
        if (poly->getLineSegAt(i, seg) == Acad::eOk) DrawLineSeg(Flat(seg.startPoint()), Flat(seg.endPoint()));
        break;
      }
      case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (poly->getArcSegAt(i, arc) == Acad::eOk)
          DrawArcSet(Flat(arc.center()), arc.radius(), Flat(arc.startPoint()), Flat(arc.endPoint()),
                     arc.normal().z < 0);
        break;
      }
      // Segments of other kinds draw nothing.
      default:
        break;
    }
  }
  return true;
}

bool CDrawEntityToDC::DrawSolid(const AcDbSolid* solid) {
  if (!solid) return false;
  AcGePoint3d p[4];
  for (Adesk::UInt16 i = 0; i < 4; ++i) solid->getPointAt(i, p[i]);
  // The corners are joined in their stored order 0, 1, 2, 3 and back to 0.
  for (int i = 0; i < 4; ++i) DrawLineSeg(p[i], p[(i + 1) % 4]);
  return true;
}

bool CDrawEntityToDC::DrawOtherCurve(const AcDbCurve* curve) {
  if (!curve) return false;
  double start = 0, end = 0;
  if (curve->getStartParam(start) != Acad::eOk || curve->getEndParam(end) != Acad::eOk) return false;
  if (!std::isfinite(start) || !std::isfinite(end)) return false;
  // Example: parameters 0 to 1 give steps of 0.02, and the last chord ends exactly at the end
  // parameter, so rounding in i * step leaves no gap.
  double step = (end - start) / kCurveSteps;
  // Counted steps: a parameter where the curve gives no point loses that chord, never the loop.
  for (int i = 0; i < kCurveSteps; ++i) {
    AcGePoint3d from, to;
    if (curve->getPointAtParam(start + i * step, from) != Acad::eOk) continue;
    if (curve->getPointAtParam(i + 1 == kCurveSteps ? end : start + (i + 1) * step, to) != Acad::eOk) continue;
    AcDbLine chord(from, to);
    // The chord takes the curve's properties, so DrawEntity picks the curve's colour for it.
    chord.setPropertiesFrom(curve);
    DrawEntity(&chord);
  }
  return true;
}

// Explodes the reference into new entities, draws each through DrawEntity, so nested references
// explode in turn, and deletes them; on failure, whatever was returned is deleted too.
bool CDrawEntityToDC::DrawBlock(const AcDbEntity* ent) {
  if (!ent) return false;
  AcDbVoidPtrArray pieces;
  if (ent->explode(pieces) != Acad::eOk) {
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    return false;
  }
  for (int i = 0; i < pieces.length(); ++i) {
    std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[i]));
    DrawEntity(piece.get());
  }
  return true;
}

bool CDrawEntityToDC::DrawHatch(const AcDbHatch* hatch) {
  if (!hatch) return false;
  // The hatch's 2D loop points are lifted to its elevation to form temporary lines in its colour.
  double z = hatch->elevation();
  auto drawLine = [&](const AcGePoint2d& a, const AcGePoint2d& b) {
    AcDbLine line(AcGePoint3d(a.x, a.y, z), AcGePoint3d(b.x, b.y, z));
    line.setPropertiesFrom(hatch);
    DrawEntity(&line);
  };
  for (int i = 0; i < hatch->numLoops(); ++i) {
    int type = 0;
    // Polyline loops are read as vertices and bulges; other loops are read as edges.
    if (hatch->loops()[i].type & AcDbHatch::kPolyline) {
      AcGePoint2dArray vertices;
      AcGeDoubleArray bulges;
      if (hatch->getLoopAt(i, type, vertices, bulges) != Acad::eOk) continue;
      // consecutive vertices and, for a loop the drawing closed, back to the first; bulges are
      // not followed
      for (int k = 0; k + 1 < vertices.length(); ++k) drawLine(vertices[k], vertices[k + 1]);
      // The closing line is added only for a closed loop of at least three vertices whose last
      // vertex does not already repeat the first.
      if (!hatch->loops()[i].open && vertices.length() > 2 && !(vertices.first() == vertices.last()))
        drawLine(vertices.last(), vertices.first());
    } else {
      std::vector<AcDbHatch::Edge> edges;
      if (hatch->getLoopAt(i, type, edges) != Acad::eOk) continue;
      for (const AcDbHatch::Edge& edge : edges)
        if (edge.type == AcDbHatch::kLine) drawLine(edge.start, edge.end);
    }
  }
  return true;
}

bool CDrawEntityToDC::DrawTextA(const AcDbText* text) {
  // Skips null and empty strings and text less than a pixel high. The font is bold at the capped
  // height, and the colour comes straight from the text's colour index, so with the default
  // palette ByLayer text is white.
  if (!text) return false;
  const ACHAR* s = text->textStringConst();
  if (!s || !*s) return false;
  int height = GetTextHigh(text->height());
  if (height <= 0) return false;
  CFont font;
  if (!font.CreateFont(height, GetTextWidth(text), 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif"))
    return false;
  CFont* oldFont = m_dc.SelectObject(&font);
  COLORREF oldColor = m_dc.SetTextColor(GetRGBColor(text->colorIndex()));
  // the text stands on the black of the preview, not in a box of the DC's background colour
  int oldMode = m_dc.SetBkMode(TRANSPARENT);
  AcGePoint3d pos = text->position();
  // With GDI's default top-left alignment, TextOut puts the text's top there, so the anchor is
  // raised 1.2 text heights above the insertion point.
  CPoint at = GetDCPoint(pos.x, pos.y + 1.2 * text->height());
  m_dc.TextOut(at.x, at.y, CString(s));
  // The mode, colour and font are restored in reverse order, so the DC is left as it was.
  m_dc.SetBkMode(oldMode);
  m_dc.SetTextColor(oldColor);
  m_dc.SelectObject(oldFont);
  return true;
}
