#pragma once
// How each kind of entity draws itself into a draw context: the functions worldDraw calls, one per
// kind, grouped by the files that hold them (curves in AcDbEntityDraw.cpp, polylines, hatches and
// solids in AcDbEntityDrawAreas.cpp, texts in AcDbEntityDrawText.cpp).
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcGi.h"

namespace EntityDraw {

// Angle 0 of a circle in the plane of `normal` (the arbitrary-axis rule of drawings), and the
// direction at an angle from it.
AcGeVector3d planeXAxis(const AcGeVector3d& normal);
AcGeVector3d atAngle(const AcGeVector3d& normal, double angle);

// Points along a circular arc in its plane's own 2D coordinates, from `start` turning `sweep`
// (negative: clockwise); the end point included. Steps enough to look round at any zoom a drawing
// is read at.
void addArcPoints(std::vector<AcGePoint2d>& out, const AcGePoint2d& center, double radius, double start, double sweep);

void drawPolyline(const AcDbPolyline* pl, AcGiWorldDraw* wd);
void draw2dPolyline(const AcDb2dPolyline* pl, AcGiWorldDraw* wd);
void drawHatch(const AcDbHatch* h, AcGiWorldDraw* wd);
void drawSolid(const AcDbSolid* s, AcGiWorldDraw* wd);
void drawFace(const AcDbFace* f, AcGiWorldDraw* wd);

// The one line of glyphs a text draws, as drawText hands it to the draw context (a mirrored
// text's normal, and direction, already turned round). False when it draws nothing: no
// characters, a height not above 0.
struct TextLine {
  AcGePoint3d origin;
  AcGeVector3d normal, direction;
  double height = 0, widthFactor = 1, oblique = 0;
};
bool textLine(const AcDbText* t, TextLine& line);
void drawText(const AcDbText* t, AcGiWorldDraw* wd);
void drawMText(const AcDbMText* t, AcGiWorldDraw* wd);

}  // namespace EntityDraw
