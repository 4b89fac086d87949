/*
 * Holds a box as its minimum and maximum corners, grown by points and other boxes and moved by
 * matrices.
 */
#pragma once
// An axis-aligned box, empty until a point is added.
#include "CadApi.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcadErrors.h"

class KTN_CAD_API AcDbExtents {
 public:
  AcDbExtents();
  // Stores the corners as given, without reordering; a min above max on any axis leaves isValid
  // false.
  AcDbExtents(const AcGePoint3d& minPt, const AcGePoint3d& maxPt) : m_min(minPt), m_max(maxPt) {}
  AcGePoint3d minPoint() const { return m_min; }
  AcGePoint3d maxPoint() const { return m_max; }
  Acad::ErrorStatus set(const AcGePoint3d& minPt, const AcGePoint3d& maxPt);
  void addPoint(const AcGePoint3d& p);
  void addExt(const AcDbExtents& e);
  bool isValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m);

 private:
  AcGePoint3d m_min, m_max;
};
