/*
 * Holds the current view: its center and height in display coordinates, target, direction, lens,
 * clip distances, twist and mode bits, together with up to ten earlier states. Work may be queued
 * in m_pending, and most methods call settle first so that queued work is done before the view is
 * read or changed. Each change goes through pushPrevious, which saves the old state and clears any
 * shown slide; popPrevious brings the last saved state back. set and get convert the view to and
 * from view table records.
 */
#include "cad/CadView.h"

#include <algorithm>
#include <cmath>

#include "cad/AcDbAbstractViewTableRecord.h"
#include "cad/CadShownSlide.h"

namespace {
constexpr size_t kPreviousViews = 10;

bool isFinite(double d) { return std::isfinite(d); }
}  // namespace

// Also drops queued work, the history and any shown slide.
void CadView::reset() {
  m_pending = nullptr;
  m_center = AcGePoint2d(210, 148.5);
  m_centerZ = 0;
  m_height = 297;
  m_target = AcGePoint3d::kOrigin;
  m_direction = AcGeVector3d::kZAxis;
  m_lens = 50;
  m_front = m_back = m_twist = 0;
  m_mode = 0;
  m_previous.clear();
  CadShownSlide::clear();
}

void CadView::settlePending() const {
  // taken out first: working the view out reads and changes it
  std::function<void(CadView&)> work = std::move(m_pending);
  // Clearing before the call means that a settle reached from inside the work finds nothing
  // pending and does not start it again. The const_cast lets const readers run the work.
  m_pending = nullptr;
  work(const_cast<CadView&>(*this));
}

// The source is settled so that its queued work is part of the copy. The history is copied too.
void CadView::copy(const CadView& o) {
  o.settle();
  m_pending = nullptr;
  m_center = o.m_center;
  m_centerZ = o.m_centerZ;
  m_height = o.m_height;
  m_target = o.m_target;
  m_direction = o.m_direction;
  m_lens = o.m_lens;
  m_front = o.m_front;
  m_back = o.m_back;
  m_twist = o.m_twist;
  m_mode = o.m_mode;
  m_previous = o.m_previous;
}

Acad::ErrorStatus CadView::set(const AcDbAbstractViewTableRecord& v) {
  settle();
  double h = v.height(), w = v.width();
  AcGePoint2d c = v.centerPoint();
  AcGeVector3d d = v.viewDirection();
  AcGePoint3d t = v.target();
  // Refused records leave the view and the history unchanged.
  if (!isFinite(h) || !isFinite(w) || h < 0 || w < 0 || (h == 0 && w == 0)) return Acad::eInvalidInput;
  if (!isFinite(c.x) || !isFinite(c.y) || !isFinite(t.x) || !isFinite(t.y) || !isFinite(t.z))
    return Acad::eInvalidInput;
  if (!isFinite(d.x) || !isFinite(d.y) || !isFinite(d.z) || d.length() == 0) return Acad::eInvalidInput;
  if (!isFinite(v.lensLength()) || v.lensLength() <= 0 || !isFinite(v.viewTwist())) return Acad::eInvalidInput;
  if (!isFinite(v.frontClipDistance()) || !isFinite(v.backClipDistance())) return Acad::eInvalidInput;
  pushPrevious();
  m_center = c;
  // The height is made large enough that the record's width also fits at the screen's aspect
  // ratio.
  m_height = std::max(h, w * kScreenHeight / kScreenWidth);
  m_target = t;
  m_direction = d;
  m_lens = v.lensLength();
  m_front = v.frontClipDistance();
  m_back = v.backClipDistance();
  // remainder gives a value in -π..π and the step below moves it into 0..2π, for example -π/2
  // becomes 3π/2.
  m_twist = std::remainder(v.viewTwist(), 2 * M_PI);
  if (m_twist < 0) m_twist += 2 * M_PI;
  // Bit 1 is perspective, 2 front clip, 4 back clip, and 16 is set when the front clip is not at
  // the eye. get reads the bits back the same way.
  m_mode = (v.perspectiveEnabled() ? 1 : 0) | (v.frontClipEnabled() ? 2 : 0) | (v.backClipEnabled() ? 4 : 0) |
           (v.frontClipAtEye() ? 0 : 16);
  return Acad::eOk;
}

void CadView::get(AcDbAbstractViewTableRecord& v) const {
  settle();
  v.setCenterPoint(m_center);
  v.setHeight(m_height);
  v.setWidth(width());
  v.setTarget(m_target);
  v.setViewDirection(m_direction);
  v.setLensLength(m_lens);
  v.setFrontClipDistance(m_front);
  v.setBackClipDistance(m_back);
  v.setViewTwist(m_twist);
  v.setPerspectiveEnabled(m_mode & 1);
  v.setFrontClipEnabled(m_mode & 2);
  v.setBackClipEnabled(m_mode & 4);
  v.setFrontClipAtEye(!(m_mode & 16));
}

Acad::ErrorStatus CadView::showWindow(const AcGePoint2d& a, const AcGePoint2d& b) {
  settle();
  double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
  if (!isFinite(w) || !isFinite(h) || (w == 0 && h == 0)) return Acad::eInvalidInput;
  pushPrevious();
  m_center = AcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2);
  m_height = std::max(h, w * kScreenHeight / kScreenWidth);
  return Acad::eOk;
}

Acad::ErrorStatus CadView::scale(double factor) {
  settle();
  // Also refuses a factor so small that the new height would not be finite.
  if (!isFinite(factor) || factor <= 0 || !isFinite(m_height / factor) || m_height / factor <= 0)
    return Acad::eInvalidInput;
  pushPrevious();
  m_height /= factor;
  return Acad::eOk;
}

Acad::ErrorStatus CadView::setCenter(const AcGePoint2d& c, double height) {
  settle();
  if (!isFinite(c.x) || !isFinite(c.y) || !isFinite(height) || height < 0) return Acad::eInvalidInput;
  pushPrevious();
  m_center = c;
  // A height of 0 moves the center only.
  if (height > 0) m_height = height;
  return Acad::eOk;
}

AcGeMatrix3d CadView::displayToWorld() const {
  settle();
  // The plane's axes are turned by the twist and placed at the target, with the normal kept as Z.
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(m_direction);
  AcGeVector3d ax = plane * AcGeVector3d::kXAxis, ay = plane * AcGeVector3d::kYAxis;
  AcGeVector3d n = ax.crossProduct(ay);
  double c = std::cos(m_twist), s = std::sin(m_twist);
  return AcGeMatrix3d().setCoordSystem(m_target, ax * c - ay * s, ax * s + ay * c, n);
}

AcGeMatrix3d CadView::worldToDisplay() const { return displayToWorld().inverse(); }

CadView::State CadView::state() const {
  return State{m_center, m_height, m_target, m_direction, m_lens, m_front, m_back, m_twist, m_mode};
}

// Takes no history entry and does not settle. It clears the shown slide.
void CadView::setState(const State& s) {
  CadShownSlide::clear();
  m_center = s.center;
  m_height = s.height;
  m_target = s.target;
  m_direction = s.direction;
  m_lens = s.lens;
  m_front = s.front;
  m_back = s.back;
  m_twist = s.twist;
  m_mode = s.mode;
}

void CadView::pushPrevious() {
  settle();
  // Every change of the view passes here: a slide shown is gone with the view it was shown in.
  CadShownSlide::clear();
  // At ten entries, the oldest is dropped before the new one is added.
  if (m_previous.size() == kPreviousViews) m_previous.erase(m_previous.begin());
  m_previous.push_back(state());
}

bool CadView::popPrevious() {
  settle();
  if (m_previous.empty()) return false;
  // Restoring bypasses pushPrevious, so popping adds no history.
  setState(m_previous.back());
  m_previous.pop_back();
  return true;
}
