/*
 * Infinite line, kept as a point and a unit direction.
 */
#include "cad/AcGeLine3d.h"

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point, const AcGeVector3d& direction) {
  m_point = point;
  m_vector = direction.normal();
  return *this;
}
