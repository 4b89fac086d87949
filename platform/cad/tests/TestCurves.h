// Curves the curve tests share, each new and the caller's to own.
#pragma once

#include "cad/AcDbEntities.h"

namespace testcurves {

// (0,0) -> (10,0) -> (10,10) -> (0,10), closed; the top edge a half circle outwards (centre (5,10), radius 5).
inline AcDbPolyline* NewSquare() {
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(0, 0));
  p->addVertexAt(1, AcGePoint2d(10, 0));
  p->addVertexAt(2, AcGePoint2d(10, 10), 1.0);
  p->addVertexAt(3, AcGePoint2d(0, 10));
  p->setClosed(true);
  return p;
}

// An open polyline (0,0) -> (10,0), then a half circle below to (20,0) (centre (15,0), radius 5).
inline AcDbPolyline* NewHook() {
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(0, 0));
  p->addVertexAt(1, AcGePoint2d(10, 0), 1.0);
  p->addVertexAt(2, AcGePoint2d(20, 0));
  return p;
}

// An open 2D polyline (0,0) -> (10,0) -> (10,10) at an elevation.
inline AcDb2dPolyline* NewCorner2d(double elevation) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(10, 0, 0));
  pts.append(AcGePoint3d(10, 10, 0));
  return new AcDb2dPolyline(AcDb::k2dSimplePoly, pts, elevation);
}

}  // namespace testcurves
