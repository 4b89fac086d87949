#pragma once
// One edge of a hatch's boundary loop, as a value: a line, a circular or elliptic arc, or a
// spline, in the hatch's plane. A hatch holds its edges packed (AcDbHatchEdges) and hands them
// out in this form.
#include "CadApi.h"
#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeVector2d.h"

struct AcDbHatchEdge {
  enum Type { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
  Type type = kLine;
  // A line runs from start to end.
  AcGePoint2d start, end;
  // An arc about center: a circular arc of that radius, an elliptic arc with that major axis
  // (from the centre) and its minor axis that ratio of it. Angles (an elliptic arc's
  // parameters) in radians from the major axis, turning the way the edge runs: anticlockwise
  // when ccw, else clockwise.
  AcGePoint2d center;
  double radius = 0;
  AcGeVector2d majorAxis;
  double minorRatio = 1;
  double startAngle = 0, endAngle = 0;
  bool ccw = true;
  // A spline: its degree, knots and control points (with weights when rational), and the fit
  // points with end tangents it came from, if the drawing gave them.
  int degree = 3;
  bool rational = false, periodic = false;
  AcGeDoubleArray knots, weights;
  AcGePoint2dArray controlPoints, fitPoints;
  AcGeVector2d startTangent, endTangent;
  bool hasTangents = false;
};
