#pragma once
// A POLYLINE with its VERTEX records and SEQEND: 2D polylines (simple, fitted, spline) and 3D
// polylines are modelled; meshes are kept as the drawing held them.
#include "DxfEntityKind.h"

class DxfPolyline : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId id, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
  void writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;

 private:
  // The end of the vertices.
  static void writeEnd(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper);
};
