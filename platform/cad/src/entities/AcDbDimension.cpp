/*
 * Base dimension holding the text, text position, normal, style and block ids. Its transform and
 * extents handle the text position themselves and then call the subclass hooks for the remaining
 * points. Drawing and selection outlines are handed to shared helpers.
 */
#include "cad/AcDbDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DEFINE_MEMBERS(AcDbDimension, AcDbEntity)

SETTER(AcDbDimension, setTextPosition, const AcGePoint3d&, m_textPos)
SETTER(AcDbDimension, setDimensionStyle, AcDbObjectId, m_style)
SETTER(AcDbDimension, setDimBlockId, AcDbObjectId, m_block)
ACHAR* AcDbDimension::dimensionText() const { return acad_strdup(m_text.c_str()); }
Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* t) {
  WRITE_CHECK
  m_text = t ? t : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimension::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimension::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_textPos);
  // The box starts empty, takes the text position, then the subclass's own points.
  addPoints(e);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimension::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_textPos = m * m_textPos;
  m_normal = (m * m_normal).normal();
  transformPoints(m);
  return Acad::eOk;
}

Adesk::Boolean AcDbDimension::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawDimension(this, wd);
  return true;
}

void AcDbDimension::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m,
                                        AcDbObjectId inherited, int depth, CadSelectionShape& out) const {
  outline.addDimension(this, m, inherited, depth, out);
}
