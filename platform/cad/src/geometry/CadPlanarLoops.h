#pragma once
// Closed loops formed by curves seen from above in the XY plane of the world.
//
// The curves are broken into straight and circular segments (ellipses, splines and arcs seen at
// a slant as short chords), cut where they meet one another, and the pieces joined into a
// planar arrangement: pieces that lead nowhere fall away, and what is left bounds faces. The
// boundary around a point is the smallest face holding it; the islands are the outlines of the
// other groups of joined curves inside that face that do not lie inside another island.
//
// Joined loops (REGION's kind) are found without cutting: chains of segments whose ends meet
// end to end, each end meeting exactly one other, close into one loop.
#include <deque>
#include <vector>

#include "cad/AcGePoint2d.h"
#include "cad/CadApi.h"

class AcDbCurve;

class KTN_CAD_API CadPlanarLoops {
 public:
  // A straight segment (bulge 0) or a circular arc: the bulge is the tangent of a quarter of its
  // turn, positive anticlockwise.
  struct Segment {
    AcGePoint2d start, end;
    double bulge = 0;
  };
  using Loop = std::vector<Segment>;
  // The box a segment may reach into (an arc's: its whole circle's).
  struct Box {
    double minX, minY, maxX, maxY;
  };
  // What a run of segments (one curve's) gives beforehand, so that a large set of curves can be
  // looked through without looking at each segment: the union of the segments' boxes and the
  // largest coordinate of their ends.
  struct Summary {
    Box box;
    double reach = 0;
  };
  static Box boxOf(const Segment& s);
  static Summary summaryOf(const std::vector<Segment>& segments);
  // One curve's segments, shared (count of them from first), with their summary.
  struct Run {
    const Segment* first = nullptr;
    size_t count = 0;
    const Summary* summary = nullptr;
  };
  // Runs kept elsewhere that can say which of them lie near a box, so that the loop round a point
  // in a large set is found at a cost that depends on what lies near it.
  class RunSet {
   public:
    virtual ~RunSet() = default;
    // Every run, in the set's order.
    virtual void runs(std::vector<Run>& out) = 0;
    // At least the runs whose summary boxes come within `margin` of the box (others may come
    // along), in the set's order.
    virtual void runsNear(const Box& box, double margin, std::vector<Run>& out) = 0;
    // The union of the runs' boxes and their largest reach.
    virtual Summary summary() const = 0;
    virtual size_t segmentCount() const = 0;
  };

  // The curve's segments, seen from above: lines, arcs, circles, lightweight and 2D polylines,
  // ellipses and splines; false for another kind or a curve that gives none.
  static bool segmentsOf(const AcDbCurve* curve, std::vector<Segment>& out);
  // The signed area a closed loop bounds: positive when it runs anticlockwise.
  static double signedArea(const Loop& loop);
  // Whether a point lies inside a closed loop (arcs followed within a small fraction of their radius).
  static bool contains(const Loop& loop, const AcGePoint2d& p);
  // The point halfway along a segment.
  static AcGePoint2d midpoint(const Segment& s);
  // How far a point lies from the loop's nearest segment.
  static double distance(const Loop& loop, const AcGePoint2d& p);
  // The loop run the other way.
  static Loop reversed(const Loop& loop);

  // Adds segments to the arrangement (each curve's segments in turn).
  void add(const std::vector<Segment>& segments);
  // Adds a curve's segments without copying them: they and the summary must stay as they are while this
  // arrangement is used, be usable (as segmentsOf gives them) and be summed up by `summary`.
  void addShared(const std::vector<Segment>& segments, const Summary& summary);
  // Room for this many runs (each add or addShared is one).
  void reserve(size_t runs) { m_runs.reserve(runs); }
  // Looks in a set's runs too, as if each had been added with addShared before any other; the set
  // and its runs must stay as they are while this arrangement is used.
  void addSet(RunSet& set);
  // The smallest loop around the point, running anticlockwise, and (when islands are asked for)
  // the islands inside it, each running clockwise; false when no loop holds the point.
  bool boundaryAt(const AcGePoint2d& p, bool findIslands, Loop& outer, std::vector<Loop>& islands);

  // The loops closed by chains of segments joined end to end (each chain one curve's segments in
  // order); `used` receives, per loop, the indices of the chains it is made of. Chains that meet
  // more than one other at an end, or are left open, make no loop.
  static std::vector<Loop> joinedLoops(const std::vector<std::vector<Segment>>& chains,
                                       std::vector<std::vector<int>>& used);

 private:
  struct Edge {
    int from, to;
    double bulge;
  };
  void arrange();
  // Face f's loop, as its half-edges run.
  void faceLoop(int f, Loop& out) const;
  // boundaryAt in a large arrangement: the segments reaching into ever larger boxes round the
  // point, until the loop and its islands lie inside the box (no segment outside can cut them);
  // false when the box would hold everything.
  bool boundaryNear(const AcGePoint2d& p, bool findIslands, Loop& outer, std::vector<Loop>& islands);
  int vertexAt(const AcGePoint2d& p);
  double tolerance() const;
  // The segments of every run added, in the order added.
  const std::vector<Segment>& segments();

  // The runs added, in order (after the set's); m_segments holds them one after another once
  // asked for.
  RunSet* m_set = nullptr;
  std::vector<Run> m_runs;
  std::deque<std::vector<Segment>> m_ownRuns;
  std::deque<Summary> m_ownSummaries;
  size_t m_count = 0;
  bool m_flat = true;
  std::vector<Segment> m_segments;
  bool m_arranged = false;
  std::vector<AcGePoint2d> m_vertices;
  std::vector<Edge> m_edges;
  // Per half-edge (half-edge 2e runs along edge e, 2e+1 back along it): the face it bounds (on its
  // left); the faces as runs of half-edges, face f's from m_faceStart[f] to m_faceStart[f + 1].
  std::vector<int> m_faceOf;
  std::vector<int> m_faceStart, m_faceHalfEdges;
  std::vector<double> m_faceArea;
  std::vector<int> m_componentOf;  // per vertex
  double m_tolerance = 0;
  // The tolerance of the whole arrangement, for a part of it arranged on its own (0: its own).
  double m_givenTolerance = 0;
};
