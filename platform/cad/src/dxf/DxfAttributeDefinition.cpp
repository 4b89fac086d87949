/*
 * Reads and writes ATTDEF records. The shared text body goes through readBody and writeBody, then
 * the tag, prompt and flags follow under the AcDbAttributeDefinition subclass.
 */
#include "DxfAttributeDefinition.h"

#include "DxfCode.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kTag = 2, kPrompt = 3, kVertical = 74 };
}

AcDbEntity* DxfAttributeDefinition::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* t = new AcDbAttributeDefinition();
  readBody(in, t, r, kVertical);
  // The tag and the prompt are looked up by code, not by place, so their order in the text does
  // not matter here.
  t->setTag(r.text(kTag).c_str());
  t->setPrompt(r.text(kPrompt).c_str());
  t->setAttFlags((int)r.integer(kFlags));
  return t;
}

void DxfAttributeDefinition::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* a = static_cast<const AcDbAttributeDefinition*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("ATTDEF", e, paper, id.handle(), e->ownerId());
  writeBody(out, a);
  w.str(kSubclass, "AcDbAttributeDefinition");
  w.str(kPrompt, a->promptConst());
  w.str(kTag, a->tagConst());
  w.integer(kFlags, a->attFlags());
  // As with ATTRIB, the base vertical alignment is not written.
  if (a->verticalMode() != AcDb::kTextBase) w.integer(kVertical, a->verticalMode());
}
