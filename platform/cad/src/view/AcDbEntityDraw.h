#pragma once
// What the kinds of entity draw themselves with (their subWorldDraw), grouped by the files that hold
// them (blocks, boxes and far lines in AcDbEntityDraw.cpp, polylines, hatches and solids in
// AcDbEntityDrawAreas.cpp, texts in AcDbEntityDrawText.cpp).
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

// The box of the entity's extents, what a kind without graphics of its own draws.
void drawExtentsBox(const AcDbEntity* ent, AcGiWorldDraw* wd);
// A block reference: its block's entities through its transform ("by block" colours and layer "0"
// standing for the reference's), then its visible attributes; nothing on a frozen layer.
void drawReference(const AcDbBlockReference* ref, AcGiWorldDraw* wd);
// A dimension: the entities of its block in world coordinates; without one, its extents box.
void drawDimension(const AcDbDimension* dim, AcGiWorldDraw* wd);
// A line through `base` along `dir` drawn far off one way (both ways when `bothWays`).
void drawInfinite(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, AcGiWorldDraw* wd);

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
