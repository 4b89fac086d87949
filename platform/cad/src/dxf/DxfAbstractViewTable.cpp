/*
 * Reads the view fields that the VIEW and VPORT records share from one record's groups. The
 * calling table supplies its own codes for the centre and the direction.
 */
#include "DxfAbstractViewTable.h"

#include "DxfCode.h"
#include "cad/AcDbSymbolTables.h"

using namespace DxfCode;

namespace {
enum : int { kHeight = 40, kWidth = 41 };
}

void DxfAbstractViewTable::readView(AcDbAbstractViewTableRecord* v, const DxfRecord& r, const Codes& codes) {
  // A missing group keeps its default: height and width 1, centre at the origin, direction along
  // +Z. When a code repeats, the later group wins.
  double h = 1, w = 1;
  AcGePoint2d ctr;
  AcGeVector3d dir = AcGeVector3d::kZAxis;
  for (const auto& t : r.tags()) {
    if (t.code == kHeight) h = r.realOf(t);
    if (t.code == kWidth) w = r.realOf(t);
    if (t.code == codes.center) ctr.x = r.realOf(t);
    if (t.code == codes.center + kY) ctr.y = r.realOf(t);
    if (t.code == codes.direction) dir.x = r.realOf(t);
    if (t.code == codes.direction + kY) dir.y = r.realOf(t);
    if (t.code == codes.direction + kZ) dir.z = r.realOf(t);
  }
  v->setHeight(h);
  // With widthIsAspect, group 41 is a ratio to the height: height 10 and 41 = 1.5 give a width of
  // 15.
  v->setWidth(codes.widthIsAspect ? w * h : w);
  v->setCenterPoint(ctr);
  v->setViewDirection(dir);
}
