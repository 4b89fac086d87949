#pragma once
// The view of the host's one tiled viewport, on a fixed virtual screen of 1600 x 900 pixels: the
// centre (display coordinates), the height shown, the target and the direction looked along (world
// coordinates), the lens, the clipping planes and the twist. The view variables (VIEWCTR, VIEWSIZE,
// VIEWDIR, TARGET, VIEWMODE, BACKZ, FRONTZ, LENSLENGTH, VIEWTWIST, VSMIN, VSMAX, SCREENSIZE) are
// read from it, and acedSetCurrentView, ZOOM and PAN change it.
//
// Display coordinates have their origin at the target and their Z axis along the view direction;
// X and Y are the plane's axes chosen as the drawing's own object coordinates choose them, turned
// by the twist, so the drawing appears turned counter-clockwise by the twist.
#include "cad/CadApi.h"
#include <cmath>
#include <functional>
#include <vector>
#include "cad/AcGeMatrix3d.h"
#include "cad/AcGePoint2d.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"
#include "cad/AcadErrors.h"

class AcDbAbstractViewTableRecord;

class KTN_CAD_API CadView {
 public:
  static constexpr double kScreenWidth = 1600, kScreenHeight = 900;
  // The virtual screen (VSMIN..VSMAX) spans this many views each way around the centre.
  static constexpr double kVirtualScreenFactor = 3;

  CadView() { reset(); }
  // A copy is of the view worked out (see setPending).
  CadView(const CadView& other) { copy(other); }
  CadView& operator=(const CadView& other) {
    if (this != &other) copy(other);
    return *this;
  }
  // The start view: plan, the A3 sheet (0,0)-(420,297) in view. Drops a view still to be worked out.
  void reset();

  // A view worked out only when it is first used: a drawing without a kept view opens at its
  // extents, whose texts must be measured, and a run that only reads a drawing and writes it
  // again never looks at it. Anything that reads or changes the view first calls `work` (once)
  // on it; reset() drops it. pending() tells whether it is still to be worked out.
  void setPending(std::function<void(CadView&)> work) { m_pending = std::move(work); }
  bool pending() const { return static_cast<bool>(m_pending); }
  void settle() const {
    if (m_pending) settlePending();
  }

  AcGePoint2d center() const { return settle(), m_center; }
  // The display z of the centre as VIEWCTR was last set (0 unless set off the target's plane).
  double centerElevation() const { return settle(), m_centerZ; }
  void setCenterElevation(double z) {
    settle();
    m_centerZ = std::isfinite(z) ? z : 0;
  }
  double height() const { return settle(), m_height; }
  // The width shown: the screen's proportions.
  double width() const { return settle(), m_height * kScreenWidth / kScreenHeight; }
  AcGePoint3d target() const { return settle(), m_target; }
  AcGeVector3d direction() const { return settle(), m_direction; }
  double lensLength() const { return settle(), m_lens; }
  double frontZ() const { return settle(), m_front; }
  double backZ() const { return settle(), m_back; }
  double twist() const { return settle(), m_twist; }
  // Bit 1 perspective, 2 front clipping, 4 back clipping, 16 front clip not at the eye.
  int viewMode() const { return settle(), m_mode; }

  // Takes a view record. The window asked for is fitted to the screen: the height shown is the
  // record's height or its width at the screen's proportions, whichever is larger. eInvalidInput
  // (nothing changed) for a height and width that are not both finite and not both positive in
  // one of them, a zero or non-finite direction, or a lens length that is not positive.
  Acad::ErrorStatus set(const AcDbAbstractViewTableRecord& view);
  // The view as a record (its width at the screen's proportions).
  void get(AcDbAbstractViewTableRecord& view) const;
  // Shows the window between two display points (fitted to the screen). eInvalidInput for an
  // empty or non-finite window.
  Acad::ErrorStatus showWindow(const AcGePoint2d& a, const AcGePoint2d& b);
  // Shows the same centre at height / factor. eInvalidInput for a factor that is not positive.
  Acad::ErrorStatus scale(double factor);
  // Moves the centre (display coordinates) and, when given, the height.
  Acad::ErrorStatus setCenter(const AcGePoint2d& c, double height = 0);

  // World to display coordinates and back.
  AcGeMatrix3d worldToDisplay() const;
  AcGeMatrix3d displayToWorld() const;

  // The views ZOOM Previous goes back to, newest last (at most ten are kept).
  void pushPrevious();
  bool popPrevious();
  // No view to go back to (a drawing just opened).
  void forgetPrevious() {
    settle();
    m_previous.clear();
  }

 private:
  struct State {
    AcGePoint2d center;
    double height;
    AcGePoint3d target;
    AcGeVector3d direction;
    double lens, front, back, twist;
    int mode;
  };
  State state() const;
  void setState(const State& s);
  void settlePending() const;
  void copy(const CadView& other);

  AcGePoint2d m_center;
  double m_centerZ = 0;
  double m_height = 0;
  AcGePoint3d m_target;
  AcGeVector3d m_direction;
  double m_lens = 50, m_front = 0, m_back = 0, m_twist = 0;
  int m_mode = 0;
  std::vector<State> m_previous;
  mutable std::function<void(CadView&)> m_pending;
};
