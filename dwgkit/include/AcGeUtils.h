// Free geometry functions over the host's points, vectors, matrices and planes: the library's
// point and vector tolerances, angles between vectors, mirrors, planes, areas and ranges, and
// the conversions between the current user coordinate system and world coordinates.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbExtents.h"
#include "cad/AcGePlane.h"

namespace AcGeUtils {

// The library's tolerances: both start at the host's point tolerance. A negative tolerance
// given to a comparison below means the point tolerance.
AFX_EXT_CLASS void SetPointEQ(double tol);
AFX_EXT_CLASS double GetPointEQ();
AFX_EXT_CLASS void SetVectorEQ(double tol);
AFX_EXT_CLASS double GetVectorEQ();
// One tolerance object shared by every caller: the first sets its point part to the point
// tolerance, the second its vector part to the vector tolerance.
AFX_EXT_CLASS AcGeTol& GetPointEQTol();
AFX_EXT_CLASS AcGeTol& GetVectorEQTol();

// Turns v round (in place) when it points away from +X (or +Y) as seen from +Z.
AFX_EXT_CLASS AcGeVector3d& GetXAxisPlusVector3d(AcGeVector3d& v);
AFX_EXT_CLASS AcGeVector3d& GetYAxisPlusVector3d(AcGeVector3d& v);
// The angle from va to vb, anticlockwise about their normal turned to +Z (else +Y, else +X),
// in [0, 2 pi).
AFX_EXT_CLASS double GetAnticlockwiseAngle(const AcGeVector3d& va, const AcGeVector3d& vb);
AFX_EXT_CLASS AcGePoint3d& GetMidPoint(const AcGePoint3d& p1, const AcGePoint3d& p2, AcGePoint3d& mid);
AFX_EXT_CLASS AcGePoint3d GetMidPoint(const AcGePoint3d& p1, const AcGePoint3d& p2);
AFX_EXT_CLASS AcGePoint3d& MovePoint(const AcGeVector3d& v, AcGePoint3d& p);
AFX_EXT_CLASS void TransformPoint3dArray(const AcGeMatrix3d& m, AcGePoint3dArray& points);
// The coordinate system at base whose X and Y axes are the world's turned by angle about +Z,
// then mirrored in the ZX plane and in the YZ plane as asked; Z stays +Z.
AFX_EXT_CLASS void CalcMatrixByParam(double angle, bool mirrorZX, bool mirrorYZ, const AcGePoint3d& base,
                                     AcGeMatrix3d& m);
// Whether the matrix turns the image of the Y axis a quarter turn clockwise from that of X.
AFX_EXT_CLASS bool IsMirrorMatrix(const AcGeMatrix3d& m, double tol = -1);
AFX_EXT_CLASS bool IsPointEQ(const AcGePoint3d& p1, const AcGePoint3d& p2, double tol = -1);
AFX_EXT_CLASS bool IsPointEQ(const AcGePoint2d& p1, const AcGePoint2d& p2, double tol = -1);
AFX_EXT_CLASS bool IsPointEQ(const double p1[3], const double p2[3], double tol = -1);
AFX_EXT_CLASS bool IsPoint2dEQ(const double p1[2], const double p2[2], double tol = -1);
AFX_EXT_CLASS bool IsPtInArray(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol = -1);
AFX_EXT_CLASS bool IsInPtArray(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol = -1);
// The first element whose distance to p, both projected into the plane, is at most tol; -1.
AFX_EXT_CLASS int FindPointIndex(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol,
                                 const AcGePlane& plane);
// Whether the box lies within the rectangle spanned by p1 and p2 in X and Y, within one unit.
AFX_EXT_CLASS bool IsInRange(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcDbExtents& box);
AFX_EXT_CLASS AcGePoint3d UcsToWcs(const AcGePoint3d& p, bool displacement = false);
AFX_EXT_CLASS AcGePoint3d WcsToUcs(const AcGePoint3d& p, bool displacement = false);

// Angle tolerances in radians.
AFX_EXT_CLASS bool Is180Turn(const AcGeVector3d& va, const AcGeVector3d& vb, double tol);
// Same direction (or both of no length); opposite directions are not parallel here.
AFX_EXT_CLASS bool IsParallelTo(const AcGeVector3d& va, const AcGeVector3d& vb, double tol);
AFX_EXT_CLASS bool IsParallelOr180Turn(const AcGeVector3d& va, const AcGeVector3d& vb, double tol);
AFX_EXT_CLASS bool IsPerpendicularTo(const AcGeVector3d& va, const AcGeVector3d& vb, double tol);

// The plane with origin p1, first axis towards p2 and second axis along v; always true.
AFX_EXT_CLASS bool GetPlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& v, AcGePlane& plane);
// The plane through point with the axes of plane; always true.
AFX_EXT_CLASS bool GetParallelPlane(const AcGePlane& plane, const AcGePoint3d& point, AcGePlane& out);
// The same plane with normals the same way round.
AFX_EXT_CLASS bool IsCoplanarTo(const AcGePlane& a, const AcGePlane& b);
// Whether the direction v lies in the plane.
AFX_EXT_CLASS bool IsOnPlane(const AcGeVector3d& v, const AcGePlane& plane);
// The distance between the points' projections into the plane.
AFX_EXT_CLASS double PlaneDist(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePlane& plane);

// The area of the polygon of the points' x and y; 0 for fewer than three points.
AFX_EXT_CLASS double CalcArea(const AcGePoint3dArray& points);
AFX_EXT_CLASS double CalcArea(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c);
// Inside the triangle a, b, c (in x and y) or on its edges, areas compared within tol.
AFX_EXT_CLASS bool PtInTriangle(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                double tol);

}  // namespace AcGeUtils
