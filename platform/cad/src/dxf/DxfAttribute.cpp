/*
 * Reads and writes ATTRIB records on top of DxfText's shared body. readBody and writeBody carry
 * the text groups. This kind adds the tag, the flags and the vertical alignment under the
 * AcDbAttribute subclass.
 */
#include "DxfAttribute.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kTag = 2, kVertical = 74 };
}

AcDbEntity* DxfAttribute::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* t = new AcDbAttribute();
  // readBody is told that the vertical alignment comes under 74 for an attribute.
  readBody(in, t, r, kVertical);
  t->setTag(r.text(kTag).c_str());
  t->setAttFlags((int)r.integer(kFlags));
  return t;
}

void DxfAttribute::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* a = static_cast<const AcDbAttribute*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("ATTRIB", e, paper, id.handle(), e->ownerId());
  writeBody(out, a);
  w.str(kSubclass, "AcDbAttribute");
  w.str(kTag, a->tagConst());
  w.integer(kFlags, a->attFlags());
  // The base alignment is left out; only other vertical modes get a 74 group.
  if (a->verticalMode() != AcDb::kTextBase) w.integer(kVertical, a->verticalMode());
}

bool DxfAttribute::models(const DxfRecord& r, const DxfTag& t) const {
  // The text's codes under AcDbText, the attribute's under its own subclass (where 71 and 72 mean
  // other things); a drawing without subclasses holds both in one.
  static const DxfCodeSet kTextCodes({kText, kTextStyle, 40, 41, kAngle, 51, 71, 72}, {kPoint, kPoint2, kNormal});
  static const DxfCodeSet kOwnCodes({kTag, kFlags, kVertical});
  std::string_view sc = r.subclassOf(t);
  // With no subclass marker, all of the record's codes sit in one run, so a code is modelled if
  // either set holds it.
  if (sc.empty()) return kTextCodes.has(t.code) || kOwnCodes.has(t.code);
  // Under AcDbText, 71 and 72 belong to the text; under any other subclass only the tag, the flags
  // and 74 are taken.
  return sc == "AcDbText" ? kTextCodes.has(t.code) : kOwnCodes.has(t.code);
}
