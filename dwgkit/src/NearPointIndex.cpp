#include "NearPointIndex.h"

#include <cmath>

CNearPointIndex::CNearPointIndex(double tol) : m_tol(tol) {}

long long CNearPointIndex::CellOf(double v) const {
  // Far-away or non-finite coordinates share the outermost cells: still found, only slower.
  const double c = std::floor(v / m_tol);
  if (!(c > -1e15)) return -1000000000000000LL;
  if (!(c < 1e15)) return 1000000000000000LL;
  return static_cast<long long>(c);
}

unsigned long long CNearPointIndex::Key(long long x, long long y) {
  return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<unsigned long long>(y);
}

int CNearPointIndex::FindFirst(const AcGePoint3d& p) const {
  if (!(m_tol > 0)) return -1;
  const long long cx = CellOf(p.x), cy = CellOf(p.y);
  int first = -1;
  for (long long dx = -1; dx <= 1; ++dx)
    for (long long dy = -1; dy <= 1; ++dy) {
      auto it = m_cells.find(Key(cx + dx, cy + dy));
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
