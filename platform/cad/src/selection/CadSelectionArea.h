#pragma once
// Where a window, polygon or fence selects, on screen: its boundary in display coordinates, seen
// only within the visible area of the current view. Each stroke of an entity is cut where it meets
// the boundary or the edge of the view, and each part is judged by a point of it:
// - enclosed (window, "W" and "WP"): something of the entity is in view, and every part in view
//   is inside the boundary or on it; what lies outside the view plays no part;
// - met (crossing, "C" and "CP"): some part in view is inside the boundary or on it;
// - crossed (fence, "F"): the entity meets the fence's line somewhere in view.
#include <vector>

#include "selection/CadSelectionOutline.h"
#include "cad/AcGePoint2d.h"

class CadSelectionArea {
 public:
  // boundary: a polygon (a window's four corners), or the points of a fence; viewMin and viewMax:
  // the corners of the visible area; tolerance: how near a point must be to count as on an edge.
  CadSelectionArea(std::vector<AcGePoint2d> boundary, bool fence, const AcGePoint2d& viewMin,
                   const AcGePoint2d& viewMax, double tolerance);

  bool encloses(const CadSelectionShape& shape) const;
  // Filled boxes are also met by an area that lies inside them.
  bool meets(const CadSelectionShape& shape) const;
  bool crosses(const CadSelectionShape& shape) const;

  // Whether a box (display coordinates) may hold something the area selects: false when it lies
  // wholly outside the view, or wholly apart from the boundary.
  bool mayTouch(const AcGePoint2d& lo, const AcGePoint2d& hi) const;

 private:
  struct Edge {
    AcGePoint2d a, b;
    bool boundary;  // false: an edge of the view
  };
  // Where along the stroke (0 to 1) it meets the edges, with its two ends, in order.
  std::vector<double> cuts(const CadSelectionStroke& s) const;
  // The fractions where the stroke meets one edge, appended.
  void meet(const CadSelectionStroke& s, const Edge& e, std::vector<double>& ts) const;
  bool inView(const AcGePoint2d& p) const;
  bool inside(const AcGePoint2d& p) const;  // inside the boundary or on it

  std::vector<AcGePoint2d> m_boundary;
  AcGePoint2d m_viewMin, m_viewMax, m_boundaryMin, m_boundaryMax;
  double m_tolerance;
  std::vector<Edge> m_edges;
  // A point of the area in view, when it has one.
  bool m_hasProbe = false;
  AcGePoint2d m_probe;
};
