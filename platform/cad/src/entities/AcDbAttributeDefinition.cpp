/*
 * An attribute definition is a text with a tag and a prompt, both kept as strings that are never
 * null. The getters return copies, and the setters check their input.
 */
#include "cad/AcDbAttributeDefinition.h"

#include <string>

#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, L"ATTDEF")

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& pos, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(pos, text, style), m_tag(tag ? tag : L""), m_prompt(prompt ? prompt : L"") {}
ACHAR* AcDbAttributeDefinition::tag() const { return acad_strdup(m_tag.c_str()); }
ACHAR* AcDbAttributeDefinition::prompt() const { return acad_strdup(m_prompt.c_str()); }
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* t) {
  WRITE_CHECK
  if (!t || !*t || std::wstring(t).find(L' ') != std::wstring::npos) return Acad::eInvalidInput;
  m_tag = t;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* p) {
  WRITE_CHECK
  m_prompt = p ? p : L"";
  return Acad::eOk;
}
