#include "geometry/CadPointIndex.h"

#include <algorithm>
#include <cmath>

CadPointIndex::CadPointIndex(double tolerance)
    : m_tol(tolerance), m_cell(std::max(tolerance * 4, 1e-300)), m_far(tolerance * (1 + 1e-12)) {}

unsigned long long CadPointIndex::key(long long x, long long y) {
  return (unsigned long long)x * 0x9E3779B97F4A7C15ull ^ (unsigned long long)y;
}

size_t CadPointIndex::home(unsigned long long k) const { return (size_t)((k * 0xD6E8FEB86659FD93ull) >> m_shift); }

int CadPointIndex::find(const AcGePoint2d& p, std::vector<AcGePoint2d>& points) {
  // The point's place in cells, its cell, and how far into it the point lies along each axis.
  const double fx = p.x / m_cell, fy = p.y / m_cell, ox = std::floor(fx), oy = std::floor(fy);
  const long long cx = (long long)ox, cy = (long long)oy;
  // A cell beside the point's is looked in when the point lies within a little more than the
  // tolerance (a quarter of a cell) of its edge, more by the rounding of the point's place.
  const double reachX = 0.3125 + std::abs(fx) * 1e-14, reachY = 0.3125 + std::abs(fy) * 1e-14;
  const long long x0 = fx - ox < reachX ? -1 : 0, x1 = ox + 1 - fx < reachX ? 1 : 0;
  const long long y0 = fy - oy < reachY ? -1 : 0, y1 = oy + 1 - fy < reachY ? 1 : 0;
  for (long long dx = x0; dx <= x1; ++dx)
    for (long long dy = y0; dy <= y1; ++dy) {
      const Slot* slot = lookUp(key(cx + dx, cy + dy));
      if (!slot) continue;
      for (int i = slot->first; i >= 0; i = m_next[i]) {
        const AcGePoint2d& q = points[i];
        // The same point, or one further off along either axis than the tolerance (by more than
        // the distance's rounding), is told without working out the distance.
        if (q.x == p.x && q.y == p.y) return i;
        if (std::abs(q.x - p.x) > m_far || std::abs(q.y - p.y) > m_far) continue;
        if ((q - p).length() <= m_tol) return i;
      }
    }
  const int i = (int)points.size();
  points.push_back(p);
  if (m_next.size() < points.size()) m_next.resize(points.size(), -1);
  m_next[i] = -1;
  Slot& slot = insert(key(cx, cy));
  if (slot.first < 0)
    slot.first = i;
  else
    m_next[slot.last] = i;
  slot.last = i;
  return i;
}

const CadPointIndex::Slot* CadPointIndex::lookUp(unsigned long long k) const {
  if (m_slots.empty()) return nullptr;
  for (size_t i = home(k);; i = (i + 1) & (m_slots.size() - 1)) {
    const Slot& s = m_slots[i];
    if (s.first < 0) return nullptr;
    if (s.key == k) return &s;
  }
}

CadPointIndex::Slot& CadPointIndex::insert(unsigned long long k) {
  if ((m_used + 1) * 2 > m_slots.size()) grow();
  for (size_t i = home(k);; i = (i + 1) & (m_slots.size() - 1)) {
    Slot& s = m_slots[i];
    if (s.first < 0) {
      s.key = k;
      ++m_used;
      return s;
    }
    if (s.key == k) return s;
  }
}

void CadPointIndex::grow() {
  std::vector<Slot> old;
  old.swap(m_slots);
  const size_t size = old.empty() ? 64 : old.size() * 2;
  m_slots.assign(size, Slot());
  m_shift = 64;
  for (size_t s = size; s > 1; s >>= 1) --m_shift;
  for (const Slot& s : old) {
    if (s.first < 0) continue;
    size_t i = home(s.key);
    while (m_slots[i].first >= 0) i = (i + 1) & (size - 1);
    m_slots[i] = s;
  }
}
