#pragma once
// What an entity looks like on screen, as window and crossing selection see it: its strokes, line
// segments and circular arcs in display coordinates (x and y; depth plays no part).
//
// Each kind says what it gives (its addSelectionOutline). Curves give their centre lines (a
// polyline's widths are not drawn here): lines, arcs, circles and polyline pieces exactly,
// ellipses, splines and arcs seen at a slant as chords that stay within a small fraction of a
// screen pixel of the curve. Texts, multi-line texts and attributes give the four sides of their
// boxes, and the boxes count as filled; block references the strokes of their contents through the
// reference's transform, with their visible attributes; hatches and regions their boundaries;
// dimensions the contents of their blocks; points a stroke of no length; solids and faces their
// edges; rays and construction lines a long stroke each way; viewports nothing. Other kinds their
// extents box.
//
// Nothing on a layer that is off or frozen is drawn, nor an invisible entity; an entity inside a
// block on layer "0" is drawn on the layer of the reference.
#include <vector>

#include "cad/AcGeMatrix3d.h"
#include "cad/AcGePoint2d.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"
#include "cad/AcDbCurve.h"
#include "cad/AcDbHatch.h"
#include "cad/AcDbObjectId.h"

class AcDbEntity;
class AcDbBlockReference;
class AcDbDimension;

struct CadSelectionStroke {
  bool arc = false;
  AcGePoint2d start, end;  // a segment's ends; an arc's too
  AcGePoint2d center;      // arcs
  double radius = 0;
  double startAngle = 0;  // arcs: where it begins, and the signed angle it turns through
  double sweep = 0;       // (positive anticlockwise)
  // The point at t from 0 (start) to 1 (end).
  AcGePoint2d pointAt(double t) const;
};

// An entity as drawn: its strokes, and the boxes (of texts) that count as filled.
struct CadSelectionShape {
  std::vector<CadSelectionStroke> strokes;
  std::vector<std::vector<AcGePoint2d>> filled;
};

class CadSelectionOutline {
 public:
  // worldToDisplay: how the current view shows the world. pixel: the size of a screen pixel in
  // display units; chords stay within a small fraction of it.
  CadSelectionOutline(const AcGeMatrix3d& worldToDisplay, double pixel);

  // The entity as drawn; empty when nothing of it is drawn.
  CadSelectionShape shape(const AcDbEntity* e) const;
  // Whether an entity of the drawing is drawn at all: visible and on a layer that is on and thawed.
  static bool isShown(const AcDbEntity* e);
  // Whether entities on the layer are drawn: it is on and thawed (no layer, or an erased one: yes).
  static bool isLayerShown(AcDbObjectId layer);

 // What each kind of entity draws its outline with (its addSelectionOutline), all through m, the
 // world to display transform at the entity's place.

  // The entity's strokes (its kind's addSelectionOutline); nothing of blocks nested too deep.
  // inherited: the layer an entity on layer "0" is drawn on (null outside blocks).
  void add(const AcDbEntity* e, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited, int depth,
           CadSelectionShape& out) const;
  void addSegment(const AcGeMatrix3d& m, const AcGePoint3d& a, const AcGePoint3d& b, CadSelectionShape& out) const;
  // The elliptical arc center + u cos(p) + v sin(p), p from p0 through sweep, after m: an arc
  // stroke when it is seen as a circular arc, chords otherwise.
  void addEllipse(const AcGeMatrix3d& m, const AcGePoint3d& center, const AcGeVector3d& u, const AcGeVector3d& v,
                  double p0, double sweep, CadSelectionShape& out) const;
  // Chords along a curve given by a function of a parameter (to display points), close enough to
  // the curve.
  template <typename F>
  void addChords(F&& displayPointAt, double t0, double t1, CadSelectionShape& out) const;
  // Line and arc pieces of a curve (world coordinates, before m).
  void addPieces(const AcGeMatrix3d& m, const std::vector<AcDbCurve::Piece>& pieces, CadSelectionShape& out) const;
  // The four sides of a text's box, filled: the box of its extents in its own frame (its base point
  // `origin`, its plane's `normal`, turned by `rotation`), its corners back where the text is.
  void addBox(const AcDbEntity* e, const AcGePoint3d& origin, const AcGeVector3d& normal, double rotation,
              const AcGeMatrix3d& m, CadSelectionShape& out) const;
  // The four sides of the entity's extents box.
  void addExtents(const AcDbEntity* e, const AcGeMatrix3d& m, CadSelectionShape& out) const;
  // The boundary of a hatch or region: its loops in the plane (x, y, elevation) of the normal.
  void addLoops(const AcGeMatrix3d& m, const std::vector<AcDbHatch::Loop>& loops, double elevation,
                const AcGeVector3d& normal, CadSelectionShape& out) const;
  // A block reference: its block's entities through its transform, those on layer "0" on the
  // reference's layer, and its visible attributes.
  void addReference(const AcDbBlockReference* ref, const AcGeMatrix3d& m, AcDbObjectId inherited, int depth,
                    CadSelectionShape& out) const;
  // A dimension: the entities of the block that draws it, in world coordinates; without one (or
  // nothing drawn of it), its extents box.
  void addDimension(const AcDbDimension* dim, const AcGeMatrix3d& m, AcDbObjectId inherited, int depth,
                    CadSelectionShape& out) const;
  // The anticlockwise angle from one angle to another, within a turn.
  static double anticlockwiseSweep(double from, double to);

 private:
  // The most chords one curve gives.
  static constexpr int kMaxChords = 4096;

  AcGeMatrix3d m_toDisplay;
  double m_tolerance;
  // The blocks being drawn, outermost first.
  mutable std::vector<AcDbObjectId> m_blocks;
};

template <typename F>
void CadSelectionOutline::addChords(F&& at, double t0, double t1, CadSelectionShape& out) const {
  // Sixteen chords to begin with, each halved while its middle strays too far from it.
  struct Span {
    double t0, t1;
    AcGePoint2d a, b;
    int depth;
  };
  std::vector<Span> todo;
  const int first = 16;
  for (int i = first - 1; i >= 0; --i) {
    double a = t0 + (t1 - t0) * i / first, b = t0 + (t1 - t0) * (i + 1) / first;
    todo.push_back({a, b, at(a), at(b), 0});
  }
  int made = 0;
  while (!todo.empty()) {
    Span s = todo.back();
    todo.pop_back();
    double tm = (s.t0 + s.t1) / 2;
    AcGePoint2d m = at(tm);
    AcGePoint2d mid((s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2);
    if (m.distanceTo(mid) > m_tolerance && s.depth < 12 && made + (int)todo.size() < kMaxChords) {
      todo.push_back({tm, s.t1, m, s.b, s.depth + 1});
      todo.push_back({s.t0, tm, s.a, m, s.depth + 1});
      continue;
    }
    CadSelectionStroke c;
    c.start = s.a;
    c.end = s.b;
    out.strokes.push_back(c);
    ++made;
  }
}
