// The commands over picked entities: by layer, hidden and shown again, their layer made current,
// and their layer matched to a source entity's.
#include "StrataCommands.h"

#include "LayerEdits.h"
#include "LayerUtils.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcEd.h"

namespace StrataCommands {

void PickedToByLayer() {
  AcDbObjectIdArray entities;
  if (!LayerEdits::Pick(L"\n选择对象:", entities)) return;
  // Colour index 256 is ByLayer; refused counts the entities that could not be opened for writing
  // and so kept their colour, linetype and lineweight.
  const int refused = LayerEdits::ChangeEntities(entities, [](AcDbEntity& entity) {
    entity.setColorIndex(256, true);
    entity.setLinetype(L"ByLayer", true);
    entity.setLineWeight(AcDb::kLnWtByLayer, true);
  });
  if (refused > 0) acutPrintf(L"有%d个图元没有成功", refused);
}

void HidePicked() {
  AcDbObjectIdArray entities;
  if (!LayerEdits::Pick(L"\n选择隐藏的对象:", entities)) return;
  LayerEdits::ChangeEntities(entities, [](AcDbEntity& entity) { entity.setVisibility(AcDb::kInvisible, true); });
}

// Only model-space entities are made visible again: hidden entities in layouts or block
// definitions stay hidden.
void ShowAll() {
  // Hidden entities on locked layers come back too; their layers are locked again afterwards.
  AcDbObjectIdArray locked, all;
  LayerUtils::GetAllLayerIds(all);
  LayerEdits::ChangeLayers(all, [&](AcDbLayerTableRecord& layer) {
    if (!layer.isLocked()) return;
    layer.setIsLocked(false);
    locked.append(layer.objectId());
  });
  AcDbObjectIdArray entities;
  LayerEdits::ModelSpaceEntities(entities);
  LayerEdits::ChangeEntities(entities, [](AcDbEntity& entity) { entity.setVisibility(AcDb::kVisible, true); });
  // Only the layers unlocked above are locked again, so a layer that was unlocked before the
  // command stays unlocked.
  LayerEdits::ChangeLayers(locked, [](AcDbLayerTableRecord& layer) { layer.setIsLocked(true); });
}

void MakeLayerCurrent() {
  AcDbObjectId entity;
  if (!LayerEdits::PickOne(L"\n选择对象:", entity)) return;
  const AcDbObjectId layer = LayerUtils::GetEntityLayerId(entity);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // A null id means the picked entity could not be opened; the current layer then stays as it was.
  if (!layer.isNull() && db) db->setClayer(layer);
}

void MatchLayer() {
  AcDbObjectId source;
  if (!LayerEdits::PickOne(L"\n选择源对象:", source)) return;
  // The source layer is read once, so every later round of targets goes to that same layer.
  const AcDbObjectId layer = LayerUtils::GetEntityLayerId(source);
  if (layer.isNull()) return;
  AcDbObjectIdArray targets;
  // Pick empties targets before each round, so every pick is moved on its own; the loop ends only
  // when a pick is cancelled.
  while (LayerEdits::Pick(L"\n选择目标对象:", targets))
    LayerEdits::ChangeEntities(targets, [&](AcDbEntity& entity) { entity.setLayer(layer, true); });
}

}  // namespace StrataCommands
