/*
 * Axis-aligned box that starts inverted, with min at 1e20 and max at −1e20, so the first added
 * point sets both corners and isValid can tell an empty box apart.
 */
#include "cad/AcDbExtents.h"

#include <algorithm>
#include <bit>
#include <cstdint>

AcDbExtents::AcDbExtents() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& a, const AcGePoint3d& b) {
  // Refuses a box whose minimum exceeds its maximum on any axis, leaving the current box
  // unchanged.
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
  // A flat box (a plan's entities are) has four corners: the other four are the same points.
  const int corners = std::bit_cast<uint64_t>(m_min.z) == std::bit_cast<uint64_t>(m_max.z) ? 4 : 8;
  for (int i = 0; i < corners; ++i) {
    // Bits 0, 1 and 2 of i pick max or min for x, y and z. For example, i = 5 gives (max.x, min.y,
    // max.z).
    AcGePoint3d p((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
    out.addPoint(m * p);
  }
  *this = out;
  return Acad::eOk;
}
