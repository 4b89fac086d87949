#pragma once
// A hatch with polyline-form boundary loops (vertices with bulges, in the hatch's plane).
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcDbEntity.h"

class KTN_CAD_API AcDbHatch : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbHatch)
  ACDB_DUPLICATE(AcDbHatch)
  enum HatchPatternType : int { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10 };
  struct Loop {
    int type = kPolyline | kExternal;
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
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
  Acad::ErrorStatus getLoopAt(int i, int& type, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
  Acad::ErrorStatus removeLoopAt(int i);
  Acad::ErrorStatus evaluateHatch(bool = false) { return Acad::eOk; }
  Acad::ErrorStatus getArea(double& a) const;
  const std::vector<Loop>& loops() const { return m_loops; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  std::wstring m_pattern = L"SOLID";
  HatchPatternType m_ptype = kPreDefined;
  double m_scale = 1, m_angle = 0, m_elevation = 0;
  bool m_assoc = false;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  std::vector<Loop> m_loops;
};
