/*
 * Changes the current view for a scope and can put the old one back. Every constructor first saves
 * the current view through the SaveCurrent constructor, then sets a view from a record, two
 * corners, extents or the extents of entities. The destructor restores the saved view into the
 * same viewport when restore is nonzero. GetCurrentView rebuilds a view record from the view
 * system variables. Each SetCurrentView overload ends in the record version, which, with force
 * zero, leaves alone a view that already shows the requested area.
 */
#include "CCadView.h"

#include <cmath>

#include "AcUiUtils.h"
#include "cad/AcDbEntity.h"
#include "cad/AcEd.h"

namespace {
resbuf Cs(int code) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = (short)code;
  return rb;
}

// A point from the user coordinate system to world (0) or display (2) coordinates; a direction
// when disp is set.
AcGePoint3d FromUcs(const double (&p)[3], int to, int disp = 0) {
  // The source is always the UCS, code 1. A nonzero disp translates a direction, which is rotated
  // but not moved.
  resbuf from = Cs(1), toCs = Cs(to);
  ads_point out = {p[0], p[1], p[2]};
  acedTrans(p, &from, &toCs, disp, out);
  return AcGePoint3d(out[0], out[1], out[2]);
}
}  // namespace

CCadView::CCadView(SaveCurrent, int force, int restore, AcDbViewport* viewport)
    : m_pSavedView(std::make_unique<AcDbViewTableRecord>()),
      m_nForce(force),
      m_pViewport(viewport),
      m_nRestore(restore) {
  GetCurrentView(*m_pSavedView);
}

CCadView::CCadView(const AcDbViewTableRecord& view, int force, int restore, AcDbViewport* viewport)
    : CCadView(SaveCurrent{}, force, restore, viewport) {
  SetCurrentView(view, m_nForce, m_pViewport);
}

CCadView::CCadView(const AcGePoint2d& p1, const AcGePoint2d& p2, int force, int restore, AcDbViewport* viewport)
    : CCadView(SaveCurrent{}, force, restore, viewport) {
  SetCurrentView(p1, p2, m_nForce, m_pViewport);
}

CCadView::CCadView(const AcGePoint3d& p1, const AcGePoint3d& p2, int force, int restore, AcDbViewport* viewport)
    : CCadView(SaveCurrent{}, force, restore, viewport) {
  SetCurrentView(p1, p2, m_nForce, m_pViewport);
}

CCadView::CCadView(const AcDbExtents& extents, int force, int restore, AcDbViewport* viewport)
    : CCadView(SaveCurrent{}, force, restore, viewport) {
  SetCurrentView(extents, m_nForce, m_pViewport);
}

CCadView::CCadView(const AcDbObjectIdArray& ids, int force, int restore, AcDbViewport* viewport)
    : CCadView(SaveCurrent{}, force, restore, viewport) {
  // With no ids, the saved view is set again; it is the current one, so this changes nothing when
  // force is zero.
  if (ids.isEmpty()) {
    SetCurrentView(*m_pSavedView, m_nForce, m_pViewport);
    return;
  }
  AcDbExtents box;
  // Entities that fail to open or have no valid extents add nothing; if none add anything, box
  // stays invalid and the view is left alone.
  for (int i = 0; i < ids.length(); ++i) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, ids[i], AcDb::kForRead) != Acad::eOk || !ent) continue;
    AcDbExtents e;
    if (ent->getGeomExtents(e) == Acad::eOk && e.isValid()) box.addExt(e);
    ent->close();
  }
  SetCurrentView(box, m_nForce, m_pViewport);
}

CCadView::~CCadView() {
  if (m_nRestore) acedSetCurrentView(m_pSavedView.get(), m_pViewport);
}

void CCadView::GetCurrentView(AcDbViewTableRecord& view) {
  int mode = 0;
  AcUiUtils::GetCADVar(L"VIEWMODE", mode);
  // Bit 16 set means the front clip is not at the eye, hence the inverted test.
  view.setPerspectiveEnabled((mode & 1) != 0);
  view.setFrontClipEnabled((mode & 2) != 0);
  view.setBackClipEnabled((mode & 4) != 0);
  view.setFrontClipAtEye((mode & 16) == 0);

  double back = 0, front = 0, lens = 50, twist = 0, height = 0;
  AcUiUtils::GetCADVar(L"BACKZ", back);
  AcUiUtils::GetCADVar(L"FRONTZ", front);
  AcUiUtils::GetCADVar(L"LENSLENGTH", lens);
  AcUiUtils::GetCADVar(L"VIEWTWIST", twist);
  AcUiUtils::GetCADVar(L"VIEWSIZE", height);
  view.setBackClipDistance(back);
  view.setFrontClipDistance(front);
  view.setLensLength(lens);
  view.setViewTwist(twist);
  view.setHeight(height);

  double ctr[3] = {0, 0, 0}, target[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, vsmin[3] = {0, 0, 0}, vsmax[3] = {0, 0, 0};
  AcUiUtils::GetCADVar(L"VIEWCTR", ctr);
  AcUiUtils::GetCADVar(L"TARGET", target);
  AcUiUtils::GetCADVar(L"VIEWDIR", dir);
  AcUiUtils::GetCADVar(L"VSMIN", vsmin);
  AcUiUtils::GetCADVar(L"VSMAX", vsmax);
  // VIEWCTR goes to display coordinates, TARGET to world, and VIEWDIR to world as a direction.
  AcGePoint3d c = FromUcs(ctr, 2);
  view.setCenterPoint(AcGePoint2d(c.x, c.y));
  view.setTarget(FromUcs(target, 0));
  view.setViewDirection(FromUcs(dir, 0, 1).asVector());
  AcGePoint3d lo = FromUcs(vsmin, 2), hi = FromUcs(vsmax, 2);
  double dy = std::fabs(hi.y - lo.y);
  // The width follows the screen's aspect: VIEWSIZE 100 and a VSMIN-VSMAX box of 1600 by 900 give
  // 100 x 1600 / 900, about 177.8. A box with no height gives 0.
  view.setWidth(dy > 0 ? height * std::fabs(hi.x - lo.x) / dy : 0);
}

int CCadView::SetCurrentView(const AcDbViewTableRecord& view, int force, AcDbViewport* viewport) {
  if (!force) {
    AcDbViewTableRecord cur;
    GetCurrentView(cur);
    double dh = cur.height() - view.height(), dw = cur.width() - view.width();
    // Worked case: the current view is 100 by 80 at (0,0) and the requested one 40 by 20 at
    // (25,10). dh and dw are both 60 and both centre gaps are within 30, so the request already
    // fits and 1 is returned with no change.
    if (dh >= 0 && dw >= 0 && std::fabs(view.centerPoint().y - cur.centerPoint().y) <= dh / 2 &&
        std::fabs(view.centerPoint().x - cur.centerPoint().x) <= dw / 2)
      return 1;
  }
  // A record of our own: the one given may belong to a drawing.
  AcDbViewTableRecord copy;
  copy.setCenterPoint(view.centerPoint());
  copy.setHeight(view.height());
  copy.setWidth(view.width());
  copy.setTarget(view.target());
  copy.setViewDirection(view.viewDirection());
  copy.setLensLength(view.lensLength());
  copy.setFrontClipDistance(view.frontClipDistance());
  copy.setBackClipDistance(view.backClipDistance());
  copy.setPerspectiveEnabled(view.perspectiveEnabled());
  copy.setFrontClipEnabled(view.frontClipEnabled());
  copy.setBackClipEnabled(view.backClipEnabled());
  copy.setFrontClipAtEye(view.frontClipAtEye());
  copy.setViewTwist(view.viewTwist());
  // 1 means the view was set or was already shown; 0 means setting it failed.
  return acedSetCurrentView(&copy, viewport) == Acad::eOk ? 1 : 0;
}

int CCadView::SetCurrentView(const AcGePoint2d& p1, const AcGePoint2d& p2, int force, AcDbViewport* viewport) {
  AcDbViewTableRecord view;
  // Centre and absolute sizes make the order of the corners irrelevant: (10,0) and (0,6) give
  // centre (5,3), width 10 and height 6.
  view.setCenterPoint(AcGePoint2d((p1.x + p2.x) / 2, (p1.y + p2.y) / 2));
  view.setWidth(std::fabs(p2.x - p1.x));
  view.setHeight(std::fabs(p2.y - p1.y));
  return SetCurrentView(view, force, viewport);
}

int CCadView::SetCurrentView(const AcGePoint3d& p1, const AcGePoint3d& p2, int force, AcDbViewport* viewport) {
  // Z is dropped.
  return SetCurrentView(AcGePoint2d(p1.x, p1.y), AcGePoint2d(p2.x, p2.y), force, viewport);
}

int CCadView::SetCurrentView(const AcDbExtents& extents, int force, AcDbViewport* viewport) {
  // An empty AcDbExtents is invalid, so nothing is set and 0 is returned.
  if (!extents.isValid()) return 0;
  return SetCurrentView(extents.minPoint(), extents.maxPoint(), force, viewport);
}
