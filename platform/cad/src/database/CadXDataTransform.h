#pragma once
// The extended data that moves with its entity: world-space points (1011) are carried as points,
// displacements (1012) as vectors, directions (1013) turned and kept of unit length, distances
// (1041) and scale factors (1042) multiplied by the transform's scale.
#include "cad/AcDbObject.h"
#include "cad/AcGeMatrix3d.h"

void cadTransformXData(AcDbObject& object, const AcGeMatrix3d& m);
