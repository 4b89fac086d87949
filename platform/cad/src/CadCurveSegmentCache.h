#pragma once
// The segments of the drawing's curves as seen from above, kept between one inner point of
// BOUNDARY and the next: a curve is broken into segments again only when it has changed since
// (its slot's version), so that a large drawing is not broken up afresh for every point.
#include <deque>
#include <vector>

#include "CadPlanarLoops.h"
#include "CadStubIndex.h"
#include "cad/AcDbObjectId.h"

class CadCurveSegmentCache {
 public:
  // A curve's segments with their summary, for CadPlanarLoops::addShared.
  struct Curve {
    std::vector<CadPlanarLoops::Segment> segments;
    CadPlanarLoops::Summary summary;
  };

  // The one the host's commands share.
  static CadCurveSegmentCache& instance();

  // The segments of the curve an id names, as CadPlanarLoops::segmentsOf gives them; null for an
  // erased object, another kind or a curve that gives none. What it points to stays as it is
  // until the same curve is asked for again or dropUnused forgets it.
  const Curve* curveOf(const AcDbObjectId& id);
  const std::vector<CadPlanarLoops::Segment>* segmentsOf(const AcDbObjectId& id) {
    const Curve* c = curveOf(id);
    return c ? &c->segments : nullptr;
  }
  // Ends a round of asking. The curves not asked for in the round (erased or left out of the set)
  // are forgotten once they make up most of what is kept, so that the cache holds at most about
  // twice a round's curves and a round costs what it asks for, not what is kept.
  void dropUnused();
  size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    const AcDbStub* stub = nullptr;
    unsigned long long version = 0;
    const void* object = nullptr;
    bool curve = false;
    unsigned long long round = 0;  // the last round it was asked for in
    Curve data;
  };
  // The entries (they never move while kept) and where each slot's is.
  std::deque<Entry> m_entries;
  CadStubIndex m_where;
  unsigned long long m_round = 1;
  size_t m_askedThisRound = 0;
};
