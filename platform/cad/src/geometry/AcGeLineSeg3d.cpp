/*
 * Segment, kept as its start and the unnormalised start-to-end vector.
 */
#include "cad/AcGeLineSeg3d.h"

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& start, const AcGePoint3d& end) {
  m_point = start;
  m_vector = end - start;
  return *this;
}
