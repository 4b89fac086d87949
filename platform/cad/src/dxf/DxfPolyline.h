#pragma once
// A POLYLINE with its VERTEX records and SEQEND: 2D polylines are kept (simple, fitted, spline);
// 3D polylines and meshes are passed over.
#include "DxfEntityKind.h"

class DxfPolyline : public DxfEntityKind {
 public:
  bool models(const DxfRecord& r, const DxfTag& t) const override;
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId id, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
  void writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
