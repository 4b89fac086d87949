/*
 * Kind checks over a fixed table of each geometry kind's parent.
 */
#include "cad/AcGeEntity3d.h"

namespace {
// The kind each kind derives from (kEntity3d is the root).
AcGe::EntityId parentOf(AcGe::EntityId id) {
  switch (id) {
    case AcGe::kCurve3d:
      return AcGe::kEntity3d;
    case AcGe::kCircArc3d:
    case AcGe::kEllipArc3d:
    case AcGe::kLinearEnt3d:
    case AcGe::kSplineEnt3d:
    case AcGe::kCompositeCrv3d:
      return AcGe::kCurve3d;
    case AcGe::kLine3d:
    case AcGe::kLineSeg3d:
      return AcGe::kLinearEnt3d;
    case AcGe::kPolyline3d:
    case AcGe::kNurbCurve3d:
      return AcGe::kSplineEnt3d;
    default:
      return AcGe::kEntity3d;
  }
}
}  // namespace

bool AcGeEntity3d::isKindOf(AcGe::EntityId id) const {
  // Walks up from type() until it reaches the root: kLineSeg3d reaches kCurve3d through
  // kLinearEnt3d. Kinds not in the table go straight to kEntity3d.
  for (AcGe::EntityId k = type();; k = parentOf(k)) {
    if (k == id) return true;
    if (k == AcGe::kEntity3d) return false;
  }
}
