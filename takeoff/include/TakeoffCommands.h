// The functions the take-off commands run, one file per area of the take-off.
#pragma once

#include <win/Platform.h>

namespace TakeoffCommands {

// TakeoffApp.cpp: the banner.
AFX_EXT_CLASS void Takeoff();
// PanelCommands.cpp: the take-off assistant panel.
AFX_EXT_CLASS void ShowPanel();  // KTN_SL
// PointTakeoffCommands.cpp: take-off by picked points.
AFX_EXT_CLASS void CountByPoints();          // KTN_LG
AFX_EXT_CLASS void LengthByPoints();         // KTN_LC
AFX_EXT_CLASS void VerticalLinesByPoints();  // KTN_LS
AFX_EXT_CLASS void AreaByPolygon();          // KTN_LM
AFX_EXT_CLASS void AreaByRectangle();        // KTN_LR
// SelectionTakeoffCommands.cpp: take-off by selection and by sample.
AFX_EXT_CLASS void CountSelectedBlocks();    // KTN_XG
AFX_EXT_CLASS void LengthOfSelection();      // KTN_XC
AFX_EXT_CLASS void AreaByInnerPoints();      // KTN_XM
AFX_EXT_CLASS void CountBlocksLikeSample();  // KTN_SG
AFX_EXT_CLASS void CountTextsLikeSample();   // KTN_ST
AFX_EXT_CLASS void LengthLikeSample();       // KTN_SC
AFX_EXT_CLASS void AreaOfSelection();        // KTN_SM
// ComponentCommands.cpp: component definition and component layer colours.
AFX_EXT_CLASS void ColourCompLayers();  // KTN_GJYS
AFX_EXT_CLASS void DefineComponents();  // KTN_GJDY
// GroupNavigationCommands.cpp: the previous and next take-off group.
AFX_EXT_CLASS void PreviousGroup();  // KTN_SYZ
AFX_EXT_CLASS void NextGroup();      // KTN_XYZ
// TooltipCommands.cpp: the hover tool tip.
AFX_EXT_CLASS void SwitchTooltip();  // KTN_SXFS
// CheckWindowCommands.cpp: the component check window.
AFX_EXT_CLASS void CheckComponents();  // KTN_GJHC

}  // namespace TakeoffCommands
