// The layer helpers the layer commands and dialogs share, over the host's working drawing. Every
// record is opened only for the time of the call and closed again on every path.
#pragma once

#include <win/Platform.h>

#include "cad/AcCmColor.h"
#include "cad/AcDbObjectId.h"

namespace LayerUtils {

// The layer of that name; the null id when the layer table does not hold it.
AFX_EXT_CLASS AcDbObjectId GetLayerIdByName(LPCTSTR name);
// The layer of that name, added with the host's defaults when there is none; the null id when the
// table cannot be opened or the record cannot be added (an invalid name among others).
AFX_EXT_CLASS AcDbObjectId GetOrCreateLayer(LPCTSTR name);
// As GetOrCreateLayer; a new layer gets the colour, and an existing one has its colour set to it.
AFX_EXT_CLASS AcDbObjectId GetOrCreateColorLayer(LPCTSTR name, const AcCmColor& color);
// Empties ids and fills it with every layer in table order (erased records left out); the count.
AFX_EXT_CLASS int GetAllLayerIds(AcDbObjectIdArray& ids);
// The entity's layer; the null id when it cannot be opened.
AFX_EXT_CLASS AcDbObjectId GetEntityLayerId(AcDbObjectId entityId);
// Empties layerIds and appends the layer of every entity that opens, each once, in the order the
// entities first name them; the count.
AFX_EXT_CLASS int GetLayersOfEntities(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds);
// Erases the layer record; false when it cannot be opened or the host refuses the erase.
AFX_EXT_CLASS bool EraseLayerRecord(AcDbObjectId layerId);
// The layer's name; empty when it cannot be opened.
AFX_EXT_CLASS CString GetLayerName(AcDbObjectId layerId);
// Whether the text can name a layer: not empty, at most 255 characters and none of <>/\":;?*|,=`.
AFX_EXT_CLASS bool IsValidLayerName(const CString& name);

}  // namespace LayerUtils
