/*
 * Draws a rubber-band rectangle from a fixed first point to the cursor while a point is picked.
 * CreateRectangle converts both corners to the UCS, flattens the box to z = 0, sets the first
 * corner's UCS z as elevation and transforms the result to world. monitorInputPoint draws it as
 * transient geometry each time a point is computed, then deletes it.
 */
#include "SurveyRectMonitor.h"

#include <memory>

#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "cad/AcDbExtents.h"
#include "cad/AcEdInputPoint.h"
#include "cad/AcGiViewportDraw.h"
#include "cad/AcDbUcs.h"

AcDbPolyline* CSurveyRectMonitor::CreateRectangle(const AcGePoint3d& first, const AcGePoint3d& second) {
  const AcGePoint3d a = AcGeUtils::WcsToUcs(first), b = AcGeUtils::WcsToUcs(second);
  AcDbExtents box;
  box.addPoint(AcGePoint3d(a.x, a.y, 0));
  box.addPoint(AcGePoint3d(b.x, b.y, 0));
  AcDbPolyline* pline = AcDbUtils::CreatePline(box);
  if (!pline) return nullptr;
  pline->setElevation(a.z);
  AcGeMatrix3d ucsToWorld;
  if (acdbUcsMatrix(ucsToWorld) && pline->transformBy(ucsToWorld) != Acad::eOk) {
    delete pline;
    return nullptr;
  }
  return pline;
}

Acad::ErrorStatus CSurveyRectMonitor::monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult&) {
  if (!input.pointComputed() || !input.drawContext()) return Acad::eOk;
  std::unique_ptr<AcDbPolyline> pline(CreateRectangle(m_ptFirst, input.computedPoint()));
  if (!pline) return Acad::eInvalidInput;
  pline->setDatabaseDefaults();
  input.drawContext()->geometry().draw(pline.get());
  return Acad::eOk;
}
