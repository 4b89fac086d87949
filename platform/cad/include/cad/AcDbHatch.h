#pragma once
// A hatch with its boundary loops in the hatch's plane: polylines (vertices with bulges) or
// runs of edges (lines, circular and elliptic arcs, splines). Every loop also answers in
// polyline form; a loop of edges follows its curves there with vertices close enough to draw.
#include "CadApi.h"
#include <string>
#include <utility>
#include <vector>
#include "AcDbEntity.h"
#include "AcDbHandle.h"
#include "AcDbHatchEdge.h"
#include "AcDbHatchEdges.h"
#include "AcDbHatchGroups.h"

class KTN_CAD_API AcDbHatch : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbHatch)
  ACDB_DUPLICATE(AcDbHatch)
  enum HatchPatternType : int { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10 };
  using HatchEdgeType = AcDbHatchEdge::Type;
  static constexpr HatchEdgeType kLine = AcDbHatchEdge::kLine, kCirArc = AcDbHatchEdge::kCirArc,
                                 kEllArc = AcDbHatchEdge::kEllArc, kSpline = AcDbHatchEdge::kSpline;
  // An edge as a value; a loop holds its edges packed (AcDbHatchEdges).
  using Edge = AcDbHatchEdge;
  struct Loop {
    int type = kPolyline | kExternal;
    // The loop in polyline form (for a loop of edges, the vertices that follow them).
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    // A loop of edges (its type without kPolyline), packed.
    AcDbHatchEdges edges;
    // A polyline loop the drawing left open (its last vertex does not lead back to the first).
    bool open = false;
    // The entities the loop was made from.
    std::vector<AcDbHandle> sources;
    // The loop's groups as the drawing held them (code, value), packed: written back as they
    // came while the hatch is not moved or reshaped. None when what was made of the loop writes
    // them the same.
    AcDbHatchGroups asRead;
  };
  const ACHAR* patternName() const { return m_pattern.c_str(); }
  HatchPatternType patternType() const { return m_ptype; }
  Acad::ErrorStatus setPattern(HatchPatternType t, const ACHAR* name);
  bool isSolidFill() const { return m_pattern == L"SOLID"; }
  double patternScale() const { return m_scale; }
  Acad::ErrorStatus setPatternScale(double s);
  double patternAngle() const { return m_angle; }
  Acad::ErrorStatus setPatternAngle(double a);
  bool associative() const { return m_assoc; }
  Acad::ErrorStatus setAssociative(bool a);
  double elevation() const { return m_elevation; }
  Acad::ErrorStatus setElevation(double e);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  int numLoops() const { return (int)m_loops.size(); }
  Acad::ErrorStatus appendLoop(int type, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
  // A loop of edges; eInvalidInput for none, or an edge whose numbers are not finite or a spline
  // without control points.
  Acad::ErrorStatus appendLoop(int type, const std::vector<Edge>& edges);
  // A loop read from a drawing, its polyline form made here for a loop of edges.
  Acad::ErrorStatus appendLoop(Loop loop);
  // Any loop in polyline form.
  Acad::ErrorStatus getLoopAt(int i, int& type, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
  // A loop's edges: eNotApplicable for a polyline loop.
  Acad::ErrorStatus getLoopAt(int i, int& type, std::vector<Edge>& edges) const;
  Acad::ErrorStatus removeLoopAt(int i);
  Acad::ErrorStatus evaluateHatch(bool = false) { return Acad::eOk; }
  Acad::ErrorStatus getArea(double& a) const;
  const std::vector<Loop>& loops() const { return m_loops; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  std::wstring m_pattern = L"SOLID";
  HatchPatternType m_ptype = kPreDefined;
  double m_scale = 1, m_angle = 0, m_elevation = 0;
  bool m_assoc = false;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  std::vector<Loop> m_loops;
};
