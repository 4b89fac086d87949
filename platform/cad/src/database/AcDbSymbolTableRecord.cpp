#include "cad/AcDbSymbolTableRecord.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbLayerTable.h"
#include "cad/AcDbLinetypeTable.h"
#include "cad/AcDbLinetypeTableRecord.h"
#include "cad/AcDbSymbolTable.h"
#include "cad/AcDbStub.h"

ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  name = acad_strdup(m_name.c_str());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!name || !*name) return Acad::eInvalidInput;
  std::wstring n = name;
  // The characters the host refuses in names.
  if (n.find_first_of(L"<>/\\\":;?,|=`") != std::wstring::npos && !(n[0] == L'*')) return Acad::eInvalidInput;
  AcDbStub* os = ownerId().stub();
  auto* table = os && os->object ? AcDbSymbolTable::cast(os->object) : nullptr;
  const bool layers = table && AcDbLayerTable::cast(table);
  const bool linetypes = table && AcDbLinetypeTable::cast(table);
  // Layer "0" and the standard line types keep their names (a change of case only is allowed).
  if (!cadNameEqual(m_name, n) &&
      ((layers && cadNameEqual(m_name, L"0")) || (linetypes && AcDbLinetypeTableRecord::isStandardName(m_name))))
    return Acad::eIllegalReplacement;
  if (table) {
    AcDbObjectId other;
    if (table->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
  }
  const std::wstring old = m_name;
  m_name = n;
  // The table finds its records by name: it hears of the new one.
  if (table) table->recordRenamed(objectId(), old, m_name);
  // The current layer and line type are kept by name: they follow the record.
  AcDbDatabase* db = database();
  const wchar_t* current = layers ? L"CLAYER" : linetypes ? L"CELTYPE" : nullptr;
  if (db && current && !old.empty() && cadNameEqual(db->headerText(current), old))
    db->setHeaderVar(current, cadRbText(layers ? 8 : 6, n.c_str()));
  return Acad::eOk;
}
