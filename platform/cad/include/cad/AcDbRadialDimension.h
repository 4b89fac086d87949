#pragma once
// A radius: from the centre to the chord point on the curve, the text a leader length away.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDbRadialDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRadialDimension)
  ACDB_DUPLICATE(AcDbRadialDimension)
  AcDbRadialDimension() = default;
  AcGePoint3d center() const { return m_center; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& p);
  AcGePoint3d chordPoint() const { return m_chord; }
  Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
  double leaderLength() const { return m_leaderLength; }
  Acad::ErrorStatus setLeaderLength(double l);
  double measurement() const override { return m_center.distanceTo(m_chord); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_center, m_chord;
  double m_leaderLength = 0;
};
