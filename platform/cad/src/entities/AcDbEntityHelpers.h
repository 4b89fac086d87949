#pragma once
// What the entity sources share: the write check of a setter, setters that only store, angles
// carried through a transform, and the outline loops that hatches and regions keep.
#include <vector>
#include "cad/AcDbHatch.h"
#include "cad/AcDbPolyline.h"

// A setter refuses an object that is not open for write.
#define WRITE_CHECK \
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
#define SETTER(Cls, Fn, Type, member) \
  Acad::ErrorStatus Cls::Fn(Type v) { \
    WRITE_CHECK                       \
    member = v;                       \
    return Acad::eOk;                 \
  }

namespace AcDbEntityHelpers {
// The direction of an angle in a plane, after a transform, as an angle in the new plane.
double transformAngle(double angle, const AcGeVector3d& normal, const AcGeMatrix3d& m, const AcGeVector3d& newNormal);
// A loop's vertices with their bulges, as polyline vertices.
std::vector<AcDbPolyline::Vertex> loopVertices(const AcDbHatch::Loop& l);
// The area inside the loops: a loop inside an even number of others adds, one inside an odd
// number (an island) takes away, whatever the loops' flags say.
double loopsArea(const std::vector<AcDbHatch::Loop>& loops);
// Moves the loops, their elevation and normal by a transform (a mirror turns the bulges).
void transformLoops(std::vector<AcDbHatch::Loop>& loops, double& elevation, AcGeVector3d& normal,
                    const AcGeMatrix3d& m);
void loopsExtents(const std::vector<AcDbHatch::Loop>& loops, double elevation, const AcGeVector3d& normal,
                  AcDbExtents& e);
}  // namespace AcDbEntityHelpers
