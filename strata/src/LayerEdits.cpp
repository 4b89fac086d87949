/*
 * Carries out the layer commands' shared helpers over the working drawing. Every record or entity
 * is opened for writing inside a smart pointer that closes it at the end of its loop step, so only
 * one is open at a time and each is closed again on every path. Model space is walked with an
 * iterator owned by a unique_ptr, and the user's picks pass through the library's selection
 * helpers.
 */
#include "LayerEdits.h"

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "LayerUtils.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcEd.h"

#include <ui/Wnd.h>

#include <memory>

namespace LayerEdits {

void ChangeLayers(const AcDbObjectIdArray& layerIds, const std::function<void(AcDbLayerTableRecord&)>& change) {
  for (int i = 0; i < layerIds.length(); ++i) {
    // The pointer closes the record when the step ends, before the next one is opened, even when
    // change returns early.
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerIds[i], AcDb::kForWrite);
    if (layer.openStatus() == Acad::eOk) change(*layer.object());
  }
}

void ChangeAllLayers(const std::function<void(AcDbLayerTableRecord&)>& change) {
  AcDbObjectIdArray all;
  LayerUtils::GetAllLayerIds(all);
  ChangeLayers(all, change);
}

void ChangeOtherLayers(const AcDbObjectIdArray& keep, const std::function<void(AcDbLayerTableRecord&)>& change) {
  AcDbObjectIdArray all, others;
  LayerUtils::GetAllLayerIds(all);
  // contains is a linear search, so the cost grows with the number of layers times the number
  // kept.
  for (int i = 0; i < all.length(); ++i)
    if (!keep.contains(all[i])) others.append(all[i]);
  ChangeLayers(others, change);
}

// ids is appended to, not emptied; when the block table or model space cannot be opened, nothing
// is added.
void ModelSpaceEntities(AcDbObjectIdArray& ids) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbObjectId modelId;
  {
    AcDbBlockTablePointer table(db, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk || table->getAt(ACDB_MODEL_SPACE, modelId) != Acad::eOk) return;
  }
  AcDbObjectPointer<AcDbBlockTableRecord> model(modelId, AcDb::kForRead);
  if (model.openStatus() != Acad::eOk) return;
  AcDbBlockTableRecordIterator* raw = nullptr;
  if (model->newIterator(raw) != Acad::eOk || !raw) return;
  // The caller owns the iterator; unique_ptr deletes it on every path out of the loop.
  std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getEntityId(id) == Acad::eOk && !id.isErased()) ids.append(id);
  }
}

void ModelSpaceEntitiesOnLayers(const AcDbObjectIdArray& layerIds, AcDbObjectIdArray& ids) {
  AcDbObjectIdArray all;
  ModelSpaceEntities(all);
  for (int i = 0; i < all.length(); ++i) {
    const AcDbObjectId layer = LayerUtils::GetEntityLayerId(all[i]);
    // An entity that cannot be opened gives the null id and is left out even when layerIds holds a
    // null id.
    if (!layer.isNull() && layerIds.contains(layer)) ids.append(all[i]);
  }
}

int ChangeEntities(const AcDbObjectIdArray& ids, const std::function<void(AcDbEntity&)>& change) {
  int refused = 0;
  for (int i = 0; i < ids.length(); ++i) {
    AcDbEntityPointer entity(ids[i], AcDb::kForWrite);
    if (entity.openStatus() != Acad::eOk) {
      ++refused;
      continue;
    }
    // What change does with the entity's own answers is not counted; refused counts only the
    // entities that failed to open.
    change(*entity.object());
  }
  return refused;
}

bool Pick(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter) {
  // Emptied first so that repeated picks never add up; PickOne leaves id as it was on a cancel.
  ids.setLogicalLength(0);
  return AcUiUtils::UserSelectEntities(prompt, ids, filter);
}

bool PickOne(LPCTSTR prompt, AcDbObjectId& id) { return AcUiUtils::UserSelectSingleEntity(prompt, id); }

void FocusDrawingView() {
  if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
}

void UpdateDisplay() { AcDbUtils::FlushAcadGraphicsQueue(); }

}  // namespace LayerEdits
