#pragma once
// Cuts a curve into new curves of its own kind at given parameters, each kind making its pieces
// (its getSplitCurves). An open curve gives one piece more than the cuts inside it; a closed one as
// many pieces as cuts, the last running on over its start back to the first cut (a circle cut once
// stays whole, an arc cannot go all the way round).
#include <functional>
#include <vector>

#include "cad/AcDbCurve.h"
#include "cad/AcDbPolyline.h"

class CadCurveSplitter {
 public:
  // A new curve of the kind being cut, running from one parameter to another (the second may
  // pass the end of a closed curve).
  using PieceMaker = std::function<AcDbCurve*(double from, double to)>;
  // eInvalidInput for a parameter off the curve; nothing is added to `pieces` then. A closed
  // curve cut once is copied whole when `wholeWhenCutOnce`.
  static Acad::ErrorStatus split(const AcDbCurve* curve, const AcGeDoubleArray& params, AcDbVoidPtrArray& pieces,
                                 const PieceMaker& pieceBetween, bool wholeWhenCutOnce = false);
  // The part of a bulged vertex chain from parameter a to b (b may pass the end of a closed
  // chain), widths following along: a polyline's piece.
  static std::vector<AcDbPolyline::Vertex> chainPart(const std::vector<AcDbPolyline::Vertex>& v, double a, double b);
};
