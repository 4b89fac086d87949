// Points kept in the order added, found again by nearness: which point added first lies closer
// than a distance to a given one. Grid cells twice as wide as the distance keep the search to the
// points around the given one, whatever the number of points: the four cells a point within the
// distance can lie in.
#pragma once

#include <win/Platform.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/AcGePoint3d.h"

class AFX_EXT_CLASS CNearPointIndex {
 public:
  // Points closer than tol (distance in space) count as near; nothing is near when tol <= 0.
  explicit CNearPointIndex(double tol);

  // The index of the first point added that lies closer than the distance to p; -1 when none.
  int FindFirst(const AcGePoint3d& p) const;
  // Adds the point; its index (the number of points added before it).
  int Add(const AcGePoint3d& p);
  int Count() const { return static_cast<int>(m_points.size()); }

 private:
  long long CellOf(double v) const;
  // The cells along one axis that a coordinate within the distance of v can fall in: two, or
  // three where v lies so near the middle of its cell that rounding could tip the answer.
  void CellsAround(double v, long long& lo, long long& hi) const;
  static unsigned long long Key(long long x, long long y);

  double m_tol;
  double m_width;  // of a cell: twice the distance
  std::vector<AcGePoint3d> m_points;
  // The next point added to the same cell, -1 for none.
  std::vector<int> m_next;
  // Each cell's first and last point: one allocation per cell, none per point.
  std::unordered_map<unsigned long long, std::pair<int, int>> m_cells;
};
