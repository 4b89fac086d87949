/*
 * A point in space, and a growable array template used for lists of points, numbers and pointers.
 * Points move by vectors and matrices, compare within the default point tolerance, and drop to 2D
 * either by discarding z or through a plane's axes. AcArray wraps a std::vector with int indices:
 * removals at an out-of-range index do nothing and insert positions are clamped to the ends. find,
 * remove and contains compare with the element's operator==, so point arrays match points within
 * tolerance.
 */
#pragma once
#include "CadApi.h"
#include <vector>
#include "AcGePoint2d.h"
#include "AcGeVector3d.h"

class AcGePlane;

class KTN_CAD_API AcGePoint3d {
 public:
  double x = 0, y = 0, z = 0;
  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  static const AcGePoint3d kOrigin;

  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& t = AcGeContext::gTol) const {
    return distanceTo(p) <= t.equalPoint();
  }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
  // Drops z without projecting: (1, 2, 3) gives (1, 2).
  AcGePoint2d convert2d() const { return {x, y}; }
  // The coordinates of the point's projection into the plane along the plane's two axes.
  AcGePoint2d convert2d(const AcGePlane& plane) const;
  AcGeVector3d asVector() const { return {x, y, z}; }
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGePoint3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
  AcGePoint3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
  // Tolerant, so the equality is not exact: points closer than equalPoint are equal. AcArray's
  // find, remove, contains and operator== inherit this.
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
  // Indices other than 0 and 1 read z.
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};
KTN_CAD_API AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);

// The host's array of points: a growable array with logical length.
template <class T>
class AcArray {
 public:
  AcArray() = default;
  // A non-positive reserve reserves nothing; only the first argument is used.
  AcArray(int reserve, int = 8) { m_v.reserve(reserve > 0 ? reserve : 0); }
  int length() const { return (int)m_v.size(); }
  int logicalLength() const { return length(); }
  bool isEmpty() const { return m_v.empty(); }
  // Returns the new element's index, which is the length before the append.
  int append(const T& v) {
    m_v.push_back(v);
    return length() - 1;
  }
  AcArray& append(const AcArray& o) {
    m_v.insert(m_v.end(), o.m_v.begin(), o.m_v.end());
    return *this;
  }
  // A negative length empties the array. Growing pads with value-initialised elements: origin
  // points, zeros or null pointers.
  void setLogicalLength(int n) { m_v.resize(n > 0 ? n : 0); }
  void setPhysicalLength(int n) { m_v.reserve(n > 0 ? n : 0); }
  AcArray& removeAll() {
    m_v.clear();
    return *this;
  }
  AcArray& removeAt(int i) {
    if (i >= 0 && i < length()) m_v.erase(m_v.begin() + i);
    return *this;
  }
  AcArray& insertAt(int i, const T& v) {
    // The position is clamped: -3 inserts at the front, and anything past the end appends.
    m_v.insert(m_v.begin() + (i < 0 ? 0 : (i > length() ? length() : i)), v);
    return *this;
  }
  // Removes only the first matching element and reports whether there was one.
  bool remove(const T& v) {
    for (size_t i = 0; i < m_v.size(); ++i)
      if (m_v[i] == v) {
        m_v.erase(m_v.begin() + i);
        return true;
      }
    return false;
  }
  bool contains(const T& v) const { return find(v) >= 0; }
  // Returns the index of the first element equal to v, or -1 when none is.
  int find(const T& v) const {
    for (size_t i = 0; i < m_v.size(); ++i)
      if (m_v[i] == v) return (int)i;
    return -1;
  }
  bool find(const T& v, int& at) const {
    at = find(v);
    return at >= 0;
  }
  // at checks the index and throws std::out_of_range; operator[] does not check.
  T& at(int i) { return m_v.at(i); }
  const T& at(int i) const { return m_v.at(i); }
  T& operator[](int i) { return m_v[i]; }
  const T& operator[](int i) const { return m_v[i]; }
  // first and last need a non-empty array.
  T& first() { return m_v.front(); }
  T& last() { return m_v.back(); }
  const T& first() const { return m_v.front(); }
  const T& last() const { return m_v.back(); }
  T* asArrayPtr() { return m_v.data(); }
  const T* asArrayPtr() const { return m_v.data(); }
  typename std::vector<T>::iterator begin() { return m_v.begin(); }
  typename std::vector<T>::iterator end() { return m_v.end(); }
  typename std::vector<T>::const_iterator begin() const { return m_v.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_v.end(); }
  // Arrays of different lengths are unequal; same-length arrays compare element by element with
  // operator==, so point arrays are equal within tolerance.
  bool operator==(const AcArray& o) const { return m_v == o.m_v; }

 private:
  std::vector<T> m_v;
};

typedef AcArray<AcGePoint3d> AcGePoint3dArray;
typedef AcArray<AcGePoint2d> AcGePoint2dArray;
typedef AcArray<double> AcGeDoubleArray;
typedef AcArray<int> AcGeIntArray;
typedef AcArray<void*> AcDbVoidPtrArray;
