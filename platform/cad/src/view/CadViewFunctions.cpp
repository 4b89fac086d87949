/*
 * View functions in the ads style, acting on the host's current view. acedSetCurrentView moves a
 * viewport or replaces the current view, and acedTrans converts a point between two coordinate
 * systems by passing through world coordinates. toWorld gives the matrix for a system named by a
 * code or by a normal.
 */
#include "cad/CadViewFunctions.h"

#include <cmath>

#include "cad/AcDbViewTableRecord.h"
#include "cad/AcDbViewport.h"
#include "cad/CadHost.h"
#include "cad/AcDbUcs.h"

namespace {
CadView& currentView() { return CadHost::instance().variables().view(); }

// The transform from a coordinate system to world; false for one that is not known.
bool toWorld(const resbuf* cs, AcGeMatrix3d& m) {
  if (!cs) return false;
  // Code 0 is world, 1 is the UCS (identity when acdbUcsMatrix fails), and 2 is the display.
  if (cs->restype == RTSHORT) {
    switch (cs->resval.rint) {
      case 0:
        m = AcGeMatrix3d::kIdentity;
        return true;
      case 1:
        if (!acdbUcsMatrix(m)) m = AcGeMatrix3d::kIdentity;
        return true;
      case 2:
        m = currentView().displayToWorld();
        return true;
      default:
        return false;
    }
  }
  if (cs->restype == RT3DPOINT) {
    AcGeVector3d n(cs->resval.rpoint[0], cs->resval.rpoint[1], cs->resval.rpoint[2]);
    // A point is taken as a normal; a zero or non-finite length is refused.
    if (!std::isfinite(n.length()) || n.length() == 0) return false;
    m = AcGeMatrix3d::planeToWorld(n);
    return true;
  }
  return false;
}
}  // namespace

Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport* viewport) {
  if (!view) return Acad::eInvalidInput;
  // With a viewport, only its center and height change, and the current view and its history are
  // left alone.
  if (viewport) {
    double h = view->height();
    AcGePoint2d c = view->centerPoint();
    if (!std::isfinite(h) || h <= 0 || !std::isfinite(c.x) || !std::isfinite(c.y)) return Acad::eInvalidInput;
    viewport->setViewCenter(c);
    viewport->setViewHeight(h);
    return Acad::eOk;
  }
  // recordView runs before set, even when set then refuses the record.
  CadHost::instance().variables().recordView();
  return currentView().set(*view);
}

int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (!pt || !result) return RTERROR;
  AcGeMatrix3d a, b;
  if (!toWorld(from, a) || !toWorld(to, b)) return RTERROR;
  // Maps from the first system to world, then from world into the second.
  AcGeMatrix3d m = b.inverse() * a;
  AcGePoint3d q;
  // A displacement ignores the translation and keeps only rotation and scaling.
  if (disp) {
    AcGeVector3d v = m * AcGeVector3d(pt[0], pt[1], pt[2]);
    q = AcGePoint3d(v.x, v.y, v.z);
  } else {
    q = m * AcGePoint3d(pt[0], pt[1], pt[2]);
  }
  result[0] = q.x, result[1] = q.y, result[2] = q.z;
  return RTNORM;
}
