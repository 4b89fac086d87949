#pragma once
// The segments of a boundary set's curves as seen from above, kept between one inner point of
// BOUNDARY and the next and between commands handed about the same set: a curve is broken into
// segments again only when it has changed since (its slot's version), and a set that differs from
// the last one by a run of members costs what that run holds. The same set again, or with more
// members after it, costs what changed since: the members of the slots given a new version and
// those added, not a look at every member. A grid of the curves' boxes answers
// which curves lie near a point, so that finding the loop round it costs what lies near it, not
// what the set holds.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/CadPlanarLoops.h"
#include "database/CadStubIndex.h"
#include "cad/AcDbObjectId.h"
#include "cad/CadApi.h"
#include "cad/AcDbStub.h"

struct AcDbStub;
class AcDbDatabase;

class KTN_CAD_API CadCurveSegmentCache : public CadPlanarLoops::RunSet {
 public:
  // The one the host's commands share.
  static CadCurveSegmentCache& instance();

  // Makes these the members looked in, in this order, each curve's segments as it is now (as
  // CadPlanarLoops::segmentsOf gives them; erased objects and other kinds give none). What the
  // runs given out point to stays as it is until the next call.
  void use(const std::vector<AcDbObjectId>& set);
  size_t size() const { return m_order.size(); }
  // How many curves were broken into segments by the calls so far.
  size_t brokenUp() const { return m_brokenUp; }

  void runs(std::vector<CadPlanarLoops::Run>& out) override;
  void runsNear(const CadPlanarLoops::Box& box, double margin, std::vector<CadPlanarLoops::Run>& out) override;
  CadPlanarLoops::Summary summary() const override { return m_summary; }
  size_t segmentCount() const override { return m_segmentCount; }

 private:
  // The state a member's segments were taken from (a null object: take them again).
  struct State {
    const void* object;
    unsigned long long version;
  };
  // One per curve of the set (a drawing's worth of them). Its slot and state are kept by its
  // place in the set (m_stubs, m_states).
  struct Member {
    std::uint32_t pos = 0;               // its place in the set; none for a member just made
    std::uint32_t first = 0, count = 0;  // its segments in the pool
    std::uint32_t seen = 0;              // the last search that found it
    CadPlanarLoops::Summary summary;
    // Where it stands in the grid: a range of cells (the grid is at most kCellsAcross on a
    // side), or among the wide ones.
    std::uint8_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    bool curve = false;
    bool placed = false, wide = false;
  };
  std::uint32_t newMember();
  void freeMember(std::uint32_t slot);
  // Takes the member's segments again when its curve (the slot's object) has changed since the
  // state; true when it did.
  bool refresh(Member& m, const AcDbStub* s, State& state);
  // The member's cells; false when it covers too many and is kept among the wide ones.
  bool locate(Member& m) const;
  void place(std::uint32_t slot);
  void unplace(std::uint32_t slot);
  void buildGrid();
  void packPool();
  // A set broken up afresh (the first pick in a drawing) gives some segments per curve: once
  // kSampledCurves of its members have been looked at, the pool takes room for the `left` others
  // at the rate the curves broken up since (poolBefore, brokenBefore) gave, and some more, rather
  // than growing a step at a time, each larger block faulted in afresh and the last ones left.
  static constexpr size_t kSampledCurves = 2048;
  void roomForSegments(size_t left, size_t poolBefore, size_t brokenBefore);
  // Whether the grid is laid out about the set's extent.
  bool gridFits() const;
  void cellsOf(const CadPlanarLoops::Box& b, int& x0, int& y0, int& x1, int& y1) const;

  std::vector<Member> m_members;  // by slot; free slots are listed in m_free
  std::vector<std::uint32_t> m_free;
  std::vector<std::uint32_t> m_order;    // the members' slots in the set's order
  std::vector<const AcDbStub*> m_stubs;  // their slots' stubs, in the same order
  // The state each member's segments were taken from, in the same order, so that a pick looks
  // through a set that has not changed in one sweep.
  std::vector<State> m_states;
  // The places of the members whose state is none (nothing to look in, or not to be kept):
  // looked at again each time.
  std::vector<std::uint32_t> m_unsettled;
  // Each member by the slot it names, while no slot is named twice: the members of the slots
  // given a version since the last call (CadStubVersions::remember() then) are found by it. The
  // slots are told apart by their `added` numbers (one drawing's, each slot's its own once its
  // object has come), so the index is a flat table of the members' places by those numbers:
  // a few bytes per object of the drawing rather than a hash table's room per member.
  enum class Index { kNone, kBuilt, kNotPossible };
  Index m_index = Index::kNone;
  const AcDbDatabase* m_indexDb = nullptr;
  std::vector<std::uint32_t> m_memberByAdded;  // the member's slot, or none
  // Adds the member to the index; false when its slot cannot be told apart so (no object yet,
  // another drawing's, named twice).
  bool indexMember(const AcDbStub* stub, std::uint32_t slot);
  // The member whose slot this is, or CadStubIndex::npos.
  std::uint32_t memberOf(const AcDbStub* stub) const;
  unsigned long long m_lastVersion = 0;
  std::vector<const AcDbStub*> m_touched;
  std::vector<std::uint32_t> m_looked;
  // The members' segments one member after another; a member's that changed leave a hole until
  // the pool is packed again.
  std::vector<CadPlanarLoops::Segment> m_pool;
  size_t m_holes = 0;
  std::vector<CadPlanarLoops::Segment> m_scratch;
  CadPlanarLoops::Summary m_summary{{INFINITY, INFINITY, -INFINITY, -INFINITY}, 0};
  size_t m_segmentCount = 0;
  size_t m_brokenUp = 0;

  // The grid: m_nx by m_ny cells of m_cell from (m_x0, m_y0), boxes beyond it in its edge cells,
  // and the members reaching over many cells kept apart.
  bool m_gridBuilt = false;
  double m_x0 = 0, m_y0 = 0, m_cell = 1;
  int m_nx = 0, m_ny = 0;
  // The members in each cell when it was laid out, one cell after another (cell c's from
  // m_start[c] on; a member gone since leaves a hole), and those placed in it since.
  std::vector<std::uint32_t> m_start, m_items;
  std::unordered_map<size_t, std::vector<std::uint32_t>> m_added;
  std::vector<std::uint32_t> m_wide;
  size_t m_placedSinceBuild = 0;
  std::uint32_t m_search = 0;
  std::vector<std::uint32_t> m_found;
};
