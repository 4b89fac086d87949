// The functions the layer commands run, one file per kind of command.
#pragma once

#include <win/Platform.h>

namespace StrataCommands {

// StrataApp.cpp: the banner.
AFX_EXT_CLASS void Strata();
// LayerStateCommands.cpp: every layer at once.
AFX_EXT_CLASS void AllLayersOn();        // KTN_QKTC
AFX_EXT_CLASS void FreezeAllLayers();    // KTN_QDTC
AFX_EXT_CLASS void UnlockAllLayers();    // KTN_QJTC
AFX_EXT_CLASS void RestoreAllLayers();   // KTN_SGQB
// LayerSelectionCommands.cpp: the layers of picked entities.
AFX_EXT_CLASS void TurnOffPickedLayers();   // KTN_GBTC
AFX_EXT_CLASS void FreezePickedLayers();    // KTN_DJTC
AFX_EXT_CLASS void LockPickedLayers();      // KTN_SDTC
AFX_EXT_CLASS void GreyAndLockPicked();     // KTN_HSTC
AFX_EXT_CLASS void IsolateByTurningOff();   // KTN_GLTC
AFX_EXT_CLASS void IsolateByFreezing();     // KTN_GLD
AFX_EXT_CLASS void IsolateByLocking();      // KTN_GLS
AFX_EXT_CLASS void SelectByLayer();         // KTN_TCTY
AFX_EXT_CLASS void MoveLayersToCurrent();   // KTN_TYGC
// EntityLayerCommands.cpp: picked entities.
AFX_EXT_CLASS void PickedToByLayer();     // KTN_TYSC
AFX_EXT_CLASS void HidePicked();          // KTN_TYYC
AFX_EXT_CLASS void ShowAll();             // KTN_TYHF
AFX_EXT_CLASS void MakeLayerCurrent();    // KTN_TYZC
AFX_EXT_CLASS void MatchLayer();          // KTN_TCPP
// ViewportCommands.cpp: the viewports of paper space.
AFX_EXT_CLASS void LockPickedViewports();    // KTN_SKSD
AFX_EXT_CLASS void UnlockPickedViewports();  // KTN_SKJS
AFX_EXT_CLASS void LockAllViewports();       // KTN_SKQS
AFX_EXT_CLASS void UnlockAllViewports();     // KTN_SKQJ
// DrawOrderCommands.cpp: the draw order of model space.
AFX_EXT_CLASS void HatchesToFront();   // KTN_TCQZ
AFX_EXT_CLASS void HatchesToBack();    // KTN_TCHZ
AFX_EXT_CLASS void LayersToFront();    // KTN_XCQZ
AFX_EXT_CLASS void LayersToBack();     // KTN_XCHZ
// DialogCommands.cpp: the two dialogs.
AFX_EXT_CLASS void OneKeyLayering();   // KTN_OVFC
AFX_EXT_CLASS void MergeLayers();      // KTN_HBTC

}  // namespace StrataCommands
