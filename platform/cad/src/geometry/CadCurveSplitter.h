#pragma once
// Cuts a curve into new curves of its own kind at given parameters: lines, arcs, circles,
// ellipses, lightweight and 2D polylines. An open curve gives one piece more than the cuts
// inside it; a closed one as many pieces as cuts, the last running on over its start back to
// the first cut (a circle cut once stays whole, an arc cannot go all the way round).
#include "cad/AcDbCurve.h"

class CadCurveSplitter {
 public:
  // eInvalidInput for a parameter off the curve, eNotApplicable for another kind; nothing is
  // added to `pieces` then.
  static Acad::ErrorStatus split(const AcDbCurve* curve, const AcGeDoubleArray& params, AcDbVoidPtrArray& pieces);
};
