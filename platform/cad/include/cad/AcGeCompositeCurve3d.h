#pragma once
// Curves joined end to end. The composite owns its segments: it takes the curves it is given
// (new'd by the caller) and deletes them with itself; a copy copies them. The parameter runs
// from 0 at the start by one per segment.
#include "CadApi.h"
#include "AcGeCurve3d.h"

typedef AcArray<void*> AcGeVoidPointerArray;

class KTN_CAD_API AcGeCompositeCurve3d : public AcGeCurve3d {
 public:
  AcGeCompositeCurve3d() = default;
  // Takes the AcGeCurve3d pointers of the list.
  explicit AcGeCompositeCurve3d(const AcGeVoidPointerArray& curveList) { setCurveList(curveList); }
  AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other);
  AcGeCompositeCurve3d& operator=(const AcGeCompositeCurve3d& other);
  ~AcGeCompositeCurve3d() override;

  // The segments, in order; they stay the composite's.
  void getCurveList(AcGeVoidPointerArray& curveList) const;
  int numCurves() const { return (int)m_curves.size(); }
  // Deletes the present segments and takes those of the list.
  AcGeCompositeCurve3d& setCurveList(const AcGeVoidPointerArray& curveList);

  AcGe::EntityId type() const override { return AcGe::kCompositeCrv3d; }
  AcGeEntity3d* copy() const override { return new AcGeCompositeCurve3d(*this); }
  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(0, (double)m_curves.size()); }
  AcGePoint3d evalPoint(double param) const override;
  bool hasStartPoint(AcGePoint3d& point) const override;
  bool hasEndPoint(AcGePoint3d& point) const override;

 protected:
  void spanPoints(AcGePoint3dArray& points) const override;

 private:
  void clear();
  std::vector<AcGeCurve3d*> m_curves;
};
