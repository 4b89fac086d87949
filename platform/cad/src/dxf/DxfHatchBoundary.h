#pragma once
// A HATCH's boundary: its loop count and loops, polylines or runs of line, arc, elliptic arc and
// spline edges, each with the entities it was made from. A loop keeps its groups as they came
// and is written back from them while the hatch is not edited.
#include "DxfRecord.h"
#include "DxfTagWriter.h"
#include "cad/AcDbHatch.h"

namespace DxfHatchBoundary {

// The loops of the record into the hatch.
void read(const DxfRecord& r, AcDbHatch* h);
// Whether a group of the record belongs to its boundary.
bool holds(const DxfRecord& r, const DxfTag& t);
// The loop count and the loops.
void write(DxfTagWriter& w, const AcDbHatch& h);

}  // namespace DxfHatchBoundary
