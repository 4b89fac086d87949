/*
 * A viewport entity keeps its centre, width and height, its view centre and view height, a number
 * and a word of status flags. The lock is one bit of that word, so setStatusFlags can change it
 * too, and isLocked reads only that bit.
 */
#pragma once
// A paper-space viewport.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDbViewport : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewport)
  ACDB_DUPLICATE(AcDbViewport)
  AcGePoint3d centerPoint() const { return m_center; }
  void setCenterPoint(const AcGePoint3d& p) { m_center = p; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  AcGePoint2d viewCenter() const { return m_viewCenter; }
  void setViewCenter(const AcGePoint2d& p) { m_viewCenter = p; }
  double viewHeight() const { return m_viewHeight; }
  void setViewHeight(double h) { m_viewHeight = h; }
  Adesk::Int16 number() const { return m_number; }
  void setNumber(Adesk::Int16 n) { m_number = n; }
  // The viewport's status flags as the drawing keeps them; one of them locks its view (the zoom
  // and pan inside it stay as they are).
  enum : Adesk::Int32 { kLockedFlag = 0x4000 };
  Adesk::Int32 statusFlags() const { return m_status; }
  void setStatusFlags(Adesk::Int32 flags) { m_status = flags; }
  bool isLocked() const { return (m_status & kLockedFlag) != 0; }
  Acad::ErrorStatus setLocked() {
    // Only the lock bit changes, the others are left: flags 0x0001 become 0x4001 here and return
    // to 0x0001 through setUnlocked.
    m_status |= kLockedFlag;
    return Acad::eOk;
  }
  Acad::ErrorStatus setUnlocked() {
    m_status &= ~kLockedFlag;
    return Acad::eOk;
  }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  AcGePoint3d m_center;
  // A new viewport has no size: width, height and view height are 0, with number 1 and flags 0, so
  // it starts unlocked.
  double m_width = 0, m_height = 0, m_viewHeight = 0;
  AcGePoint2d m_viewCenter;
  Adesk::Int16 m_number = 1;
  Adesk::Int32 m_status = 0;
};
