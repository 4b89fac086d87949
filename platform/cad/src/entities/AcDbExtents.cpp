/*
 * An axis-aligned 3D box grown point by point. A new box starts inverted, with min at 1e20 and max
 * at -1e20, so the first added point sets both corners, and isValid can tell an empty box from one
 * holding points.
 */
#include "cad/AcDbExtents.h"

#include "entities/CadBoxCorners.h"

#include <algorithm>

AcDbExtents::AcDbExtents() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& a, const AcGePoint3d& b) {
  // Corners out of order on any axis are refused, leaving the box unchanged.
  if (a.x > b.x || a.y > b.y || a.z > b.z) return Acad::eInvalidExtents;
  m_min = a;
  m_max = b;
  return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], p[i]);
    m_max[i] = std::max(m_max[i], p[i]);
  }
}

void AcDbExtents::addExt(const AcDbExtents& e) {
  if (!e.isValid()) return;
  addPoint(e.m_min);
  addPoint(e.m_max);
}

Acad::ErrorStatus AcDbExtents::transformBy(const AcGeMatrix3d& m) {
  if (!isValid()) return Acad::eInvalidExtents;
  AcDbExtents out;
  CadBoxCorners::add(m_min, m_max, m, out);
  *this = out;
  return Acad::eOk;
}
