/*
 * Previews a table while the cursor moves: the stored first point and each input point give, axis
 * by axis, the lower-left and upper-right corners the table is drawn between.
 */
#include "DrawTablePointMonitor.h"

#include <algorithm>

Acad::ErrorStatus CDrawTablePointMonitor::monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult&) {
  AcGiViewportDraw* draw = input.drawContext();
  if (!draw) return Acad::eOk;
  const AcGePoint3d& p = input.computedPoint();
  m_table.m_ptLowerLeft =
      AcGePoint3d(std::min(m_ptFirst.x, p.x), std::min(m_ptFirst.y, p.y), std::min(m_ptFirst.z, p.z));
  m_table.m_ptUpperRight =
      AcGePoint3d(std::max(m_ptFirst.x, p.x), std::max(m_ptFirst.y, p.y), std::max(m_ptFirst.z, p.z));
  m_table.DrawPreview(draw);
  return Acad::eOk;
}
