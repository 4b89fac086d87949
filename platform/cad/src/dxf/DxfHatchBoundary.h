#pragma once
// A HATCH's boundary: its loop count and loops, polylines or runs of line, arc, elliptic arc and
// spline edges, each with the entities it was made from. A loop keeps its groups as they came
// and is written back from them while the hatch is not edited; one whose edges write the same
// groups keeps none (a loop of a million lines holds its numbers only).
#include "DxfRecord.h"
#include "DxfTagWriter.h"
#include "cad/AcDbHatch.h"

namespace DxfHatchBoundary {

// The loops of the record into the hatch.
void read(const DxfRecord& r, AcDbHatch* h);
// The number of groups of the boundary when the record's k-th group starts it (its loop count),
// else 0.
size_t groupsFrom(const DxfRecord& r, size_t k);
// The loop count and the loops.
void write(DxfTagWriter& w, const AcDbHatch& h);
// Bytes enough for what write() writes (room untouched costs no memory).
size_t sizeBound(const AcDbHatch& h);

}  // namespace DxfHatchBoundary
