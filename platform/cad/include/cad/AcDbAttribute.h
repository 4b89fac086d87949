#pragma once
// An attribute of a block reference: a tagged text owned by the reference.
#include "CadApi.h"
#include <string>
#include "AcDbText.h"

class AcDbAttributeDefinition;

class KTN_CAD_API AcDbAttribute : public AcDbText {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAttribute)
  ACDB_DUPLICATE(AcDbAttribute)
  ACHAR* tag() const;
  const ACHAR* tagConst() const { return m_tag.c_str(); }
  Acad::ErrorStatus setTag(const ACHAR* t);
  bool isInvisible() const { return m_flags & 1; }
  int attFlags() const { return m_flags; }
  void setAttFlags(int f) { m_flags = f; }
  Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& blkXform);

 private:
  std::wstring m_tag;
  int m_flags = 0;
};
