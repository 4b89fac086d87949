// Layer, line-type and handle helpers of AcDbUtils: layer look-ups, turning layers off and on,
// erasing a layer's entities, line types loaded on demand, handle texts and handle lists.
#include <StringUtils.h>

#include <memory>

#include "AcDbUtils.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

namespace {
// A null database means the host's working database; every table helper below resolves its
// database through this.
AcDbDatabase* dbOr(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }

// The host's metric line-type file, found along its support path.
const ACHAR kLinetypeFile[] = L"acadiso.lin";

// Layers that fail to open for write are skipped silently, so the result is true for any non-empty
// list even when no layer changed; only an empty list gives false.
bool setLayersOff(const AcDbObjectIdArray& layerIds, bool off) {
  for (const AcDbObjectId& id : layerIds) {
    AcDbLayerTableRecordPointer layer(id, AcDb::kForWrite);
    if (layer.openStatus() == Acad::eOk) layer->setIsOff(off);
  }
  return !layerIds.isEmpty();
}

// Handle text as the host writes it; "00" for no object.
CString handleText(const AcDbHandle& h) {
  if (h.isNull()) return L"00";
  // The buffer starts zeroed so the text is terminated even where the handle writes fewer
  // characters than it holds.
  ACHAR buf[20] = {0};
  h.getIntoAsciiBuffer(buf, 20);
  return buf;
}
}  // namespace

namespace AcDbUtils {

// ---- layers
AcDbObjectId GetLayerIdByLayerName(LPCTSTR layerName, AcDbDatabase* db) {
  AcDbObjectId id;
  // The id stays null when the name is null, the layer table will not open or no record has that
  // name; the true passed to getAt lets an erased record answer as well.
  if (!layerName) return id;
  AcDbLayerTablePointer table(dbOr(db), AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return id;
  table->getAt(layerName, id, true);
  return id;
}

bool GetLayerIdByEntId(AcDbObjectId entityId, AcDbObjectId& layerId) {
  AcDbEntityPointer e(entityId, AcDb::kForRead);
  if (e.openStatus() != Acad::eOk) return false;
  layerId = e->layerId();
  return true;
}

// The output is not cleared first: new layer ids are appended only when absent, and the count
// includes earlier entries, so two entities on one layer and one on another, into an empty array,
// give 2.
int GetLayerIdsByEntIds(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds) {
  for (const AcDbObjectId& id : entityIds) {
    AcDbObjectId layer;
    if (GetLayerIdByEntId(id, layer) && !layerIds.contains(layer)) layerIds.append(layer);
  }
  return layerIds.length();
}

bool TurnOffLayer(const AcDbObjectIdArray& layerIds) { return setLayersOff(layerIds, true); }
bool TurnOnLayer(const AcDbObjectIdArray& layerIds) { return setLayersOff(layerIds, false); }

bool TurnOffLayer(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds) {
  GetLayerIdsByEntIds(entityIds, layerIds);
  return TurnOffLayer(layerIds);
}

// This is true whenever the entity's layer is found, because a one-id list always reports success
// even if the layer cannot be opened.
bool TurnOffLayer(AcDbObjectId entityId, AcDbObjectId& layerId) {
  if (!GetLayerIdByEntId(entityId, layerId)) return false;
  AcDbObjectIdArray one;
  one.append(layerId);
  return TurnOffLayer(one);
}

// Only model space is searched; names match without regard to case, and the result is true even
// when nothing was erased.
bool RemoveAllEntitiesOnLayer(const CString& layerName, AcDbDatabase* dbIn) {
  AcDbBlockTablePointer table(dbOr(dbIn), AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) {
    acutPrintf(L"\n取块表记录错误!");
    return false;
  }
  AcDbObjectId msId;
  table->getAt(ACDB_MODEL_SPACE, msId);
  // The block table is closed before model space is opened for write.
  table.close();
  AcDbBlockTableRecordPointer ms(msId, AcDb::kForWrite);
  if (ms.openStatus() != Acad::eOk) {
    acutPrintf(L"\n取模型空间记录错误!");
    return false;
  }
  AcDbBlockTableRecordIterator* walker = nullptr;
  if (ms->newIterator(walker) != Acad::eOk || !walker) {
    ms.close();
    acutPrintf(L"\n创建遍历器错误!");
    return false;
  }
  std::unique_ptr<AcDbBlockTableRecordIterator> it(walker);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getEntityId(id) != Acad::eOk) continue;
    AcDbEntityPointer e(id, AcDb::kForWrite);
    // Entities that cannot be opened for write are left in place without notice.
    if (e.openStatus() != Acad::eOk) continue;
    ACHAR* name = e->layer();
    if (name && layerName.CompareNoCase(name) == 0) e->erase(true);
    // The layer name is a copy the caller must free with acad_free.
    acad_free(name);
  }
  return true;
}

// ---- line types
Acad::ErrorStatus GetLineTypeId(LPCTSTR name, AcDbObjectId& id, AcDbDatabase* dbIn) {
  AcDbDatabase* db = dbOr(dbIn);
  AcDbLinetypeTablePointer table(db, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return table.openStatus();
  if (!table->has(name)) {
    // The table is closed before the file is loaded, then reopened so the new record can be found.
    table.close();
    Acad::ErrorStatus es = db->loadLineTypeFile(name, kLinetypeFile);
    if (es != Acad::eOk) return es;
    if (table.open(db, AcDb::kForRead) != Acad::eOk) return table.openStatus();
  }
  // A name still missing after loading yields eUndefinedLineType rather than getAt's own status.
  return table->getAt(name, id) == Acad::eOk ? Acad::eOk : Acad::eUndefinedLineType;
}

// ---- handles and handle lists
CString GetStrHandle(AcDbObjectId id) { return id.isNull() ? CString(L"00") : handleText(id.handle()); }

CString GetStrHandle(AcDbObject* obj) {
  if (!obj) return L"00";
  AcDbHandle h;
  obj->getAcDbHandle(h);
  return handleText(h);
}

// Each handle is followed by a separator, so two ids give "1A|2B|"; null or invalid ids are left
// out, and false means nothing was written.
bool TransformObjIdArrayToHandleList(const AcDbObjectIdArray& ids, CString& list) {
  list.Empty();
  for (const AcDbObjectId& id : ids) {
    if (id.isNull() || !id.isValid()) continue;
    CString h = GetStrHandle(id);
    if (!h.IsEmpty()) list.AppendFormat(L"%s|", (LPCTSTR)h);
  }
  return !list.IsEmpty();
}

bool TransformObjIdToHandleList(AcDbObjectId id, CString& list) {
  AcDbObjectIdArray one;
  one.append(id);
  return TransformObjIdArrayToHandleList(one, list);
}

// Handles are always looked up in the working database; pieces that resolve to no object are
// skipped, and repeated ids are kept once.
int TransformHandleListToObjIdArray(LPCTSTR list, AcDbObjectIdArray& ids) {
  ids.removeAll();
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return 0;
  CStringArray pieces;
  StringUtils::DivideString(list, L"|", pieces);
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    AcDbObjectId id;
    if (db->getAcDbObjectId(id, false, AcDbHandle((LPCTSTR)pieces[i])) != Acad::eOk) continue;
    if (!id.isNull() && id.isValid() && !ids.contains(id)) ids.append(id);
  }
  return ids.length();
}

}  // namespace AcDbUtils
