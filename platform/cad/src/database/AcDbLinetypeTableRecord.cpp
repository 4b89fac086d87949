/*
 * Guards linetype erasure. Records named ByBlock, ByLayer or Continuous are refused (names
 * compared with cadNameEqual), as are the current linetype and any linetype used by a live entity
 * or a layer record.
 */
#include "cad/AcDbLinetypeTableRecord.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbSymbolTable.h"
#include "cad/AcDbStub.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE")

bool AcDbLinetypeTableRecord::isStandardName(const std::wstring& n) {
  return cadNameEqual(n, L"ByBlock") || cadNameEqual(n, L"ByLayer") || cadNameEqual(n, L"Continuous");
}

Acad::ErrorStatus AcDbLinetypeTableRecord::subErase(bool erasing) {
  AcDbDatabase* db = database();
  // Unerasing, and records outside a database, pass without checks.
  if (!erasing || !db) return Acad::eOk;
  if (isStandardName(name())) return Acad::eCannotBeErasedByCaller;
  if (db->celtype() == objectId()) return Acad::eCannotBeErasedByCaller;
  bool used = false;
  const AcDbObjectId self = objectId();
  db->forEachSlot([&](AcDbStub* s) {
    if (used || s->erased || !s->object) return;
    // Once used is true the early return keeps it; until then each entity or layer record
    // overwrites it with its own test.
    if (auto* e = AcDbEntity::cast(s->object))
      used = e->linetypeId() == self;
    else if (auto* l = AcDbLayerTableRecord::cast(s->object))
      used = l->linetypeObjectId() == self;
  });
  return used ? Acad::eCannotBeErasedByCaller : Acad::eOk;
}
