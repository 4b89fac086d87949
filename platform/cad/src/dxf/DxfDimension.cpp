#include "DxfDimension.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kBlockName = 2, kStyleName = 3, kDimLine = 10, kTextPosition = 11, kXLine1 = 13, kXLine2 = 14 };
enum : int { kTypeMask = 7, kRotated = 0, kAligned = 1, kBlockIsThisOnly = 32 };
}  // namespace

AcDbEntity* DxfDimension::read(DxfDrawingReader& in, const DxfRecord& r) const {
  int kind = (int)(r.integer(kFlags) & kTypeMask);
  AcDbAlignedDimension* d;
  if (kind == kRotated)
    d = new AcDbRotatedDimension(rad(r.real(kAngle)), r.point(kXLine1), r.point(kXLine2), r.point(kDimLine), nullptr);
  else if (kind == kAligned)
    d = new AcDbAlignedDimension(r.point(kXLine1), r.point(kXLine2), r.point(kDimLine), nullptr);
  else
    return nullptr;  // other dimension kinds are not kept
  d->setDimensionText(r.text(kText).c_str());
  d->setTextPosition(r.point(kTextPosition));
  d->setNormal(r.normal());
  in.laterDimension(d, r.text(kStyleName), r.text(kBlockName));
  return d;
}

void DxfDimension::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* dm = static_cast<const AcDbAlignedDimension*>(e);
  auto* rd = AcDbRotatedDimension::cast(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("DIMENSION", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbDimension");
  w.str(kBlockName, DxfDrawingWriter::nameOf(dm->dimBlockId()));
  w.point(kDimLine, dm->dimLinePoint());
  w.point(kTextPosition, dm->textPosition());
  w.integer(kFlags, kBlockIsThisOnly | (rd ? kRotated : kAligned));
  w.str(kText, dm->dimensionTextConst());
  w.str(kStyleName, DxfDrawingWriter::nameOf(dm->dimensionStyle(), L"Standard"));
  w.normal(dm->normal());
  w.str(kSubclass, "AcDbAlignedDimension");
  w.point(kXLine1, dm->xLine1Point());
  w.point(kXLine2, dm->xLine2Point());
  if (rd) {
    w.real(kAngle, deg(rd->rotation()));
    w.str(kSubclass, "AcDbRotatedDimension");
  }
}

bool DxfDimension::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName, 3, kText, kAngle}, {10, 11, 13, 14, kNormal});
  return kModelled.has(t.code);
}
