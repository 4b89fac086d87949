// What the layer commands share beyond the layer helpers: changing layers one record at a time,
// walking model space, the user's picks and the display.
#pragma once

#include <functional>

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

class AcDbEntity;
class AcDbLayerTableRecord;
struct resbuf;

namespace LayerEdits {

// Opens each layer for writing, hands it to change and closes it again; layers that do not open
// are passed over, and what the host answers to a change is left to change.
void ChangeLayers(const AcDbObjectIdArray& layerIds, const std::function<void(AcDbLayerTableRecord&)>& change);
// The same over every layer of the table.
void ChangeAllLayers(const std::function<void(AcDbLayerTableRecord&)>& change);
// The same over every layer that is not among the layers given.
void ChangeOtherLayers(const AcDbObjectIdArray& keep, const std::function<void(AcDbLayerTableRecord&)>& change);
// The entities of model space (erased ones left out), in its order.
void ModelSpaceEntities(AcDbObjectIdArray& ids);
// The model-space entities that lie on one of the layers, in model-space order.
void ModelSpaceEntitiesOnLayers(const AcDbObjectIdArray& layerIds, AcDbObjectIdArray& ids);
// Opens each entity for writing and hands it to change; the count of those that did not open
// (on a locked layer, erased).
int ChangeEntities(const AcDbObjectIdArray& ids, const std::function<void(AcDbEntity&)>& change);
// The user's pick through the library's selection helper; false when cancelled.
bool Pick(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter = nullptr);
bool PickOne(LPCTSTR prompt, AcDbObjectId& id);
// The drawing view gets the keyboard focus (for commands sent from a modeless panel).
void FocusDrawingView();
// The host's graphics queue flushed and the display updated.
void UpdateDisplay();

}  // namespace LayerEdits
