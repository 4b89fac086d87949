// The commands over every layer at once: on, frozen, unlocked, and all three restored.
#include "StrataCommands.h"

#include "LayerEdits.h"
#include "cad/AcDbLayerTableRecord.h"

namespace StrataCommands {

void AllLayersOn() {
  LayerEdits::ChangeAllLayers([](AcDbLayerTableRecord& layer) { layer.setIsOff(false); });
  LayerEdits::UpdateDisplay();
}

void FreezeAllLayers() {
  // The host refuses the current layer; it stays thawed.
  LayerEdits::ChangeAllLayers([](AcDbLayerTableRecord& layer) { layer.setIsFrozen(true); });
}

void UnlockAllLayers() {
  LayerEdits::ChangeAllLayers([](AcDbLayerTableRecord& layer) { layer.setIsLocked(false); });
}

void RestoreAllLayers() {
  LayerEdits::ChangeAllLayers([](AcDbLayerTableRecord& layer) {
    layer.setIsFrozen(false);
    layer.setIsLocked(false);
    layer.setIsOff(false);
  });
  LayerEdits::UpdateDisplay();
}

}  // namespace StrataCommands
