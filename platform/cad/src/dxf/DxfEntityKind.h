#pragma once
// How one kind of entity is read from and written to DXF. Kinds hold no state: what a drawing's
// reading needs lives in its DxfDrawingReader, so drawings can be read on several threads.
#include "DxfModels.h"
#include "DxfRecord.h"
#include "cad/AcDbEntity.h"

class DxfDrawingReader;
class DxfDrawingWriter;

class DxfEntityKind : public DxfModels {
 public:
  // The entity the record describes, not yet stored; null for a record this host does not keep.
  // May take the records that belong to it (a polyline's vertices) from the reader.
  virtual AcDbEntity* read(DxfDrawingReader& in, const DxfRecord& r) const = 0;
  // Once the entity is stored under id: takes the records that follow it and need its id.
  virtual void readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId id, const DxfRecord& r) const {}
  // The entity's record up to its extended data (which the drawing writer adds).
  virtual void write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const = 0;
  // What follows the record after its extended data (an insert's attributes).
  virtual void writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {}
};
