/*
 * Implements a multiline text entity. text() removes the formatting codes from the stored
 * contents. getGeomExtents estimates a box from that plain text, using the height, width,
 * attachment point and rotation. A transform moves the location, carries the rotation into the new
 * plane and scales the height and width.
 */
#include "cad/AcDbMText.h"

#include <algorithm>
#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, L"MTEXT")

SETTER(AcDbMText, setLocation, const AcGePoint3d&, m_loc)
SETTER(AcDbMText, setRotation, double, m_rotation)
SETTER(AcDbMText, setTextStyle, AcDbObjectId, m_style)
SETTER(AcDbMText, setAttachment, AttachmentPoint, m_attach)
ACHAR* AcDbMText::contents() const { return acad_strdup(m_text.c_str()); }
int AcDbMText::setContents(const ACHAR* s) {
  if (!isWriteEnabled()) return 0;
  // Null contents are stored as empty. The method returns the stored length, or 0 when the entity
  // is not open for writing.
  m_text = s ? s : L"";
  return (int)m_text.size();
}
Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
  WRITE_CHECK
  if (h <= 0) return Acad::eInvalidInput;
  m_height = h;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setWidth(double w) {
  WRITE_CHECK
  if (w < 0) return Acad::eInvalidInput;
  m_width = w;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
std::wstring AcDbMText::text() const {
  // Drops formatting: \P becomes a line end, other \X...; codes and braces go.
  std::wstring out;
  for (size_t i = 0; i < m_text.size(); ++i) {
    wchar_t c = m_text[i];
    if (c == L'{' || c == L'}') continue;
    // A backslash as the very last character is kept as it is.
    if (c != L'\\' || i + 1 >= m_text.size()) {
      out += c;
      continue;
    }
    wchar_t k = m_text[++i];
    if (k == L'P') {
      out += L'\n';
    } else if (k == L'\\' || k == L'{' || k == L'}') {
      out += k;
    } else if (k == L'~') {
      out += L' ';
    } else if (std::wstring(L"LlOoKk").find(k) != std::wstring::npos) {
    } else {
      // Any other code runs up to its semicolon, so "A\fArial;B" gives "AB". If no semicolon
      // follows, the rest of the text is dropped.
      size_t semi = m_text.find(L';', i);
      if (semi == std::wstring::npos) break;
      i = semi;
    }
  }
  return out;
}
Acad::ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d n = (m * m_normal).normal();
  // The angle is carried over using the old normal, so this must run before m_normal is replaced.
  m_rotation = AcDbEntityHelpers::transformAngle(m_rotation, m_normal, m, n);
  m_loc = m * m_loc;
  double s = CadGeometry::linearScale(m);
  m_height *= s;
  m_width *= s;
  m_normal = n;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& e) const {
  std::wstring t = text();
  int lines = 1;
  double longest = 0, cur = 0;
  for (wchar_t c : t) {
    if (c == L'\n') {
      ++lines;
      cur = 0;
      continue;
    }
    // Width guess: each character below U+2E80 counts as 0.6 of the height, and any other
    // character as a full height.
    cur += (c < 0x2E80 ? 0.6 : 1.0) * m_height;
    longest = std::max(longest, cur);
  }
  // A width of zero lets the longest line set the width. Lines are spaced 1.6667 heights apart, so
  // one line is one height tall and two lines are 2.6667 heights.
  double w = m_width > 0 ? m_width : longest, h = m_height * (lines * 1.6667 - 0.6667);
  // Attachments 1 to 9 give a column and a row, each 0 to 2. For example, 5 gives column 1 and row
  // 1, so dx = -w/2 and dy = -h/2, which centres the box on the location. Row 0 hangs the box
  // wholly below the location.
  int col = (m_attach - 1) % 3, row = (m_attach - 1) / 3;
  double dx = -w * col / 2.0, dy = -h + h * row / 2.0;
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
  // The location in plane coordinates, so the corners can be rotated within the plane and then
  // taken back to world by toW.
  AcGePoint3d b = AcGeMatrix3d::worldToPlane(m_normal) * m_loc;
  double c = std::cos(m_rotation), s = std::sin(m_rotation);
  e = AcDbExtents();
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of i picks the left or right edge, and bit 1 picks the bottom or top.
    double x = dx + ((i & 1) ? w : 0), y = dy + ((i & 2) ? h : 0);
    e.addPoint(toW * AcGePoint3d(b.x + x * c - y * s, b.y + x * s + y * c, b.z));
  }
  return Acad::eOk;
}

Adesk::Boolean AcDbMText::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawMText(this, wd);
  return true;
}

void AcDbMText::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                    CadSelectionShape& out) const {
  outline.addBox(this, location(), normal(), rotation(), m, out);
}
