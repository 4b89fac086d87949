/*
 * Declares a 4x4 transform held as a plain array entry[row][col], with the translation read from
 * the last column. Member setters change the matrix itself and return it for chaining, and the
 * static builders return a new matrix. Products combine transforms, and the free operator applies
 * a matrix to a vector.
 */
#pragma once
#include "CadApi.h"
#include "AcGePoint3d.h"

class AcGePlane;

// A 4x4 matrix acting on column vectors (p' = M p).
class KTN_CAD_API AcGeMatrix3d {
 public:
  double entry[4][4];
  // Starts as the identity, so a default-made matrix leaves points where they are; because it is
  // constexpr, it can also build constants at compile time.
  constexpr AcGeMatrix3d() : entry{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  static const AcGeMatrix3d kIdentity;

  AcGeMatrix3d& setToIdentity();
  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  // Order matters under p' = M p: after a.preMultBy(b), a maps p to b(a p), so b's transform acts
  // after a's; postMultBy puts m's transform first instead.
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& m);   // this = m * this
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& m);  // this = this * m
  AcGeMatrix3d inverse() const;
  AcGeMatrix3d& invert() { return *this = inverse(); }
  double det() const;
  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& t = AcGeContext::gTol) const;
  // Equality goes through isEqualTo with the default tolerance, so two matrices that differ only
  // by rounding noise still compare equal.
  bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
  double scale() const;  // the largest axis scale
  bool isUniScaledOrtho(const AcGeTol& t = AcGeContext::gTol) const;

  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(double s, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX, const AcGeVector3d& fromY,
                                   const AcGeVector3d& fromZ, const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                   const AcGeVector3d& toY, const AcGeVector3d& toZ);
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                               const AcGeVector3d& z);
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) const;
  // Reads the last column: a matrix whose entry[0][3], entry[1][3] and entry[2][3] are 1, 2 and 3
  // answers the vector (1, 2, 3).
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  static AcGeMatrix3d translation(const AcGeVector3d& v);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d scaling(double s, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d mirroring(const AcGePlane& plane);
  static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX, const AcGeVector3d& fromY,
                                    const AcGeVector3d& fromZ, const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                    const AcGeVector3d& toY, const AcGeVector3d& toZ);
  // The arbitrary-axis frame of a normal (the DXF object coordinate system) to world.
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
  static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
};
KTN_CAD_API AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);
