/*
 * Finds, adds, lists, names and erases layer records of the working database, and maps entities to
 * their layers. Each function opens what it needs through scoped pointers or owning smart
 * pointers, so no object stays open after it returns. Failures come back as a null id, a count of
 * zero, false or an empty string, never as an error code. GetOrCreateLayer and
 * GetOrCreateColorLayer share one lookup-or-add path that differs only in whether a colour is
 * applied.
 */
#include "LayerUtils.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTable.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableIterator.h"
#include "cad/AcDbSymbolTablePointer.h"

#include <memory>

namespace {

AcDbDatabase* WorkingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// Looks the name up, or adds a record of that name (the colour given to a new record and, when
// recolour is set, to an existing one as well).
AcDbObjectId FindOrAdd(LPCTSTR name, const AcCmColor* color) {
  // A null or empty name gives a null id and adds nothing.
  if (!name || !*name) return AcDbObjectId::kNull;
  AcDbObjectId id = LayerUtils::GetLayerIdByName(name);
  if (!id.isNull()) {
    // An existing layer is recoloured only when a colour is given; if it cannot be opened for
    // write its id is still returned with the old colour.
    if (color) {
      AcDbObjectPointer<AcDbLayerTableRecord> layer(id, AcDb::kForWrite);
      if (layer.openStatus() == Acad::eOk) layer->setColor(*color);
    }
    return id;
  }
  AcDbLayerTablePointer table(WorkingDatabase(), AcDb::kForWrite);
  if (table.openStatus() != Acad::eOk) return AcDbObjectId::kNull;
  // The unique_ptr owns the new record until the table accepts it, so each early return below
  // deletes it.
  auto record = std::make_unique<AcDbLayerTableRecord>();
  if (record->setName(name) != Acad::eOk) return AcDbObjectId::kNull;
  if (color) record->setColor(*color);
  if (table->add(id, record.get()) != Acad::eOk) return AcDbObjectId::kNull;
  // Once added, the database owns the record: it is released from the unique_ptr and closed, not
  // deleted.
  record.release()->close();
  return id;
}

}  // namespace

namespace LayerUtils {

AcDbObjectId GetLayerIdByName(LPCTSTR name) {
  AcDbObjectId id;
  if (!name || !*name) return id;
  AcDbLayerTablePointer table(WorkingDatabase(), AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return id;
  // Reset on failure so callers need only test isNull.
  if (table->getAt(name, id) != Acad::eOk) id = AcDbObjectId::kNull;
  return id;
}

AcDbObjectId GetOrCreateLayer(LPCTSTR name) { return FindOrAdd(name, nullptr); }

AcDbObjectId GetOrCreateColorLayer(LPCTSTR name, const AcCmColor& color) { return FindOrAdd(name, &color); }

int GetAllLayerIds(AcDbObjectIdArray& ids) {
  // Cleared first, so a table or iterator that fails to open leaves an empty array and a count of
  // 0.
  ids.setLogicalLength(0);
  AcDbLayerTablePointer table(WorkingDatabase(), AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return 0;
  AcDbSymbolTableIterator* raw = nullptr;
  if (table->newIterator(raw) != Acad::eOk || !raw) return 0;
  std::unique_ptr<AcDbSymbolTableIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    // Erased records are passed over.
    if (it->getRecordId(id) == Acad::eOk && !id.isErased()) ids.append(id);
  }
  return ids.length();
}

AcDbObjectId GetEntityLayerId(AcDbObjectId entityId) {
  AcDbEntityPointer entity(entityId, AcDb::kForRead);
  if (entity.openStatus() != Acad::eOk) return AcDbObjectId::kNull;
  return entity->layerId();
}

int GetLayersOfEntities(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds) {
  layerIds.setLogicalLength(0);
  for (int i = 0; i < entityIds.length(); ++i) {
    const AcDbObjectId layer = GetEntityLayerId(entityIds[i]);
    // Entities that cannot be opened add nothing.
    if (!layer.isNull() && !layerIds.contains(layer)) layerIds.append(layer);
  }
  return layerIds.length();
}

bool EraseLayerRecord(AcDbObjectId layerId) {
  AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
  if (layer.openStatus() != Acad::eOk) return false;
  return layer->erase() == Acad::eOk;
}

CString GetLayerName(AcDbObjectId layerId) {
  AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
  if (layer.openStatus() != Acad::eOk) return CString();
  const ACHAR* name = nullptr;
  if (layer->getName(name) != Acad::eOk || !name) return CString();
  return CString(name);
}

bool IsValidLayerName(const CString& name) {
  // A 256-character name fails on length; "A:B" fails on the colon.
  if (name.IsEmpty() || name.GetLength() > 255) return false;
  return name.FindOneOf(L"<>/\\\":;?*|,=`") < 0;
}

}  // namespace LayerUtils
