#include "CadCurveSegmentCache.h"

#include "cad/AcDbCurve.h"
#include "cad/AcDbStub.h"

CadCurveSegmentCache& CadCurveSegmentCache::instance() {
  static CadCurveSegmentCache cache;
  return cache;
}

const CadCurveSegmentCache::Curve* CadCurveSegmentCache::curveOf(const AcDbObjectId& id) {
  AcDbStub* s = id.stub();
  if (!s || !s->object || s->erased) return nullptr;
  auto [at, added] = m_where.insert(s, (std::uint32_t)m_entries.size());
  if (added) m_entries.emplace_back().stub = s;
  Entry& e = m_entries[at];
  // Within a round the drawing stands still: a curve already given out in it is given out as it
  // is (its segments may be in use).
  if (e.round != m_round && (e.object != s->object || e.version != s->version || s->writer)) {
    e.object = s->object;
    e.version = s->version;
    e.data.segments.clear();
    auto* c = AcDbCurve::cast(s->object);
    e.curve = c && CadPlanarLoops::segmentsOf(c, e.data.segments);
    e.data.summary = CadPlanarLoops::summaryOf(e.data.segments);
    // A slot never given a version, or open for change still, is broken up again next time.
    if (s->version == 0 || s->writer) e.object = nullptr;
  }
  if (e.round != m_round) {
    e.round = m_round;
    ++m_askedThisRound;
  }
  return e.curve ? &e.data : nullptr;
}

void CadCurveSegmentCache::dropUnused() {
  if (m_entries.size() > 2 * m_askedThisRound + 64) {
    std::deque<Entry> kept;
    m_where.clear();
    m_where.reserve(m_askedThisRound);
    for (Entry& e : m_entries)
      if (e.round == m_round) {
        m_where.insert(e.stub, (std::uint32_t)kept.size());
        kept.push_back(std::move(e));
      }
    m_entries.swap(kept);
  }
  ++m_round;
  m_askedThisRound = 0;
}
