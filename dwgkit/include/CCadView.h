// The current view saved, the current viewport zoomed to a region, and on request the saved
// view put back when the object goes: made as a local object around a piece of work.
//
// The region is a view record, two points, an extents box or a set of entities; the zoom is
// skipped when the region already lies inside the current view, unless forced. An empty region
// (an empty extents box, entities none of which could be read) never becomes a view.
#pragma once

#include <memory>

#include <win/Platform.h>

#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcDbViewTableRecord.h"
#include "cad/AcDbViewport.h"
#include "cad/AcGePoint2d.h"
#include "cad/AcGePoint3d.h"

class AFX_EXT_CLASS CCadView {
 public:
  CCadView(const AcDbViewTableRecord& view, int force = 0, int restore = 0, AcDbViewport* viewport = nullptr);
  CCadView(const AcGePoint2d& p1, const AcGePoint2d& p2, int force = 0, int restore = 0,
           AcDbViewport* viewport = nullptr);
  CCadView(const AcGePoint3d& p1, const AcGePoint3d& p2, int force = 0, int restore = 0,
           AcDbViewport* viewport = nullptr);
  CCadView(const AcDbExtents& extents, int force = 0, int restore = 0, AcDbViewport* viewport = nullptr);
  // An empty array sets the saved view again (which changes nothing unless forced).
  CCadView(const AcDbObjectIdArray& ids, int force = 0, int restore = 0, AcDbViewport* viewport = nullptr);
  // Copies are refused: two objects with the one saved view would put it back twice.
  CCadView(const CCadView&) = delete;
  CCadView& operator=(const CCadView&) = delete;
  // With the restore flag, puts the saved view back.
  ~CCadView();

  const AcDbViewTableRecord& SavedView() const { return *m_pSavedView; }

 private:
  // Saves the current view; each public constructor then sets its own.
  struct SaveCurrent {};
  CCadView(SaveCurrent, int force, int restore, AcDbViewport* viewport);
  // The host's current view as a record.
  static void GetCurrentView(AcDbViewTableRecord& view);
  // 1 when the view is current afterwards (already inside, or set), else 0.
  static int SetCurrentView(const AcDbViewTableRecord& view, int force, AcDbViewport* viewport);
  static int SetCurrentView(const AcGePoint2d& p1, const AcGePoint2d& p2, int force, AcDbViewport* viewport);
  static int SetCurrentView(const AcGePoint3d& p1, const AcGePoint3d& p2, int force, AcDbViewport* viewport);
  // 0 without setting anything for an empty box.
  static int SetCurrentView(const AcDbExtents& extents, int force, AcDbViewport* viewport);

  std::unique_ptr<AcDbViewTableRecord> m_pSavedView;
  int m_nForce;
  AcDbViewport* m_pViewport;
  int m_nRestore;
};
