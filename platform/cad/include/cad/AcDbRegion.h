#pragma once
// A region kept by its outline (polyline-form loops, like a hatch's).
#include "CadApi.h"
#include <vector>
#include "AcDbHatch.h"

class KTN_CAD_API AcDbRegion : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegion)
  ACDB_DUPLICATE(AcDbRegion)
  // One region per closed curve of the array (circles, ellipses, closed polylines and splines)
  // and per loop of curves joined end to end (lines, arcs, open polylines), seen from above; a
  // closed curve in a tilted plane makes a region in its own plane. `sources`, when given,
  // receives per region made the indices in `curves` of the curves it was made from.
  // eInvalidInput when no region could be made.
  static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions,
                                            std::vector<std::vector<int>>* sources = nullptr);
  bool isNull() const { return m_loops.empty(); }
  Acad::ErrorStatus getArea(double& a) const;
  Acad::ErrorStatus getPerimeter(double& p) const;
  const std::vector<AcDbHatch::Loop>& loops() const { return m_loops; }
  std::vector<AcDbHatch::Loop>& loops() { return m_loops; }
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  std::vector<AcDbHatch::Loop> m_loops;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_elevation = 0;
};
