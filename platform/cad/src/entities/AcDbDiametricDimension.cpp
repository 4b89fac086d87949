/*
 * Diametric dimension holding two chord points and a leader length. Its transformPoints and
 * addPoints hooks let the base dimension transform both chord points and include them in the
 * geometric extents.
 */
#include "cad/AcDbDiametricDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDiametricDimension, AcDbDimension, L"DIMENSION")

SETTER(AcDbDiametricDimension, setChordPoint, const AcGePoint3d&, m_chord)
SETTER(AcDbDiametricDimension, setFarChordPoint, const AcGePoint3d&, m_farChord)
SETTER(AcDbDiametricDimension, setLeaderLength, double, m_leaderLength)
void AcDbDiametricDimension::transformPoints(const AcGeMatrix3d& m) {
  m_chord = m * m_chord;
  m_farChord = m * m_farChord;
}
void AcDbDiametricDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_chord);
  e.addPoint(m_farChord);
}
