#pragma once
// How one kind of non-graphical object is read from and written to DXF. Kinds hold no state.
#include "DxfModels.h"
#include "DxfRecord.h"
#include "cad/AcDbObject.h"

class DxfDrawingReader;
class DxfDrawingWriter;

class DxfObjectKind : public DxfModels {
 public:
  // The object the record describes, not yet stored.
  virtual AcDbObject* read(DxfDrawingReader& in, const DxfRecord& r) const = 0;
  // The object's whole record, its extended data included.
  virtual void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const = 0;
};
