#pragma once
// The knots of a spline, in order, with the tolerance within which two knots count as one.
#include "CadApi.h"
#include "AcGePoint3d.h"

class KTN_CAD_API AcGeKnotVector {
 public:
  AcGeKnotVector() = default;
  AcGeKnotVector(int size, const double knots[], double tolerance = 1e-9);
  explicit AcGeKnotVector(const AcGeDoubleArray& knots, double tolerance = 1e-9)
      : m_knots(knots), m_tolerance(tolerance) {}
  double tolerance() const { return m_tolerance; }
  AcGeKnotVector& setTolerance(double tolerance) {
    m_tolerance = tolerance;
    return *this;
  }
  int length() const { return m_knots.length(); }
  int logicalLength() const { return m_knots.length(); }
  bool isEmpty() const { return m_knots.isEmpty(); }
  double operator[](int i) const { return m_knots[i]; }
  double& operator[](int i) { return m_knots[i]; }
  int append(double knot) { return m_knots.append(knot); }
  double startParam() const { return m_knots.isEmpty() ? 0 : m_knots.first(); }
  double endParam() const { return m_knots.isEmpty() ? 0 : m_knots.last(); }
  // How often the knot at index i appears in a row, within the tolerance.
  int multiplicityAt(int i) const;
  const double* asArrayPtr() const { return m_knots.asArrayPtr(); }
  const AcGeDoubleArray& knots() const { return m_knots; }

 private:
  AcGeDoubleArray m_knots;
  double m_tolerance = 1e-9;
};
