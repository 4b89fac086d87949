// The commands over the layers of picked entities: off, frozen, locked, greyed, isolated, selected
// by layer and moved to the current layer.
#include "StrataCommands.h"

#include "AcDbUtils.h"
#include "AutoFreeSelEnt.h"
#include "LayerEdits.h"
#include "LayerUtils.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcEd.h"

namespace {

// The prompt shared by every pick in this file.
const wchar_t* const kPickPrompt = L"\n选择对象:";

// Can give null; the commands below that use the database directly test it before use.
AcDbDatabase* WorkingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// One pick and the layers of what was picked; false when the pick was cancelled.
bool PickLayers(AcDbObjectIdArray& entities, AcDbObjectIdArray& layers) {
  if (!LayerEdits::Pick(kPickPrompt, entities)) return false;
  // The layers come back without repeats, in the order first met: entities on A, B, A give [A, B].
  LayerUtils::GetLayersOfEntities(entities, layers);
  return true;
}

}  // namespace

namespace StrataCommands {

void TurnOffPickedLayers() {
  LayerEdits::FocusDrawingView();
  AcDbObjectIdArray entities;
  // Each pass takes a new pick, so several picks fit in one command; the loop ends only when Pick
  // returns false. The display is updated once, after the last pass.
  while (LayerEdits::Pick(kPickPrompt, entities)) {
    AcDbObjectIdArray layers;
    AcDbUtils::TurnOffLayer(entities, layers);
  }
  LayerEdits::UpdateDisplay();
}

void FreezePickedLayers() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  LayerEdits::ChangeLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsFrozen(true); });
}

void LockPickedLayers() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  LayerEdits::ChangeLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsLocked(true); });
}

void GreyAndLockPicked() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  // Only the entities are recoloured to index 8; the layer records keep their own colours and are
  // just locked.
  LayerEdits::ChangeEntities(entities, [](AcDbEntity& entity) { entity.setColorIndex(8, true); });
  LayerEdits::ChangeLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsLocked(true); });
}

void IsolateByTurningOff() {
  LayerEdits::FocusDrawingView();
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  // The current layer goes off too when it is not among them.
  LayerEdits::ChangeOtherLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsOff(true); });
  LayerEdits::UpdateDisplay();
}

void IsolateByFreezing() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  AcDbDatabase* db = WorkingDatabase();
  // The current layer cannot be frozen: the first picked layer becomes current instead.
  if (db && !layers.isEmpty() && !layers.contains(db->clayer())) db->setClayer(layers[0]);
  // Picked [B, C] with A current: B becomes current first, then every layer but B and C is frozen,
  // A among them.
  LayerEdits::ChangeOtherLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsFrozen(true); });
}

void IsolateByLocking() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  LayerEdits::ChangeOtherLayers(layers, [](AcDbLayerTableRecord& layer) { layer.setIsLocked(true); });
}

void SelectByLayer() {
  LayerEdits::FocusDrawingView();
  AcDbObjectIdArray entities;
  if (!LayerEdits::Pick(kPickPrompt, entities)) return;
  AcDbObjectIdArray layers, onLayers;
  AcDbUtils::GetLayerIdsByEntIds(entities, layers);
  LayerEdits::ModelSpaceEntitiesOnLayers(layers, onLayers);
  // With nothing on those layers the command ends here, leaving the pick-first selection untouched
  // and printing nothing.
  if (onLayers.isEmpty()) return;
  AutoFreeSelEnt set(onLayers);
  // The set built from the found ids becomes the pick-first selection, so the next command finds
  // them already selected.
  acedSSSetFirst(set, nullptr);
  // Reports layers and entities separately: 2 layers holding 57 entities prints 2 and 57.
  acutPrintf(L"\n提取了 %d 个图层,选中了 %d 个对象.", layers.length(), onLayers.length());
}

void MoveLayersToCurrent() {
  AcDbObjectIdArray entities, layers;
  if (!PickLayers(entities, layers)) return;
  AcDbDatabase* db = WorkingDatabase();
  if (!db) return;
  // Read once before any change; the lambda captures it by reference, so every moved entity gets
  // this same layer.
  const AcDbObjectId current = db->clayer();
  AcDbObjectIdArray onLayers;
  // Moves every entity the helper finds on those layers, not only the picked ones.
  LayerEdits::ModelSpaceEntitiesOnLayers(layers, onLayers);
  LayerEdits::ChangeEntities(onLayers, [&](AcDbEntity& entity) { entity.setLayer(current, true); });
}

}  // namespace StrataCommands
