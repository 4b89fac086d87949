#include "LayerColorChoice.h"

#include <ui/WinUser.h>

#include "TakeoffApp.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace LayerColorChoice {

bool Choose(int nColor, int& nChosen) {
  int chosen = nColor;
  bool ok;
  {
    CAcModuleResourceOverride resources(CTakeoffApp::Instance().m_hdllInstance);
    // The grid's button press holds the mouse; the dialog needs it.
    ::ReleaseCapture();
    ok = acedSetColorDialog(chosen, false, nColor);
  }
  if (!ok || chosen == nColor || chosen < 1 || chosen > 255) return false;
  nChosen = chosen;
  return true;
}

}  // namespace LayerColorChoice
