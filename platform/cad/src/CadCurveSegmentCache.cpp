#include "CadCurveSegmentCache.h"

#include "cad/AcDbCurve.h"
#include "cad/AcDbStub.h"

CadCurveSegmentCache& CadCurveSegmentCache::instance() {
  static CadCurveSegmentCache cache;
  return cache;
}

const std::vector<CadPlanarLoops::Segment>* CadCurveSegmentCache::segmentsOf(const AcDbObjectId& id) {
  AcDbStub* s = id.stub();
  if (!s || !s->object || s->erased) return nullptr;
  Entry& e = m_entries[s];
  if (e.object != s->object || e.version != s->version || s->writer) {
    e.object = s->object;
    e.version = s->version;
    e.segments.clear();
    auto* c = AcDbCurve::cast(s->object);
    e.curve = c && CadPlanarLoops::segmentsOf(c, e.segments);
    // A slot never given a version, or open for change still, is broken up again next time.
    if (s->version == 0 || s->writer) e.object = nullptr;
  }
  e.used = true;
  return e.curve ? &e.segments : nullptr;
}

void CadCurveSegmentCache::dropUnused() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (!it->second.used) {
      it = m_entries.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}
