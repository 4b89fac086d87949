#pragma once
// What every symbol table record has: its name and flags.
#include "CadApi.h"
#include <string>
#include "AcDbObject.h"

class KTN_CAD_API AcDbSymbolTableRecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
  Acad::ErrorStatus getName(const ACHAR*& name) const {
    name = m_name.c_str();
    return Acad::eOk;
  }
  Acad::ErrorStatus getName(ACHAR*& name) const;  // a copy the caller frees with acad_free
  const std::wstring& name() const { return m_name; }
  Acad::ErrorStatus setName(const ACHAR* name);
  bool isDependent() const { return m_name.find(L'|') != std::wstring::npos; }
  Adesk::Int16 flags() const { return m_flags; }
  void setFlags(Adesk::Int16 f) { m_flags = f; }

 private:
  std::wstring m_name;
  Adesk::Int16 m_flags = 0;
};
