#include "DxfText.h"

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
enum : int { kHeight = 40, kWidthFactor = 41, kOblique = 51, kMirror = 71, kHorizontal = 72, kVertical = 73 };
}

void DxfText::readBody(DxfDrawingReader& in, AcDbText* t, const DxfRecord& r, int verticalCode) {
  AcGeVector3d n = r.normal();
  t->setNormal(n);
  t->setPosition(DxfGeometry::toWorld(n, r.point(kPoint)));
  const double height = r.real(kHeight, 2.5);
  t->setHeight(height > 0 ? height : 2.5);
  t->setTextString(r.text(kText).c_str());
  t->setRotation(rad(r.real(kAngle)));
  const double widthFactor = r.real(kWidthFactor, 1);
  if (widthFactor > 0) t->setWidthFactor(widthFactor);
  t->setOblique(rad(r.real(kOblique)));
  // An attribute's own subclass gives 71 and 72 other meanings.
  auto textInteger = [&r](int code) {
    for (const auto& tag : r.tags())
      if (tag.code == code && (r.subclassOf(tag).empty() || r.subclassOf(tag) == "AcDbText")) return r.integerOf(tag);
    return 0LL;
  };
  t->setMirrorFlags((int)textInteger(kMirror));
  // An alignment outside the host's values reads as the default one (left, on the base line).
  const long long horizontal = textInteger(kHorizontal);
  const long long vertical = r.integer(verticalCode);
  t->setHorizontalMode(horizontal >= AcDb::kTextLeft && horizontal <= AcDb::kTextFit ? (AcDb::TextHorzMode)horizontal
                                                                                      : AcDb::kTextLeft);
  t->setVerticalMode(vertical >= AcDb::kTextBase && vertical <= AcDb::kTextTop ? (AcDb::TextVertMode)vertical
                                                                              : AcDb::kTextBase);
  if (r.has(kPoint2)) t->setAlignmentPoint(DxfGeometry::toWorld(n, r.point(kPoint2)));
  in.laterTextStyle(t, r, kTextStyle);
}

void DxfText::writeBody(DxfDrawingWriter& out, const AcDbText* t) {
  DxfTagWriter& w = out.tags();
  w.str(kSubclass, "AcDbText");
  w.point(kPoint, DxfGeometry::toPlane(t->normal(), t->position()));
  w.real(kHeight, t->height());
  w.str(kText, t->textStringConst());
  if (t->rotation() != 0) w.real(kAngle, deg(t->rotation()));
  if (t->widthFactor() != 1) w.real(kWidthFactor, t->widthFactor());
  if (t->oblique() != 0) w.real(kOblique, deg(t->oblique()));
  w.str(kTextStyle, DxfDrawingWriter::nameOf(t->textStyle(), L"Standard"));
  if (t->mirrorFlags()) w.integer(kMirror, t->mirrorFlags());
  if (t->horizontalMode() != AcDb::kTextLeft) w.integer(kHorizontal, t->horizontalMode());
  if (!t->isDefaultAlignment()) w.point(kPoint2, DxfGeometry::toPlane(t->normal(), t->alignmentPoint()));
  w.normal(t->normal());
}

AcDbEntity* DxfText::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* t = new AcDbText();
  readBody(in, t, r, kVertical);
  return t;
}

void DxfText::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* t = static_cast<const AcDbText*>(e);
  out.entityStart("TEXT", e, paper, id.handle(), e->ownerId());
  writeBody(out, t);
  out.tags().str(kSubclass, "AcDbText");
  if (t->verticalMode() != AcDb::kTextBase) out.tags().integer(kVertical, t->verticalMode());
}

bool DxfText::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kText, kTextStyle, 40, 41, kAngle, 51, 71, 72, 73, 11, 21}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
