#pragma once
// Geometry shared by the entity kinds: angles, bulge segments, extents of arcs.
#include "cad/CadApi.h"
#include <vector>
#include "cad/AcDbCurves.h"

namespace CadGeometry {
// An angle in [0, 2 pi).
KTN_CAD_API double normalizeAngle(double a);
// The angle of a point about a centre, in the plane frame of the normal.
KTN_CAD_API double angleInPlane(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p);
// The length scale of a transform: the cube root of its determinant's size (1 for a degenerate one).
KTN_CAD_API double linearScale(const AcGeMatrix3d& m);
KTN_CAD_API void addArcExtents(AcDbExtents& e, const AcGePoint3d& center, const AcGeVector3d& normal, double r,
                               double sa, double ea);
KTN_CAD_API void addPieceExtents(AcDbExtents& e, const AcDbCurve::Piece& p);
// Signed area enclosed by vertices with bulges (closing segment included), as a positive number.
KTN_CAD_API double bulgeArea(const std::vector<AcDbPolyline::Vertex>& v);
// How many pieces bulgePieces makes of that many vertices: one a segment, none below two vertices.
KTN_CAD_API int bulgePieceCount(size_t vertices, bool closed);
KTN_CAD_API void bulgePieces(const std::vector<AcDbPolyline::Vertex>& v, bool closed, double elevation,
                             const AcGeVector3d& normal, std::vector<AcDbCurve::Piece>& out);
// A new line or arc drawing the piece.
KTN_CAD_API AcDbCurve* pieceToCurve(const AcDbCurve::Piece& p);
}  // namespace CadGeometry
