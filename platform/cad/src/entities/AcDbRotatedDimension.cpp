/*
 * Measures a dimension between two points along a fixed rotation angle instead of along the line
 * that joins them.
 */
#include "cad/AcDbRotatedDimension.h"

#include <cmath>

#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbAlignedDimension, L"DIMENSION")

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                           const AcGePoint3d& line, const ACHAR* text, AcDbObjectId style)
    : AcDbAlignedDimension(p1, p2, line, text, style), m_rot(rotation) {}
SETTER(AcDbRotatedDimension, setRotation, double, m_rot)
double AcDbRotatedDimension::measurement() const {
  AcGeVector3d d = m_p2 - m_p1;
  // The value is the projection of p2 - p1 onto the unit vector at m_rot. For example, points 3
  // apart in x and 4 in y measure 3 at rotation 0 and 4 at rotation pi/2.
  return std::fabs(d.x * std::cos(m_rot) + d.y * std::sin(m_rot));
}
