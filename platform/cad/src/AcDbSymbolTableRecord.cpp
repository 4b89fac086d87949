/*
 * Registers the symbol table record class and gives records their name accessors. getName hands
 * back a copy made with acad_strdup. setName checks write access, empty input and refused
 * characters, with an exemption for names starting with '*', and rejects a name used by another
 * record in the owning table.
 */
#include "cad/AcDbSymbolTableRecord.h"

#include "cad/AcDbSymbolTable.h"

ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  name = acad_strdup(m_name.c_str());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // A null or empty name is refused before any other check.
  if (!name || !*name) return Acad::eInvalidInput;
  std::wstring n = name;
  // The characters the host refuses in names.
  if (n.find_first_of(L"<>/\\\":;?,|=`") != std::wstring::npos && !(n[0] == L'*')) return Acad::eInvalidInput;
  AcDbStub* os = ownerId().stub();
  if (os && os->object) {
    auto* table = AcDbSymbolTable::cast(os->object);
    AcDbObjectId other;
    if (table && table->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
  }
  m_name = n;
  return Acad::eOk;
}
