/*
 * Knot values, with a tolerance for counting repeated knots.
 */
#include "cad/AcGeKnotVector.h"

#include <cmath>

AcGeKnotVector::AcGeKnotVector(int size, const double knots[], double tolerance) : m_tolerance(tolerance) {
  for (int i = 0; i < size && knots; ++i) m_knots.append(knots[i]);
}

int AcGeKnotVector::multiplicityAt(int i) const {
  if (i < 0 || i >= length()) return 0;
  int n = 1;
  // Counts the neighbouring knots within tolerance of knot i: 0, 0, 0, 1 at i = 1 gives 3.
  for (int k = i - 1; k >= 0 && std::fabs(m_knots[k] - m_knots[i]) <= m_tolerance; --k) ++n;
  for (int k = i + 1; k < length() && std::fabs(m_knots[k] - m_knots[i]) <= m_tolerance; ++k) ++n;
  return n;
}
