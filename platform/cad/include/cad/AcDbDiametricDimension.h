/*
 * Keeps the two chord points and a leader length for a diameter dimension, and overrides the base
 * dimension's hooks that transform its points and add them to the extents.
 */
#pragma once
// A diameter: between the chord point and the far chord point across the curve.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDbDiametricDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDiametricDimension)
  ACDB_DUPLICATE(AcDbDiametricDimension)
  AcDbDiametricDimension() = default;
  AcGePoint3d chordPoint() const { return m_chord; }
  Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
  AcGePoint3d farChordPoint() const { return m_farChord; }
  Acad::ErrorStatus setFarChordPoint(const AcGePoint3d& p);
  double leaderLength() const { return m_leaderLength; }
  Acad::ErrorStatus setLeaderLength(double l);
  // The straight distance between the chord points: chord (0,0,0) and far chord (10,0,0) give 10,
  // whatever the leader length.
  double measurement() const override { return m_chord.distanceTo(m_farChord); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_chord, m_farChord;
  double m_leaderLength = 0;
};
