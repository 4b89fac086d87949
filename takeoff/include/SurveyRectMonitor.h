// The rubber-band rectangle of the rectangle take-off: while the second corner is asked, the
// rectangle from the first corner to the cursor is drawn as temporary graphics. The rectangle's
// sides run along the axes of the user's coordinate system.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbPolyline.h"
#include "cad/AcEdInputPointMonitor.h"
#include "cad/AcGePoint3d.h"

class AFX_EXT_CLASS CSurveyRectMonitor : public AcEdInputPointMonitor {
 public:
  // The first corner in world coordinates.
  explicit CSurveyRectMonitor(const AcGePoint3d& firstCorner = AcGePoint3d()) : m_ptFirst(firstCorner) {}
  ~CSurveyRectMonitor() override = default;

  const AcGePoint3d& FirstCorner() const { return m_ptFirst; }

  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) override;

  // A new closed polyline (not in a drawing) along the box of two world points, its sides along
  // the axes of the current user coordinate system, in the plane of that system through the
  // first point. Null when it cannot be made. The caller deletes it or adds it to a drawing.
  static AcDbPolyline* CreateRectangle(const AcGePoint3d& first, const AcGePoint3d& second);

 private:
  AcGePoint3d m_ptFirst;
};
