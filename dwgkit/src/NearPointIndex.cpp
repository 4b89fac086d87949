#include "NearPointIndex.h"

#include <cmath>

CNearPointIndex::CNearPointIndex(double tol) : m_tol(tol), m_width(2 * tol) {}

long long CNearPointIndex::CellOf(double v) const {
  // Far-away or non-finite coordinates share the outermost cells: still found, only slower.
  const double c = std::floor(v / m_width);
  if (!(c > -1e15)) return -1000000000000000LL;
  if (!(c < 1e15)) return 1000000000000000LL;
  return static_cast<long long>(c);
}

unsigned long long CNearPointIndex::Key(long long x, long long y) {
  return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<unsigned long long>(y);
}

void CNearPointIndex::CellsAround(double v, long long& lo, long long& hi) const {
  const double f = v / m_width;
  const double c = std::floor(f);
  if (!(c > -1e15) || !(c < 1e15)) {
    lo = CellOf(v) - 1;
    hi = lo + 2;
    return;
  }
  // Within the distance of v lies half a cell either way: the cell before v's when v is in the
  // first half of its own, the one after when in the second; both near the middle, allowing for
  // the rounding of v / width here and of the other coordinate's when it was added.
  const double half = f - c - 0.5;
  const double slack = 1e-9 + std::fabs(f) * 1e-14;
  lo = static_cast<long long>(c) - (half < slack ? 1 : 0);
  hi = static_cast<long long>(c) + (half > -slack ? 1 : 0);
}

int CNearPointIndex::FindFirst(const AcGePoint3d& p) const {
  if (!(m_tol > 0)) return -1;
  long long x0, x1, y0, y1;
  CellsAround(p.x, x0, x1);
  CellsAround(p.y, y0, y1);
  int first = -1;
  for (long long cx = x0; cx <= x1; ++cx)
    for (long long cy = y0; cy <= y1; ++cy) {
      auto it = m_cells.find(Key(cx, cy));
      if (it == m_cells.end()) continue;
      for (int i = it->second.first; i >= 0; i = m_next[i]) {
        if (first >= 0 && i >= first) break;  // each cell lists its points in the order added
        if (m_points[i].distanceTo(p) < m_tol) first = i;
      }
    }
  return first;
}

int CNearPointIndex::Add(const AcGePoint3d& p) {
  const int index = static_cast<int>(m_points.size());
  m_points.push_back(p);
  m_next.push_back(-1);
  if (m_tol > 0) {
    // A cell holds its first and last point; the points between follow m_next.
    auto [it, made] = m_cells.try_emplace(Key(CellOf(p.x), CellOf(p.y)), index, index);
    if (!made) {
      m_next[it->second.second] = index;
      it->second.second = index;
    }
  }
  return index;
}
