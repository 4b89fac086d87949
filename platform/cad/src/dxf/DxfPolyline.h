#pragma once
// A POLYLINE with its VERTEX records and SEQEND: 2D polylines are kept (simple, fitted, spline);
// 3D polylines and meshes are passed over.
#include "DxfEntityKind.h"

class DxfPolyline : public DxfEntityKind {
 public:
  AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const override;
  void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const override;
};
