/*
 * Queries shared by lines and segments, over their stored point and vector.
 */
#include "cad/AcGeLinearEnt3d.h"

#include "cad/AcGeLine3d.h"

bool AcGeLinearEnt3d::isLinear(AcGeLine3d& line, const AcGeTol&) const {
  line.set(m_point, m_vector);
  return true;
}

void AcGeLinearEnt3d::spanPoints(AcGePoint3dArray& points) const {
  points.append(m_point);
  points.append(m_point + m_vector);
}
