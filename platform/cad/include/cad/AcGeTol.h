#pragma once
// Tolerances of geometric comparisons, and the process-wide default.
#include "CadApi.h"

class KTN_CAD_API AcGeTol {
 public:
  AcGeTol() = default;
  double equalPoint() const { return m_point; }
  double equalVector() const { return m_vector; }
  void setEqualPoint(double v) { m_point = v; }
  void setEqualVector(double v) { m_vector = v; }

 private:
  double m_point = 1e-10;
  double m_vector = 1e-12;
};

struct KTN_CAD_API AcGeContext {
  static AcGeTol gTol;
};
