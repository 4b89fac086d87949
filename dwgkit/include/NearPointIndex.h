// Points kept in the order added, found again by nearness: which point added first lies closer
// than a distance to a given one. Grid cells twice as wide as the distance keep the search to the
// points around the given one, whatever the number of points: the four cells a point within the
// distance can lie in.
#pragma once

#include <win/Platform.h>

#include <cstdint>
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
  // Room for n points in all, taken at once rather than grown step by step.
  void Reserve(int n);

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
  // Each cell's first and last point, in one table open to probing (a power of two long, at
  // most half full): no allocation per cell or per point.
  struct Cell {
    std::uint64_t key = 0;
    int first = -1;  // -1: a free slot
    int last = -1;
  };
  std::vector<Cell> m_cells;
  size_t m_cellCount = 0;
  // The slot of the cell, or the free slot where it would go.
  size_t SlotOf(std::uint64_t key) const;
  void GrowCells(size_t atLeast);
};
