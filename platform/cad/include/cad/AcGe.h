#pragma once
// The kinds of geometric entities, as the host numbers them.
namespace AcGe {
enum EntityId {
  kEntity3d = 1,
  kCircArc3d = 11,
  kCurve3d = 15,
  kEllipArc3d = 17,
  kLine3d = 19,
  kLinearEnt3d = 21,
  kLineSeg3d = 23,
  kSplineEnt3d = 39,
  kPolyline3d = 40,
  kNurbCurve3d = 42,
  kCompositeCrv3d = 47,
};
}  // namespace AcGe
