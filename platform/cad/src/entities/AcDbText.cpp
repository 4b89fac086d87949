/*
 * Holds one line of text placed in its own plane by a normal. The setters refuse a height or width
 * factor that is not positive, and a zero normal. A transform moves the position, alignment point,
 * rotation and height together. Extents are estimated without font metrics, from the characters,
 * justification and rotation, laid out in the text's plane and carried back to world coordinates.
 */
#include "cad/AcDbText.h"

#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, L"TEXT")

AcDbText::AcDbText(const AcGePoint3d& pos, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : m_pos(pos), m_text(text ? text : L""), m_style(style), m_height(height), m_rotation(rotation) {}
SETTER(AcDbText, setPosition, const AcGePoint3d&, m_pos)
SETTER(AcDbText, setAlignmentPoint, const AcGePoint3d&, m_align)
SETTER(AcDbText, setTextStyle, AcDbObjectId, m_style)
SETTER(AcDbText, setRotation, double, m_rotation)
SETTER(AcDbText, setOblique, double, m_oblique)
SETTER(AcDbText, setHorizontalMode, AcDb::TextHorzMode, m_h)
SETTER(AcDbText, setVerticalMode, AcDb::TextVertMode, m_v)
ACHAR* AcDbText::textString() const { return acad_strdup(m_text.c_str()); }
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* s) {
  WRITE_CHECK
  m_text = s ? s : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setHeight(double h) {
  WRITE_CHECK
  if (h <= 0) return Acad::eInvalidInput;
  m_height = h;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
  WRITE_CHECK
  if (w <= 0) return Acad::eInvalidInput;
  m_width = w;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d n = (m * m_normal).normal();
  // The rotation is recomputed from the old normal to the new one before m_normal is replaced,
  // since transformAngle needs both.
  m_rotation = AcDbEntityHelpers::transformAngle(m_rotation, m_normal, m, n);
  m_pos = m * m_pos;
  m_align = m * m_align;
  // The height scales by the matrix's linear scale factor.
  m_height *= CadGeometry::linearScale(m);
  m_normal = n;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& e) const {
  // Without font metrics: each character is taken as wide as the height times the width factor
  // (a Chinese character fills its cell; Latin ones about half of it).
  double w = 0;
  // Characters below U+2E80 count as 0.6 of a cell and all others as a full cell. For example,
  // "AB" at height 2 and width factor 1 is 2.4 wide.
  for (wchar_t c : m_text) w += (c < 0x2E80 ? 0.6 : 1.0) * m_height * m_width;
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
  // Default-aligned text is placed by its position; any other alignment uses the alignment point.
  AcGePoint3d base = isDefaultAlignment() ? m_pos : m_align;
  // The box is worked out in the text's plane, and toW maps the corners back to world coordinates.
  AcGePoint3d b = AcGeMatrix3d::worldToPlane(m_normal) * base;
  double dx = 0, dy = 0;
  switch (m_h) {
    case AcDb::kTextCenter:
    case AcDb::kTextMid:
      // Center and middle texts start half the width to the left of the base point.
      dx = -w / 2;
      break;
    case AcDb::kTextRight:
      dx = -w;
      break;
    default:
      break;
  }
  // Middle horizontal mode also centers the text vertically.
  if (m_h == AcDb::kTextMid || m_v == AcDb::kTextVertMid) dy = -m_height / 2;
  if (m_v == AcDb::kTextTop) dy = -m_height;
  double c = std::cos(m_rotation), s = std::sin(m_rotation);
  e = AcDbExtents();
  for (int i = 0; i < 4; ++i) {
    // Corner i takes its x from bit 0 and its y from bit 1, so i = 0..3 covers the box, rotated
    // about the base point.
    double x = dx + ((i & 1) ? w : 0), y = dy + ((i & 2) ? m_height : 0);
    e.addPoint(toW * AcGePoint3d(b.x + x * c - y * s, b.y + x * s + y * c, b.z));
  }
  return Acad::eOk;
}

Adesk::Boolean AcDbText::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawText(this, wd);
  return true;
}

void AcDbText::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                   CadSelectionShape& out) const {
  outline.addBox(this, position(), normal(), rotation(), m, out);
}
