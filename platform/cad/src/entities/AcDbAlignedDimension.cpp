/*
 * Holds the two extension line points and the dimension line point of an aligned dimension. The
 * constructor sets the text, style and text position, and transformPoints and addPoints act on all
 * three points together.
 */
#include "cad/AcDbAlignedDimension.h"

#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbDimension, L"DIMENSION")

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& line,
                                           const ACHAR* text, AcDbObjectId style)
    : m_p1(p1), m_p2(p2), m_line(line) {
  setDimensionText(text);
  setDimensionStyle(style);
  // The text position starts at the dimension line point.
  setTextPosition(line);
}
SETTER(AcDbAlignedDimension, setXLine1Point, const AcGePoint3d&, m_p1)
SETTER(AcDbAlignedDimension, setXLine2Point, const AcGePoint3d&, m_p2)
SETTER(AcDbAlignedDimension, setDimLinePoint, const AcGePoint3d&, m_line)
void AcDbAlignedDimension::transformPoints(const AcGeMatrix3d& m) {
  // All three points move by the same matrix, so the dimension keeps its shape.
  m_p1 = m * m_p1;
  m_p2 = m * m_p2;
  m_line = m * m_line;
}
void AcDbAlignedDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_p1);
  e.addPoint(m_p2);
  e.addPoint(m_line);
}
