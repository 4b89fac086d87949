#pragma once
// Points that fall together within a tolerance, as the loops of curves are found: each point
// asked for is one already given within the tolerance, or is kept as a new one.
//
// The points are kept by cells four tolerances wide (each cell's in the order given) in one flat
// table; a point is looked for in its own cell and in those beside it that the tolerance round
// it reaches into, the cells to its left before those to its right and below before above.
#include <vector>

#include "cad/AcGePoint2d.h"
#include "cad/CadApi.h"

class KTN_CAD_API CadPointIndex {
 public:
  explicit CadPointIndex(double tolerance);
  // The index in points of the first point kept within the tolerance of p, or of p added to them.
  int find(const AcGePoint2d& p, std::vector<AcGePoint2d>& points);

 private:
  struct Slot {
    unsigned long long key = 0;
    int first = -1, last = -1;  // the cell's points, chained through m_next; none: a free slot
  };
  static unsigned long long key(long long x, long long y);
  size_t home(unsigned long long key) const;
  const Slot* lookUp(unsigned long long key) const;
  Slot& insert(unsigned long long key);
  void grow();

  double m_tol, m_cell;
  double m_far;               // a little more than the tolerance
  std::vector<Slot> m_slots;  // open addressing, a power of two long
  size_t m_used = 0;
  int m_shift = 64;
  std::vector<int> m_next;  // per point: the next of its cell
};
