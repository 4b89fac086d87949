/*
 * Keeps a radial dimension's center and chord point, with setters for these and the leader length.
 * Transforms and extents use only the two points, so transformPoints leaves the leader length
 * unchanged.
 */
#include "cad/AcDbRadialDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRadialDimension, AcDbDimension, L"DIMENSION")

SETTER(AcDbRadialDimension, setCenter, const AcGePoint3d&, m_center)
SETTER(AcDbRadialDimension, setChordPoint, const AcGePoint3d&, m_chord)
SETTER(AcDbRadialDimension, setLeaderLength, double, m_leaderLength)
void AcDbRadialDimension::transformPoints(const AcGeMatrix3d& m) {
  // Both points are carried by the full matrix, translation included.
  m_center = m * m_center;
  m_chord = m * m_chord;
}
void AcDbRadialDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_center);
  e.addPoint(m_chord);
}
