#pragma once
// Tolerances of geometric comparisons, and the process-wide default.
#include "CadApi.h"

// Constant-initialised: a library may read the default from its own static initialisation,
// whatever order the libraries of the process are initialised in.
class KTN_CAD_API AcGeTol {
 public:
  constexpr AcGeTol() = default;
  constexpr double equalPoint() const { return m_point; }
  constexpr double equalVector() const { return m_vector; }
  constexpr void setEqualPoint(double v) { m_point = v; }
  constexpr void setEqualVector(double v) { m_vector = v; }

 private:
  double m_point = 1e-10;
  double m_vector = 1e-12;
};

struct KTN_CAD_API AcGeContext {
  static constinit AcGeTol gTol;
};
