/*
 * 4×4 affine matrices in entry[row][col], applied to column vectors: the upper 3×3 holds the
 * linear part and column 3 the translation. Builders set a matrix in place and the static
 * functions return a fresh one. Products compose, so (A * B) * p applies B first; points take the
 * translation and vectors do not.
 */
#include "cad/AcGePlane.h"

// The process-wide tolerance and the constants are constant-initialised: other libraries may
// use them from their own static initialisation.
constinit AcGeTol AcGeContext::gTol;
constinit const AcGeVector2d AcGeVector2d::kXAxis(1, 0), AcGeVector2d::kYAxis(0, 1);
constinit const AcGePoint2d AcGePoint2d::kOrigin(0, 0);
constinit const AcGeVector3d AcGeVector3d::kIdentity(0, 0, 0), AcGeVector3d::kXAxis(1, 0, 0),
    AcGeVector3d::kYAxis(0, 1, 0), AcGeVector3d::kZAxis(0, 0, 1);
constinit const AcGePoint3d AcGePoint3d::kOrigin(0, 0, 0);
constinit const AcGeMatrix3d AcGeMatrix3d::kIdentity;

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

// Row-by-column product, which applies m first and this matrix after it.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
      out.entry[r][c] = s;
    }
  return out;
}

// preMultBy applies m after this matrix; postMultBy applies it before.
AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& m) { return *this = m * *this; }
AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& m) { return *this = *this * m; }

AcGeMatrix3d AcGeMatrix3d::inverse() const {
  // Gauss-Jordan elimination on the matrix set beside the identity: once the left half has become
  // the identity, the right half is the inverse.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? entry[r][c] : (c - 4 == r ? 1.0 : 0.0);
  for (int col = 0; col < 4; ++col) {
    // Taking the row with the largest entry in the column keeps the division below away from small
    // pivots.
    int piv = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    // A column with no usable pivot means there is no inverse, and a default-constructed matrix is
    // returned.
    if (std::fabs(a[piv][col]) < 1e-300) return AcGeMatrix3d();
    if (piv != col)
      for (int c = 0; c < 8; ++c) std::swap(a[piv][c], a[col][c]);
    double d = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != col) {
        double f = a[r][col];
        for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
      }
  }
  AcGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.entry[r][c] = a[r][c + 4];
  return out;
}

// Taken over the upper 3×3 alone: the translation does not change it, and a mirroring makes it
// negative.
double AcGeMatrix3d::det() const {
  const auto& m = entry;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Compares every entry, translation included, to within 1000 times equalVector.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& t) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - m.entry[r][c]) > t.equalVector() * 1e3) return false;
  return true;
}

// The longest of the three axis columns: scaling x by 2 and y by 3 gives 3.
double AcGeMatrix3d::scale() const {
  double s = 0;
  for (int c = 0; c < 3; ++c) {
    AcGeVector3d v(entry[0][c], entry[1][c], entry[2][c]);
    s = std::max(s, v.length());
  }
  return s;
}

// The axis columns must have equal lengths and be at right angles. The tolerance is 1e-9 times the
// x column's length when that is above 1, and 1e-9 otherwise; dot products are allowed that
// tolerance times the length.
bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& t) const {
  AcGeVector3d x(entry[0][0], entry[1][0], entry[2][0]), y(entry[0][1], entry[1][1], entry[2][1]),
      z(entry[0][2], entry[1][2], entry[2][2]);
  double l = x.length();
  double tol = 1e-9 * (l > 1 ? l : 1);
  return std::fabs(y.length() - l) < tol && std::fabs(z.length() - l) < tol && std::fabs(x.dotProduct(y)) < tol * l &&
         std::fabs(y.dotProduct(z)) < tol * l && std::fabs(x.dotProduct(z)) < tol * l;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axisIn, const AcGePoint3d& center) {
  AcGeVector3d a = axisIn.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  setToIdentity();
  // Rotation about the unit axis through the origin, by the axis-angle formula.
  entry[0][0] = t * a.x * a.x + c;
  entry[0][1] = t * a.x * a.y - s * a.z;
  entry[0][2] = t * a.x * a.z + s * a.y;
  entry[1][0] = t * a.x * a.y + s * a.z;
  entry[1][1] = t * a.y * a.y + c;
  entry[1][2] = t * a.y * a.z - s * a.x;
  entry[2][0] = t * a.x * a.z - s * a.y;
  entry[2][1] = t * a.y * a.z + s * a.x;
  entry[2][2] = t * a.z * a.z + c;
  // The translation c − R·c keeps the centre in place: 90° about Z around (1,0,0) gives (1,−1,0),
  // so (2,0,0) goes to (1,1,0).
  AcGeVector3d cv = center.asVector();
  AcGeVector3d rc = (*this) * cv;
  entry[0][3] = cv.x - rc.x;
  entry[1][3] = cv.y - rc.y;
  entry[2][3] = cv.z - rc.z;
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double s, const AcGePoint3d& center) {
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][i] = s;
    // The term c·(1 − s) keeps the centre fixed: with s = 2 about (1,0,0), the point (1,0,0) maps
    // to itself and (3,0,0) to (5,0,0).
    entry[i][3] = center[i] * (1 - s);
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
  AcGeVector3d n = plane.normal().normal();
  setToIdentity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) entry[r][c] -= 2 * n[r] * n[c];
  double d = plane.pointOnPlane().asVector().dotProduct(n);
  // Shifting by 2d·n moves the reflection onto the plane itself: for z = 5, (0,0,0) goes to
  // (0,0,10).
  for (int r = 0; r < 3; ++r) entry[r][3] = 2 * d * n[r];
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& o, const AcGeVector3d& x, const AcGeVector3d& y,
                                           const AcGeVector3d& z) {
  setToIdentity();
  // The axes become columns and the origin the translation, so the matrix takes coordinates in
  // that system to world coordinates.
  for (int r = 0; r < 3; ++r) {
    entry[r][0] = x[r];
    entry[r][1] = y[r];
    entry[r][2] = z[r];
    entry[r][3] = o[r];
  }
  return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& o, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) const {
  for (int r = 0; r < 3; ++r) {
    x[r] = entry[r][0];
    y[r] = entry[r][1];
    z[r] = entry[r][2];
    o[r] = entry[r][3];
  }
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fo, const AcGeVector3d& fx, const AcGeVector3d& fy,
                                               const AcGeVector3d& fz, const AcGePoint3d& to, const AcGeVector3d& tx,
                                               const AcGeVector3d& ty, const AcGeVector3d& tz) {
  AcGeMatrix3d from, toM;
  from.setCoordSystem(fo, fx, fy, fz);
  toM.setCoordSystem(to, tx, ty, tz);
  // from.inverse takes a point to its coordinates in the first system, and toM places those
  // coordinates in the second.
  return *this = toM * from.inverse();
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
AcGeMatrix3d AcGeMatrix3d::rotation(double a, const AcGeVector3d& axis, const AcGePoint3d& c) {
  return AcGeMatrix3d().setToRotation(a, axis, c);
}
AcGeMatrix3d AcGeMatrix3d::scaling(double s, const AcGePoint3d& c) { return AcGeMatrix3d().setToScaling(s, c); }
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& p) { return AcGeMatrix3d().setToMirroring(p); }
AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fo, const AcGeVector3d& fx, const AcGeVector3d& fy,
                                         const AcGeVector3d& fz, const AcGePoint3d& to, const AcGeVector3d& tx,
                                         const AcGeVector3d& ty, const AcGeVector3d& tz) {
  return AcGeMatrix3d().setToAlignCoordSys(fo, fx, fy, fz, to, tx, ty, tz);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normalIn) {
  // The world's own plane, as almost every entity of a plan lies in: the axes worked out below
  // come to the identity exactly.
  if (normalIn.x == 0 && normalIn.y == 0 && normalIn.z > 0) return AcGeMatrix3d();
  AcGeVector3d n = normalIn.normal();
  AcGeVector3d ax;
  // When x and y are both under 1/64 in size, the x axis is Y × n; otherwise it is Z × n. The y
  // axis completes a right-handed set, and for n = +Z this gives X and Y, which is the identity.
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
    ax = AcGeVector3d::kYAxis.crossProduct(n).normal();
  else
    ax = AcGeVector3d::kZAxis.crossProduct(n).normal();
  AcGeVector3d ay = n.crossProduct(ax).normal();
  return AcGeMatrix3d().setCoordSystem(AcGePoint3d::kOrigin, ax, ay, n);
}
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& n) {
  // The world's own plane: the inverse of the identity is the identity, with no need to work it out.
  if (n.x == 0 && n.y == 0 && n.z > 0) return AcGeMatrix3d();
  return planeToWorld(n).inverse();
}

// Points take the translation column. The vector product below leaves it out, so translation never
// moves a direction.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  AcGePoint3d o;
  for (int r = 0; r < 3; ++r) o[r] = m.entry[r][0] * p.x + m.entry[r][1] * p.y + m.entry[r][2] * p.z + m.entry[r][3];
  return o;
}
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
  AcGeVector3d o;
  for (int r = 0; r < 3; ++r) o[r] = m.entry[r][0] * v.x + m.entry[r][1] * v.y + m.entry[r][2] * v.z;
  return o;
}
AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }
// As a vector product, only the rotation part of the built matrix applies, whatever centre the
// builder is given.
AcGeVector3d AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) const {
  return AcGeMatrix3d::rotation(angle, axis) * *this;
}
