/*
 * A chain of curves that the composite owns: copying deep-copies each segment with copy(), and
 * clear and the destructor delete them. evalPoint takes a parameter whose whole part picks the
 * segment and whose fraction runs across that segment's interval.
 */
#include "cad/AcGeCompositeCurve3d.h"

#include <algorithm>
#include <cmath>

AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other) : AcGeCurve3d(other) {
  for (const AcGeCurve3d* c : other.m_curves) m_curves.push_back(static_cast<AcGeCurve3d*>(c->copy()));
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::operator=(const AcGeCompositeCurve3d& other) {
  if (this == &other) return *this;
  clear();
  for (const AcGeCurve3d* c : other.m_curves) m_curves.push_back(static_cast<AcGeCurve3d*>(c->copy()));
  return *this;
}

AcGeCompositeCurve3d::~AcGeCompositeCurve3d() { clear(); }

void AcGeCompositeCurve3d::clear() {
  for (AcGeCurve3d* c : m_curves) delete c;
  m_curves.clear();
}

// Hands out the held pointers themselves; they stay owned by the composite and are deleted with
// it.
void AcGeCompositeCurve3d::getCurveList(AcGeVoidPointerArray& curveList) const {
  curveList.removeAll();
  for (AcGeCurve3d* c : m_curves) curveList.append(c);
}

// Takes ownership of each non-null pointer in the list; null entries are dropped.
AcGeCompositeCurve3d& AcGeCompositeCurve3d::setCurveList(const AcGeVoidPointerArray& curveList) {
  std::vector<AcGeCurve3d*> taken;
  for (void* p : curveList)
    if (p) taken.push_back(static_cast<AcGeCurve3d*>(p));
  // A list may hand back segments the composite holds already: keep those, delete the rest.
  for (AcGeCurve3d* c : m_curves)
    if (std::find(taken.begin(), taken.end(), c) == taken.end()) delete c;
  m_curves = taken;
  return *this;
}

AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param) const {
  if (m_curves.empty()) return AcGePoint3d();
  int n = (int)m_curves.size();
  // On three segments, param 2.25 picks the third at fraction 0.25. Out-of-range params clamp to
  // the first segment's start or the last one's end: 5.0 gives the last end and -1 the first
  // start.
  int i = std::clamp((int)std::floor(param), 0, n - 1);
  double t = std::clamp(param - i, 0.0, 1.0);
  AcGeInterval r;
  m_curves[i]->getInterval(r);
  // A segment with no bounded interval gets the fraction as its own parameter.
  if (!r.isBounded()) return m_curves[i]->evalPoint(t);
  return m_curves[i]->evalPoint(r.lowerBound() + t * r.length());
}

bool AcGeCompositeCurve3d::hasStartPoint(AcGePoint3d& point) const {
  return !m_curves.empty() && m_curves.front()->hasStartPoint(point);
}

bool AcGeCompositeCurve3d::hasEndPoint(AcGePoint3d& point) const {
  return !m_curves.empty() && m_curves.back()->hasEndPoint(point);
}

void AcGeCompositeCurve3d::spanPoints(AcGePoint3dArray& points) const {
  for (const AcGeCurve3d* c : m_curves) c->spanPoints(points);
}
