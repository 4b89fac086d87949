/*
 * Declares a text entity that also carries an attribute's tag, its prompt and flag bits. Tag and
 * prompt each have an accessor returning a new string and one borrowing the stored wide string.
 */
#pragma once
// The definition of an attribute in a block: tag, prompt and default value.
#include "CadApi.h"
#include <string>
#include "AcDbText.h"

class KTN_CAD_API AcDbAttributeDefinition : public AcDbText {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition)
  ACDB_DUPLICATE(AcDbAttributeDefinition)
  AcDbAttributeDefinition() = default;
  AcDbAttributeDefinition(const AcGePoint3d& pos, const ACHAR* text, const ACHAR* tag, const ACHAR* prompt,
                          AcDbObjectId style = AcDbObjectId());
  ACHAR* tag() const;
  const ACHAR* tagConst() const { return m_tag.c_str(); }
  Acad::ErrorStatus setTag(const ACHAR* t);
  ACHAR* prompt() const;
  const ACHAR* promptConst() const { return m_prompt.c_str(); }
  Acad::ErrorStatus setPrompt(const ACHAR* p);
  // Bit 1 marks the definition invisible and bit 2 constant; setAttFlags stores every bit, but
  // only these two are read here.
  bool isInvisible() const { return m_flags & 1; }
  bool isConstant() const { return m_flags & 2; }
  int attFlags() const { return m_flags; }
  void setAttFlags(int f) { m_flags = f; }

 private:
  std::wstring m_tag, m_prompt;
  int m_flags = 0;
};
