/*
 * Stores a range as two doubles and a bounded flag per end; the default constructor leaves both
 * ends unbounded at 0, and the two-value form bounds both.
 */
#pragma once
// A range of parameters of a curve; either end may be unbounded.
#include "CadApi.h"

class KTN_CAD_API AcGeInterval {
 public:
  AcGeInterval() = default;
  AcGeInterval(double lower, double upper)
      : m_lower(lower), m_upper(upper), m_boundedBelow(true), m_boundedAbove(true) {}
  double lowerBound() const { return m_lower; }
  double upperBound() const { return m_upper; }
  void getBounds(double& lower, double& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  bool isBoundedBelow() const { return m_boundedBelow; }
  bool isBoundedAbove() const { return m_boundedAbove; }
  bool isBounded() const { return m_boundedBelow && m_boundedAbove; }
  // Ignores the flags, so a default, unbounded interval answers 0 - 0 = 0.
  double length() const { return m_upper - m_lower; }

 private:
  double m_lower = 0, m_upper = 0;
  bool m_boundedBelow = false, m_boundedAbove = false;
};
