/*
 * Stores a hatch's pattern settings and boundary loops; each loop is 2D points with bulges in the
 * plane set by normal and elevation. Each mutator runs WRITE_CHECK first. Area, transform and
 * extents are delegated to the shared loop helpers, so they follow that plane.
 */
#include "cad/AcDbHatch.h"

#include "AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, L"HATCH")

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType t, const ACHAR* name) {
  WRITE_CHECK
  if (!name || !*name) return Acad::eInvalidInput;
  m_ptype = t;
  m_pattern = name;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double s) {
  WRITE_CHECK
  if (s <= 0) return Acad::eInvalidInput;
  m_scale = s;
  return Acad::eOk;
}
SETTER(AcDbHatch, setPatternAngle, double, m_angle)
SETTER(AcDbHatch, setAssociative, bool, m_assoc)
SETTER(AcDbHatch, setElevation, double, m_elevation)
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  // Stored as a unit vector; a zero-length normal is refused.
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendLoop(int type, const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
  WRITE_CHECK
  if (v.length() < 2) return Acad::eInvalidInput;
  Loop l;
  // Every appended loop is marked kPolyline in addition to the caller's type bits.
  l.type = type | kPolyline;
  l.vertices = v;
  l.bulges = b;
  // Makes the bulge count equal the vertex count, whatever length the caller passed.
  l.bulges.setLogicalLength(v.length());
  m_loops.push_back(l);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int i, int& type, AcGePoint2dArray& v, AcGeDoubleArray& b) const {
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  type = m_loops[i].type;
  v = m_loops[i].vertices;
  b = m_loops[i].bulges;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::removeLoopAt(int i) {
  WRITE_CHECK
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  m_loops.erase(m_loops.begin() + i);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getArea(double& a) const {
  // Always returns eOk, because the helper already clamps the area at zero.
  a = AcDbEntityHelpers::loopsArea(m_loops);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcDbEntityHelpers::transformLoops(m_loops, m_elevation, m_normal, m);
  // The pattern scale follows the transform's linear scale, so the pattern keeps its size relative
  // to the boundary.
  m_scale *= CadGeometry::linearScale(m);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& e) const {
  // Resets to the empty box first, so a hatch without loops reports eInvalidExtents rather than
  // the caller's old box.
  e = AcDbExtents();
  AcDbEntityHelpers::loopsExtents(m_loops, m_elevation, m_normal, e);
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}
