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
  Entry& e = m_entries[s];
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
  if (m_entries.size() > 2 * m_askedThisRound + 64)
    for (auto it = m_entries.begin(); it != m_entries.end();)
      it = it->second.round != m_round ? m_entries.erase(it) : std::next(it);
  ++m_round;
  m_askedThisRound = 0;
}
