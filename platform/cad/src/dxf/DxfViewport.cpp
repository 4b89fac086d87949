/*
 * Reads a VIEWPORT entity's groups into an AcDbViewport and writes them back after the entity
 * header and the AcDbViewport subclass marker. models names the groups these cover.
 */
#include "DxfViewport.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kWidth = 40, kHeight = 41, kViewHeight = 45, kNumber = 69, kStatus = 90 };
}

AcDbEntity* DxfViewport::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* v = new AcDbViewport();
  v->setCenterPoint(r.point(kPoint));
  v->setWidth(r.real(kWidth));
  v->setHeight(r.real(kHeight));
  // A missing number group reads as 1 and a missing status group reads as 0.
  v->setNumber((Adesk::Int16)r.integer(kNumber, 1));
  // The view center is two groups, kPoint3 and its Y, which form a 2D point.
  v->setViewCenter(AcGePoint2d(r.real(kPoint3), r.real(kPoint3 + kY)));
  v->setViewHeight(r.real(kViewHeight));
  v->setStatusFlags((Adesk::Int32)r.integer(kStatus, 0));
  return v;
}

void DxfViewport::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* v = static_cast<const AcDbViewport*>(e);
  DxfTagWriter& w = out.tags();
  // entityStart writes the common entity header, with the handle and owner, before the subclass
  // groups.
  out.entityStart("VIEWPORT", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbViewport");
  w.point(kPoint, v->centerPoint());
  w.real(kWidth, v->width());
  w.real(kHeight, v->height());
  w.integer(kNumber, v->number());
  w.real(kPoint3, v->viewCenter().x);
  w.real(kPoint3 + kY, v->viewCenter().y);
  w.real(kViewHeight, v->viewHeight());
  // Status flags of 0 are left out; reading the drawing back gives 0 for the missing group, so the
  // value survives the round trip.
  if (v->statusFlags() != 0) w.integer(kStatus, v->statusFlags());
}

bool DxfViewport::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({40, 41, 69, 12, 22, 45, 90}, {kPoint});
  return kModelled.has(t.code);
}
