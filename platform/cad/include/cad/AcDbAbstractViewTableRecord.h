/*
 * Holds view properties as plain values. Each one is a field with a getter and a setter that
 * stores the value exactly as given, with no checks and nothing derived. Keeping the size,
 * direction, target and clipping consistent with each other is up to the callers.
 */
#pragma once
// What named views and viewport records share: centre (display coordinates), size, direction and
// target (world coordinates), lens, clipping and twist.
#include "CadApi.h"
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAbstractViewTableRecord)
  AcGePoint2d centerPoint() const { return m_center; }
  void setCenterPoint(const AcGePoint2d& p) { m_center = p; }
  // Height and width are independent; setting one does not rescale the other to keep an aspect
  // ratio.
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  AcGeVector3d viewDirection() const { return m_dir; }
  // The direction is stored as given and is not normalised, unlike the normal of AcDb2dPolyline.
  void setViewDirection(const AcGeVector3d& v) { m_dir = v; }
  AcGePoint3d target() const { return m_target; }
  void setTarget(const AcGePoint3d& p) { m_target = p; }
  double lensLength() const { return m_lens; }
  void setLensLength(double l) { m_lens = l; }
  double frontClipDistance() const { return m_front; }
  void setFrontClipDistance(double d) { m_front = d; }
  double backClipDistance() const { return m_back; }
  void setBackClipDistance(double d) { m_back = d; }
  bool perspectiveEnabled() const { return m_perspective; }
  void setPerspectiveEnabled(bool on) { m_perspective = on; }
  bool frontClipEnabled() const { return m_frontOn; }
  void setFrontClipEnabled(bool on) { m_frontOn = on; }
  bool backClipEnabled() const { return m_backOn; }
  void setBackClipEnabled(bool on) { m_backOn = on; }
  bool frontClipAtEye() const { return m_frontAtEye; }
  void setFrontClipAtEye(bool on) { m_frontAtEye = on; }
  // Radians, counter-clockwise.
  double viewTwist() const { return m_twist; }
  void setViewTwist(double a) { m_twist = a; }

 private:
  AcGePoint2d m_center;
  // A new record covers a 1 by 1 area centred on the display origin, with direction +Z and the
  // target at the world origin.
  double m_height = 1, m_width = 1;
  AcGeVector3d m_dir = AcGeVector3d::kZAxis;
  AcGePoint3d m_target;
  // Defaults are a lens length of 50, both clip distances at 0 and no twist. Perspective and both
  // clips start off, with the front clip at the eye.
  double m_lens = 50, m_front = 0, m_back = 0, m_twist = 0;
  bool m_perspective = false, m_frontOn = false, m_backOn = false, m_frontAtEye = true;
};
