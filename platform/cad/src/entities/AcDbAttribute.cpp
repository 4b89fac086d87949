/*
 * An attribute is a text with a tag. setAttributeFromBlock copies the text, the tag and one flag
 * bit from a definition and then transforms the attribute.
 */
#include "cad/AcDbAttribute.h"

#include "cad/AcDbAttributeDefinition.h"
#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, L"ATTRIB")

ACHAR* AcDbAttribute::tag() const { return acad_strdup(m_tag.c_str()); }
Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* t) {
  WRITE_CHECK
  if (!t || !*t) return Acad::eInvalidInput;
  m_tag = t;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& x) {
  WRITE_CHECK
  if (!def) return Acad::eNullEntityPointer;
  // All AcDbText state is copied from the definition first, so the tag, the flag and the transform
  // are applied on top of it.
  static_cast<AcDbText&>(*this) = static_cast<const AcDbText&>(*def);
  m_tag = def->tagConst();
  // Only the lowest bit of the definition's flags is kept.
  m_flags = def->attFlags() & 1;
  return transformBy(x);
}
