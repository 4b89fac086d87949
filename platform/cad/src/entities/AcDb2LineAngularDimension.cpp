/*
 * Holds the five defining points of an angular dimension between two lines. The setters store the
 * points, transformPoints moves all five by one matrix, and addPoints adds them to extents.
 */
#include "cad/AcDb2LineAngularDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb2LineAngularDimension, AcDbDimension, L"DIMENSION")

SETTER(AcDb2LineAngularDimension, setXLine1Start, const AcGePoint3d&, m_l1s)
SETTER(AcDb2LineAngularDimension, setXLine1End, const AcGePoint3d&, m_l1e)
SETTER(AcDb2LineAngularDimension, setXLine2Start, const AcGePoint3d&, m_l2s)
SETTER(AcDb2LineAngularDimension, setXLine2End, const AcGePoint3d&, m_l2e)
SETTER(AcDb2LineAngularDimension, setArcPoint, const AcGePoint3d&, m_arc)
void AcDb2LineAngularDimension::transformPoints(const AcGeMatrix3d& m) {
  // Every point must move by the same matrix; a point left out here would stay behind while the
  // others moved.
  m_l1s = m * m_l1s;
  m_l1e = m * m_l1e;
  m_l2s = m * m_l2s;
  m_l2e = m * m_l2e;
  m_arc = m * m_arc;
}
void AcDb2LineAngularDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_l1s);
  e.addPoint(m_l1e);
  e.addPoint(m_l2s);
  e.addPoint(m_l2e);
  e.addPoint(m_arc);
}
