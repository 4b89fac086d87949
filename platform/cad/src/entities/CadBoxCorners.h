#pragma once
// A box's corners carried through a transform and gathered into another box, worked out with the
// same operations, in the same order, as the points' own transform and addPoint, so the bits are
// theirs: each product is taken once for the corners that share it, and nothing is called.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "cad/AcDbExtents.h"
#include "cad/AcGeMatrix3d.h"
#include "cad/AcGePoint3d.h"

namespace CadBoxCorners {

// The corners' coordinate along one axis of the result: a row of the transform.
template <int Corners>
inline void addRow(const double* e, const AcGePoint3d& lo, const AcGePoint3d& hi, double& least, double& most) {
  // (a*x + b*y + c*z + d, summed left to right as the transform of a point does)
  const double ax[2] = {e[0] * lo.x, e[0] * hi.x}, by[2] = {e[1] * lo.y, e[1] * hi.y},
               cz[2] = {e[2] * lo.z, e[2] * hi.z};
  for (int i = 0; i < Corners; ++i) {
    const double v = ax[i & 1] + by[(i >> 1) & 1] + cz[(i >> 2) & 1] + e[3];
    least = std::min(least, v);
    most = std::max(most, v);
  }
}

// Adds the corners of the box from lo to hi, each transformed by m, to box, corner by corner in
// the order x, then y, then z varies slowest. A flat box (the two z the same bits) has four.
inline void add(const AcGePoint3d& lo, const AcGePoint3d& hi, const AcGeMatrix3d& m, AcDbExtents& box) {
  const bool flat = std::bit_cast<uint64_t>(lo.z) == std::bit_cast<uint64_t>(hi.z);
  const AcGePoint3d was[2] = {box.minPoint(), box.maxPoint()};
  double least[3] = {was[0].x, was[0].y, was[0].z}, most[3] = {was[1].x, was[1].y, was[1].z};
  for (int r = 0; r < 3; ++r) {
    if (flat)
      addRow<4>(m.entry[r], lo, hi, least[r], most[r]);
    else
      addRow<8>(m.entry[r], lo, hi, least[r], most[r]);
  }
  box = AcDbExtents(AcGePoint3d(least[0], least[1], least[2]), AcGePoint3d(most[0], most[1], most[2]));
}

}  // namespace CadBoxCorners
