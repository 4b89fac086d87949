/*
 * Maps a HATCH record to an AcDbHatch and back. read takes the pattern, fill, scale, angle and
 * elevation groups and leaves the loops to DxfHatchBoundary::read; write emits the same groups
 * around DxfHatchBoundary::write. models tells which groups these cover.
 */
#include "DxfHatch.h"

#include <cmath>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "DxfHatchBoundary.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kPatternName = 2, kScale = 41, kPatternAngle = 52 };
enum : int { kSolidFill = 70, kAssociative = 71, kPatternType = 76 };
enum : int { kHatchStyle = 75, kPatternDouble = 77, kPatternLines = 78, kSeedCount = 98 };

}  // namespace

AcDbEntity* DxfHatch::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* h = new AcDbHatch();
  std::wstring pattern = r.text(kPatternName);
  // An empty or absent pattern name reads as SOLID, and a missing group 76 reads as type 1.
  h->setPattern((AcDbHatch::HatchPatternType)r.integer(kPatternType, 1), pattern.empty() ? L"SOLID" : pattern.c_str());
  h->setAssociative(r.integer(kAssociative) != 0);
  h->setElevation(r.point(kPoint).z);
  h->setNormal(r.normal());
  // Only a positive scale is set: 41 = 0 or 41 = -2 leaves the hatch's scale as it was, while a
  // missing 41 sets 1.
  if (r.real(kScale, 1) > 0) h->setPatternScale(r.real(kScale, 1));
  h->setPatternAngle(rad(r.real(kPatternAngle)));
  DxfHatchBoundary::read(r, h);
  return h;
}

void DxfHatch::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* h = static_cast<const AcDbHatch*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("HATCH", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbHatch");
  w.point(kPoint, AcGePoint3d(0, 0, h->elevation()));
  w.vec(kNormal, h->normal());
  w.str(kPatternName, h->patternName());
  w.integer(kSolidFill, h->isSolidFill() ? 1 : 0);
  w.integer(kAssociative, h->associative() ? 1 : 0);
  // A boundary of many edges is written into room taken at once.
  w.reserve(DxfHatchBoundary::sizeBound(*h) + 1024);
  DxfHatchBoundary::write(w, *h);
  // Style 75 always goes out as 0, and the seed count 98 does too, so no seed points follow it.
  w.integer(kHatchStyle, 0);
  w.integer(kPatternType, h->patternType());
  // Angle and scale come only for a pattern fill, with the angle turned back into degrees.
  if (!h->isSolidFill()) {
    w.real(kPatternAngle, deg(h->patternAngle()));
    w.real(kScale, h->patternScale());
    w.integer(kPatternDouble, 0);
    w.integer(kPatternLines, 0);
  }
  w.integer(kSeedCount, 0);
}

// The boundary is modelled whole.
size_t DxfHatch::modelledRun(const DxfRecord& r, size_t k) const { return DxfHatchBoundary::groupsFrom(r, k); }

bool DxfHatch::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kPatternName, kSolidFill, kAssociative, kPatternType, kScale, kPatternAngle},
                                    {kPoint, kNormal});
  if (!kModelled.has(t.code)) return false;
  // The seed points after their count are kept: looked for back to the boundary's end.
  for (const DxfTag* p = &t; p-- > r.tags().data();) {
    if (p->code == kSeedCount) return false;
    // Groups 75 and 76 come before the seed count, so meeting either one first shows that t lies
    // before it and ends the scan.
    if (p->code == kHatchStyle || p->code == kPatternType) break;
  }
  return true;
}
