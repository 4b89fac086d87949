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

size_t CNearPointIndex::SlotOf(std::uint64_t key) const {
  // The key's bits mixed once more: neighbouring cells' keys differ in their low bits only.
  const size_t mask = m_cells.size() - 1;
  size_t at = static_cast<size_t>((key * 0xFF51AFD7ED558CCDull) >> 32) & mask;
  while (m_cells[at].first >= 0 && m_cells[at].key != key) at = (at + 1) & mask;
  return at;
}

void CNearPointIndex::GrowCells(size_t atLeast) {
  size_t size = m_cells.empty() ? 16 : m_cells.size();
  while (size < 2 * atLeast) size *= 2;
  if (size == m_cells.size()) return;
  std::vector<Cell> old(size);
  old.swap(m_cells);
  for (const Cell& c : old)
    if (c.first >= 0) m_cells[SlotOf(c.key)] = c;
}

void CNearPointIndex::Reserve(int n) {
  if (n <= 0) return;
  m_points.reserve(static_cast<size_t>(n));
  m_next.reserve(static_cast<size_t>(n));
  if (m_tol > 0) GrowCells(static_cast<size_t>(n));
}

int CNearPointIndex::FindFirst(const AcGePoint3d& p) const {
  if (!(m_tol > 0) || m_cells.empty()) return -1;
  long long x0, x1, y0, y1;
  CellsAround(p.x, x0, x1);
  CellsAround(p.y, y0, y1);
  int first = -1;
  for (long long cx = x0; cx <= x1; ++cx)
    for (long long cy = y0; cy <= y1; ++cy) {
      const Cell& cell = m_cells[SlotOf(Key(cx, cy))];
      for (int i = cell.first; i >= 0; i = m_next[i]) {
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
    if (2 * (m_cellCount + 1) > m_cells.size()) GrowCells(m_cellCount + 1);
    const std::uint64_t key = Key(CellOf(p.x), CellOf(p.y));
    Cell& cell = m_cells[SlotOf(key)];
    if (cell.first < 0) {
      cell = Cell{key, index, index};
      ++m_cellCount;
    } else {
      m_next[cell.last] = index;
      cell.last = index;
    }
  }
  return index;
}
