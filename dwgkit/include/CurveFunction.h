// Free functions over curves: lengths, midpoints and directions through the host's curve
// protocol, an arc as a polyline, a lightweight polyline reversed, and conversions between the
// drawing's curves and geometric curves.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbCurves.h"
#include "cad/AcGeCurve3d.h"

namespace CurveUtils {

// Statuses: eOk; 2 for a null curve; 1 for a kind that is not converted; otherwise the status
// of the host call that failed.

// The parameter halfway between the curve's start and end parameters; a failure of either
// prints a diagnostic and leaves mid untouched.
AFX_EXT_CLASS Acad::ErrorStatus GetMidParam(const AcDbCurve* curve, double& mid);
// The curve's length from its start.
AFX_EXT_CLASS Acad::ErrorStatus GetDistAtEndPoint(const AcDbCurve* curve, double& length);
// At the middle parameter (0 when it cannot be had).
AFX_EXT_CLASS Acad::ErrorStatus GetDistAtMidPoint(const AcDbCurve* curve, double& distance);
// The point at the middle parameter; the start point when the middle parameter cannot be had.
AFX_EXT_CLASS Acad::ErrorStatus GetMidPoint(const AcDbCurve* curve, AcGePoint3d& point);
AFX_EXT_CLASS Acad::ErrorStatus GetFirstDerivAtMidPoint(const AcDbCurve* curve, AcGeVector3d& derivative);
// Whether the point is strictly nearer to the start point than to the end point.
AFX_EXT_CLASS Acad::ErrorStatus ClosestPointToStartPt(const AcDbCurve* curve, const AcGePoint3d& point,
                                                      bool& nearerStart);
// The midpoint of a geometric curve, through the drawing curve it converts to.
AFX_EXT_CLASS Acad::ErrorStatus GetMidPoint(const AcGeCurve3d* curve, AcGePoint3d& point);

// Adds to the polyline the arc's start and end as two vertices, the first with the arc's bulge,
// in the arc's plane. 3 for a null arc.
AFX_EXT_CLASS Acad::ErrorStatus AcDbArcToAcDbPolyline(const AcDbArc* arc, AcDbPolyline& polyline);
// A new geometric curve for a line, arc, circle or lightweight polyline (a composite curve of
// its line and arc segments); 1 for other entities, curve untouched. The caller deletes it.
AFX_EXT_CLASS Acad::ErrorStatus AcDbCurveToAcGeCurve(const AcDbEntity* entity, AcGeCurve3d*& curve);
// A new drawing curve, not in a database, for a circular arc (a circle when closed), a line
// segment or a planar composite curve (a lightweight polyline); 1 for other kinds, curve
// untouched. The caller deletes it or adds it to a drawing.
AFX_EXT_CLASS Acad::ErrorStatus AcGeCurveToAcDbCurve(const AcGeCurve3d* geCurve, AcDbCurve*& curve);
// Reverses the order of the vertices with their bulges and widths; a polyline open for read
// is upgraded to write (its refusal is answered, nothing changed) and stays open for write.
AFX_EXT_CLASS Acad::ErrorStatus ReversePolyline(AcDbPolyline* polyline);

}  // namespace CurveUtils
