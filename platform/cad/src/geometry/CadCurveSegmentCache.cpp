#include "geometry/CadCurveSegmentCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "database/CadStubIndex.h"
#include "database/CadStubVersions.h"
#include "cad/AcDbCurve.h"
#include "cad/AcDbStub.h"

namespace {
// The grid's cells along its longer side, and the cells a box may cover before it is kept apart.
constexpr int kCellsAcross = 256;  // a cell's column and row each fit in a byte
constexpr int kWideCells = 64;
constexpr std::uint32_t kNone = 0xffffffffu;
}  // namespace

static_assert(kCellsAcross <= 256);

CadCurveSegmentCache& CadCurveSegmentCache::instance() {
  static CadCurveSegmentCache cache;
  return cache;
}

std::uint32_t CadCurveSegmentCache::newMember() {
  std::uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = (std::uint32_t)m_members.size();
    m_members.emplace_back();
  }
  m_members[slot].pos = kNone;
  return slot;
}

void CadCurveSegmentCache::freeMember(std::uint32_t slot) {
  unplace(slot);
  Member& m = m_members[slot];
  m.curve = false;
  m_holes += m.count;
  m.count = 0;
  m_free.push_back(slot);
}

void CadCurveSegmentCache::use(const std::vector<AcDbObjectId>& set) {
  const size_t was = m_stubs.size(), n = set.size();
  // What the set shares with the last one at its start and at its end stays where it is.
  size_t head = 0, tail = 0;
  const size_t common = std::min(was, n);
  // A set handed again is mostly the last one: its leading run is compared a block at a time (an
  // id is its slot's address and nothing else).
  static_assert(sizeof(AcDbObjectId) == sizeof(const AcDbStub*) && std::is_standard_layout_v<AcDbObjectId> &&
                std::is_trivially_copyable_v<AcDbObjectId>);
  constexpr size_t kBlock = 256;
  while (head + kBlock <= common &&
         std::memcmp(set.data() + head, m_stubs.data() + head, kBlock * sizeof(AcDbObjectId)) == 0)
    head += kBlock;
  while (head < common && m_stubs[head] == set[head].stub()) ++head;
  while (tail < common - head && m_stubs[was - 1 - tail] == set[n - 1 - tail].stub()) ++tail;
  // The same members in the same places, perhaps with more after them.
  const bool grown = head == was;
  if (!grown) m_index = Index::kNone;
  bool changed = false;
  if (head + tail != was || was != n) {
    changed = true;
    // The members between go; those named again in the new run keep their segments.
    CadStubIndex gone;
    gone.reserve(was - head - tail);
    std::vector<std::uint32_t> dropped;
    for (size_t i = head; i < was - tail; ++i)
      if (!gone.insert(m_stubs[i], m_order[i]).second) dropped.push_back(m_order[i]);
    std::vector<std::uint32_t> order;
    order.reserve(n - head - tail);
    // Room for the members added at once and for some more after them: growing the table moves
    // every member.
    const size_t adding = n - head - tail, room = m_members.size() + (adding - std::min(adding, m_free.size()));
    if (room > m_members.capacity()) m_members.reserve(std::max(room + room / 4 + 64, 2 * m_members.capacity()));
    for (size_t i = head; i < n - tail; ++i) {
      const AcDbStub* s = set[i].stub();
      std::uint32_t slot = gone.find(s);
      if (slot != CadStubIndex::npos)
        gone.erase(s);
      else
        slot = newMember();
      order.push_back(slot);
    }
    for (size_t i = head; i < was - tail; ++i) {
      std::uint32_t slot = gone.find(m_stubs[i]);
      if (slot != CadStubIndex::npos && slot == m_order[i]) {
        gone.erase(m_stubs[i]);
        dropped.push_back(slot);
      }
    }
    for (std::uint32_t slot : dropped) freeMember(slot);
    // Room for the set and for some more: a set handed again with a few more members (the take-off's
    // next pick with the loop it made) moves none of them.
    auto roomFor = [n](auto& list) {
      if (n > list.capacity()) list.reserve(n + n / 8 + 64);
    };
    roomFor(m_order);
    roomFor(m_stubs);
    roomFor(m_states);
    m_order.erase(m_order.begin() + head, m_order.begin() + (was - tail));
    m_order.insert(m_order.begin() + head, order.begin(), order.end());
    // The members that stay take their states from their places before; those just made have none.
    const std::vector<State> before(m_states.begin() + head, m_states.end());
    m_stubs.resize(n);
    m_states.resize(n);
    for (size_t i = head; i < n; ++i) {
      Member& m = m_members[m_order[i]];
      m_states[i] = m.pos == kNone ? State{nullptr, 0} : before[m.pos - head];
      m.pos = (std::uint32_t)i;
      m_stubs[i] = set[i].stub();
    }
    // The members added after the others are found by their slots too (a slot named twice
    // leaves members that its slot alone cannot tell apart).
    if (m_index == Index::kBuilt)
      for (std::uint32_t slot : order)
        if (!indexMember(m_stubs[m_members[slot].pos], slot)) {
          m_index = Index::kNotPossible;
          break;
        }
  }

  // Each member as its curve is now. Members only added (none gone, none changed) are added to
  // the summary as it stands.
  bool grownOnly = head + tail == was;
  auto lookAt = [&](size_t i) {
    const AcDbStub* s = m_stubs[i];
    const State& state = m_states[i];
    if (state.object && s->object == state.object && s->version == state.version && !s->erased && !s->writer) return;
    const std::uint32_t slot = m_order[i];
    Member& m = m_members[slot];
    if (!refresh(m, s, m_states[i])) return;
    changed = true;
    grownOnly = grownOnly && i >= head && i < n - tail;
    if (m_gridBuilt) {
      unplace(slot);
      place(slot);
    }
  };
  // A member whose slot has not changed since the last call is as it was then: when the slots
  // changed since are known, only theirs, the members added and those left unsettled (erased,
  // open for change, never stored) are looked at.
  if (grown && m_index == Index::kBuilt && CadStubVersions::touchedSince(m_lastVersion, m_touched)) {
    m_looked.assign(m_unsettled.begin(), m_unsettled.end());
    for (const AcDbStub* s : m_touched) {
      const std::uint32_t slot = memberOf(s);
      if (slot != CadStubIndex::npos && m_members[slot].pos < was) m_looked.push_back(m_members[slot].pos);
    }
    for (size_t i = was; i < n; ++i) m_looked.push_back((std::uint32_t)i);
    std::sort(m_looked.begin(), m_looked.end());
    m_looked.erase(std::unique(m_looked.begin(), m_looked.end()), m_looked.end());
    m_unsettled.clear();
    for (std::uint32_t i : m_looked) {
      lookAt(i);
      if (!m_states[i].object) m_unsettled.push_back(i);
    }
  } else {
    m_unsettled.clear();
    // Each member's slot and curve lie anywhere in memory: they are asked for some members ahead,
    // so that a large set's waits for them overlap.
    constexpr size_t kSlotsAhead = 16, kCurvesAhead = 8;
    const size_t poolBefore = m_pool.size(), brokenBefore = m_brokenUp;
    for (size_t i = 0; i < n; ++i) {
      if (i == kSampledCurves && n > 2 * kSampledCurves) roomForSegments(n - i, poolBefore, brokenBefore);
      if (i + kSlotsAhead < n) __builtin_prefetch(m_stubs[i + kSlotsAhead]);
      if (i + kCurvesAhead < n)
        if (const AcDbStub* ahead = m_stubs[i + kCurvesAhead]; ahead && ahead->object) {
          __builtin_prefetch(ahead->object);
          __builtin_prefetch(reinterpret_cast<const char*>(ahead->object) + 128);
        }
      lookAt(i);
      if (!m_states[i].object) m_unsettled.push_back((std::uint32_t)i);
    }
    if (m_index == Index::kNone) {
      m_memberByAdded.clear();
      m_indexDb = n > 0 && m_stubs[0] ? m_stubs[0]->db : nullptr;
      // Room for the largest number at once.
      unsigned largest = 0;
      for (const AcDbStub* s : m_stubs)
        if (s) largest = std::max(largest, s->added);
      m_memberByAdded.reserve(size_t(largest) + 1);
      m_index = Index::kBuilt;
      for (size_t i = 0; i < n && m_index == Index::kBuilt; ++i)
        if (!indexMember(m_stubs[i], m_order[i])) m_index = Index::kNotPossible;
    }
  }
  m_lastVersion = CadStubVersions::remember();
  if (!changed) return;
  if (!grownOnly) {
    m_summary.box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    m_summary.reach = 0;
    m_segmentCount = 0;
  }
  for (size_t i = grownOnly ? head : 0, end = grownOnly ? n - tail : n; i < end; ++i) {
    const Member& m = m_members[m_order[i]];
    if (!m.curve) continue;
    const CadPlanarLoops::Box& b = m.summary.box;
    m_summary.box = {std::min(m_summary.box.minX, b.minX), std::min(m_summary.box.minY, b.minY),
                     std::max(m_summary.box.maxX, b.maxX), std::max(m_summary.box.maxY, b.maxY)};
    m_summary.reach = std::max(m_summary.reach, m.summary.reach);
    m_segmentCount += m.count;
  }
  if (m_holes > m_pool.size() / 2 + 256) packPool();
  // A grid laid out for a set mostly gone or changed, or for another extent, is laid out again.
  if (!m_gridBuilt || m_placedSinceBuild > m_order.size() / 2 + 256 || !gridFits()) buildGrid();
}

bool CadCurveSegmentCache::indexMember(const AcDbStub* stub, std::uint32_t slot) {
  if (!stub || stub->added == 0 || stub->db != m_indexDb) return false;
  if (stub->added >= m_memberByAdded.size()) {
    // Grown past the table: by steps, as objects are added to the drawing one after another.
    if (stub->added >= m_memberByAdded.capacity())
      m_memberByAdded.reserve(
          std::max(size_t(stub->added) + 1, m_memberByAdded.capacity() + m_memberByAdded.capacity() / 4));
    m_memberByAdded.resize(size_t(stub->added) + 1, kNone);
  }
  std::uint32_t& at = m_memberByAdded[stub->added];
  if (at != kNone) return false;
  at = slot;
  return true;
}

std::uint32_t CadCurveSegmentCache::memberOf(const AcDbStub* stub) const {
  if (!stub || stub->db != m_indexDb || stub->added >= m_memberByAdded.size()) return CadStubIndex::npos;
  const std::uint32_t slot = m_memberByAdded[stub->added];
  // (a slot given its object since it was indexed, or another drawing's, is not the member's)
  return slot != kNone && m_stubs[m_members[slot].pos] == stub ? slot : CadStubIndex::npos;
}

void CadCurveSegmentCache::roomForSegments(size_t left, size_t poolBefore, size_t brokenBefore) {
  const size_t broken = m_brokenUp - brokenBefore;
  // Mostly kept from before: the rest will be too.
  if (broken < kSampledCurves / 2) return;
  const double perCurve = double(m_pool.size() - poolBefore) / double(broken);
  const size_t want = m_pool.size() + size_t(double(left) * perCurve * 1.125) + 64;
  if (want > m_pool.capacity()) m_pool.reserve(want);
}

void CadCurveSegmentCache::packPool() {
  std::vector<CadPlanarLoops::Segment> packed;
  packed.reserve(m_pool.size() - m_holes);
  for (std::uint32_t slot : m_order) {
    Member& m = m_members[slot];
    const std::uint32_t at = (std::uint32_t)packed.size();
    packed.insert(packed.end(), m_pool.begin() + m.first, m_pool.begin() + m.first + m.count);
    m.first = at;
  }
  m_pool.swap(packed);
  m_holes = 0;
}

bool CadCurveSegmentCache::gridFits() const {
  const CadPlanarLoops::Box& b = m_summary.box;
  if (!(b.minX <= b.maxX && b.minY <= b.maxY)) return true;
  const double w = m_nx * m_cell, h = m_ny * m_cell, slackX = w / 4, slackY = h / 4;
  return b.minX >= m_x0 - slackX && b.maxX <= m_x0 + w + slackX && b.minY >= m_y0 - slackY &&
         b.maxY <= m_y0 + h + slackY && 4 * std::max(b.maxX - b.minX, b.maxY - b.minY) >= std::max(w, h);
}

bool CadCurveSegmentCache::refresh(Member& m, const AcDbStub* s, State& state) {
  if (!s || !s->object || s->erased) {
    // Nothing to look in; taken again once it is back.
    const bool was = m.curve;
    state.object = nullptr;
    m.curve = false;
    m_holes += m.count;
    m.count = 0;
    return was;
  }
  if (state.object == s->object && state.version == s->version && !s->writer) return false;
  state = {s->object, s->version};
  m_scratch.clear();
  auto* c = AcDbCurve::cast(s->object);
  m.curve = c && CadPlanarLoops::segmentsOf(c, m_scratch);
  m.summary = CadPlanarLoops::summaryOf(m_scratch);
  // Where its segments were when there is room, else at the end.
  if (m_scratch.size() > m.count) {
    m_holes += m.count;
    m.first = (std::uint32_t)m_pool.size();
    m_pool.insert(m_pool.end(), m_scratch.begin(), m_scratch.end());
  } else {
    m_holes += m.count - m_scratch.size();
    std::copy(m_scratch.begin(), m_scratch.end(), m_pool.begin() + m.first);
  }
  m.count = (std::uint32_t)m_scratch.size();
  ++m_brokenUp;
  // A slot never given a version, or open for change still, is broken up again next time.
  if (s->version == 0 || s->writer) state.object = nullptr;
  return true;
}

void CadCurveSegmentCache::cellsOf(const CadPlanarLoops::Box& b, int& x0, int& y0, int& x1, int& y1) const {
  auto cell = [&](double v, double origin, int count) {
    double c = std::floor((v - origin) / m_cell);
    return (int)std::clamp(c, 0.0, (double)(count - 1));
  };
  x0 = cell(b.minX, m_x0, m_nx), x1 = cell(b.maxX, m_x0, m_nx);
  y0 = cell(b.minY, m_y0, m_ny), y1 = cell(b.maxY, m_y0, m_ny);
}

bool CadCurveSegmentCache::locate(Member& m) const {
  int x0, y0, x1, y1;
  cellsOf(m.summary.box, x0, y0, x1, y1);
  m.cx0 = static_cast<std::uint8_t>(x0);
  m.cy0 = static_cast<std::uint8_t>(y0);
  m.cx1 = static_cast<std::uint8_t>(x1);
  m.cy1 = static_cast<std::uint8_t>(y1);
  m.wide = (long long)(x1 - x0 + 1) * (y1 - y0 + 1) > kWideCells;
  return !m.wide;
}

void CadCurveSegmentCache::place(std::uint32_t slot) {
  Member& m = m_members[slot];
  if (!m.curve || m.placed) return;
  m.placed = true;
  ++m_placedSinceBuild;
  if (!locate(m)) {
    m_wide.push_back(slot);
    return;
  }
  for (int y = m.cy0; y <= m.cy1; ++y)
    for (int x = m.cx0; x <= m.cx1; ++x) m_added[(size_t)y * m_nx + x].push_back(slot);
}

void CadCurveSegmentCache::unplace(std::uint32_t slot) {
  Member& m = m_members[slot];
  if (!m.placed) return;
  m.placed = false;
  auto drop = [slot](std::vector<std::uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
  };
  if (m.wide) {
    drop(m_wide);
    return;
  }
  for (int y = m.cy0; y <= m.cy1; ++y)
    for (int x = m.cx0; x <= m.cx1; ++x) {
      const size_t cell = (size_t)y * m_nx + x;
      auto added = m_added.find(cell);
      if (added != m_added.end() && drop(added->second)) continue;
      auto first = m_items.begin() + m_start[cell], last = m_items.begin() + m_start[cell + 1];
      auto it = std::find(first, last, slot);
      if (it != last) *it = kNone;
    }
}

void CadCurveSegmentCache::buildGrid() {
  for (Member& m : m_members) m.placed = false;
  m_wide.clear();
  m_added.clear();
  const CadPlanarLoops::Box& all = m_summary.box;
  const bool any = all.minX <= all.maxX && all.minY <= all.maxY;
  const double w = any ? all.maxX - all.minX : 0, h = any ? all.maxY - all.minY : 0;
  m_x0 = any ? all.minX : 0;
  m_y0 = any ? all.minY : 0;
  m_cell = std::max(w, h) / kCellsAcross;
  if (!(m_cell > 0) || !std::isfinite(m_cell)) m_cell = 1;
  m_nx = (int)std::clamp(std::ceil(w / m_cell), 1.0, (double)kCellsAcross);
  m_ny = (int)std::clamp(std::ceil(h / m_cell), 1.0, (double)kCellsAcross);
  m_gridBuilt = true;
  // The cells' members one cell after another: counted, then filled.
  m_start.assign((size_t)m_nx * m_ny + 1, 0);
  for (std::uint32_t slot : m_order) {
    Member& m = m_members[slot];
    if (!m.curve || m.placed) continue;
    m.placed = true;
    if (!locate(m)) {
      m_wide.push_back(slot);
      continue;
    }
    for (int y = m.cy0; y <= m.cy1; ++y)
      for (int x = m.cx0; x <= m.cx1; ++x) ++m_start[(size_t)y * m_nx + x + 1];
  }
  for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
  m_items.assign(m_start.back(), kNone);
  std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
  for (std::uint32_t slot : m_order) {
    const Member& m = m_members[slot];
    if (!m.placed || m.wide) continue;
    for (int y = m.cy0; y <= m.cy1; ++y)
      for (int x = m.cx0; x <= m.cx1; ++x) m_items[next[(size_t)y * m_nx + x]++] = slot;
  }
  m_placedSinceBuild = 0;
}

void CadCurveSegmentCache::runs(std::vector<CadPlanarLoops::Run>& out) {
  out.clear();
  out.reserve(m_order.size());
  for (std::uint32_t slot : m_order) {
    const Member& m = m_members[slot];
    if (m.curve) out.push_back({m_pool.data() + m.first, m.count, &m.summary});
  }
}

void CadCurveSegmentCache::runsNear(const CadPlanarLoops::Box& box, double margin,
                                    std::vector<CadPlanarLoops::Run>& out) {
  out.clear();
  if (!m_gridBuilt) {
    runs(out);
    return;
  }
  int x0, y0, x1, y1;
  cellsOf({box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin}, x0, y0, x1, y1);
  // A box over much of the grid: every member is as quickly looked through.
  if ((long long)(x1 - x0 + 1) * (y1 - y0 + 1) * 4 > (long long)m_nx * m_ny) {
    runs(out);
    return;
  }
  if (++m_search == 0) {
    for (Member& m : m_members) m.seen = 0;
    m_search = 1;
  }
  m_found.clear();
  auto found = [&](std::uint32_t slot) {
    Member& m = m_members[slot];
    if (m.seen == m_search) return;
    m.seen = m_search;
    m_found.push_back(m.pos);
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = (size_t)y * m_nx + x;
      for (std::uint32_t i = m_start[cell]; i < m_start[cell + 1]; ++i)
        if (m_items[i] != kNone) found(m_items[i]);
      if (m_added.empty()) continue;
      auto added = m_added.find(cell);
      if (added != m_added.end())
        for (std::uint32_t slot : added->second) found(slot);
    }
  for (std::uint32_t slot : m_wide) found(slot);
  std::sort(m_found.begin(), m_found.end());
  for (std::uint32_t pos : m_found) {
    const Member& m = m_members[m_order[pos]];
    if (m.curve) out.push_back({m_pool.data() + m.first, m.count, &m.summary});
  }
}
