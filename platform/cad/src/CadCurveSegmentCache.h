#pragma once
// The segments of the drawing's curves as seen from above, kept between one inner point of
// BOUNDARY and the next: a curve is broken into segments again only when it has changed since
// (its slot's version), so that a large drawing is not broken up afresh for every point.
#include <unordered_map>
#include <vector>

#include "CadPlanarLoops.h"
#include "cad/AcDbObjectId.h"

class CadCurveSegmentCache {
 public:
  // The one the host's commands share.
  static CadCurveSegmentCache& instance();

  // The segments of the curve an id names, as CadPlanarLoops::segmentsOf gives them; null for an
  // erased object, another kind or a curve that gives none.
  const std::vector<CadPlanarLoops::Segment>* segmentsOf(const AcDbObjectId& id);
  // Forgets the curves not asked for since the last call (erased or left out of the set).
  void dropUnused();
  size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    unsigned long long version = 0;
    const void* object = nullptr;
    bool curve = false;
    bool used = false;
    std::vector<CadPlanarLoops::Segment> segments;
  };
  std::unordered_map<const AcDbStub*, Entry> m_entries;
};
