/*
 * Keeps the drawing's current layer usable and in-use layers alive. The current layer cannot be
 * frozen. Erasing is refused for layers 0 and Defpoints, for the current layer, and for any layer
 * that a live entity in the database is on.
 */
#include "cad/AcDbLayerTableRecord.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbSymbolTable.h"
#include "cad/AcDbStub.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool b) {
  AcDbDatabase* db = database();
  // Only freezing is checked, so thawing always succeeds; a record outside a database or without
  // an id is never refused.
  if (b && db && !objectId().isNull() && db->clayer() == objectId()) return Acad::eInvalidInput;
  m_frozen = b;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::subErase(bool erasing) {
  AcDbDatabase* db = database();
  // Unerasing, and records outside a database, pass without checks.
  if (!erasing || !db) return Acad::eOk;
  if (cadNameEqual(name(), L"0") || cadNameEqual(name(), L"Defpoints")) return Acad::eCannotBeErasedByCaller;
  if (db->clayer() == objectId()) return Acad::eCannotBeErasedByCaller;
  bool used = false;
  const AcDbObjectId self = objectId();
  // Visits every slot in the database; once one entity on this layer is found, the flag makes the
  // remaining visits return at once.
  db->forEachSlot([&](AcDbStub* s) {
    if (used || s->erased || !s->object) return;
    auto* e = AcDbEntity::cast(s->object);
    if (e && e->layerId() == self) used = true;
  });
  return used ? Acad::eCannotBeErasedByCaller : Acad::eOk;
}
