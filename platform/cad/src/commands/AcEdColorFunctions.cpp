// The colour dialog as applications call it; the dialog itself is the windows library's.
#include "cad/AcEd.h"

#include <win/AciPalette.h>

#include <ui/Wnd.h>

#include "cad/AcCmColor.h"
#include "cad/CadHostWindows.h"
#include "cad/CadWindowParts.h"

// Returns false when the host has no window parts; otherwise chooseColor's answer, with the main
// window as parent.
Adesk::Boolean acedSetColorDialog(int& nColor, Adesk::Boolean bAllowMetaColor, int nCurLayerColor) {
  CadWindowParts* parts = CadHostWindows::parts();
  return parts && parts->chooseColor(nColor, bAllowMetaColor, nCurLayerColor, CWnd::FromHandle(adsw_acadMainWnd()));
}

Adesk::Boolean acedSetColorDialogTrueColor(AcCmColor& color, Adesk::Boolean bAllowMetaColor,
                                           const AcCmColor& curLayerColor, int tabs) {
  CadWindowParts* parts = CadHostWindows::parts();
  // Only the layer colour's index reaches the dialog; the true-colour tab shows only when tabs
  // carries kTrueColorTab.
  return parts && parts->chooseTrueColor(color, bAllowMetaColor, curLayerColor.colorIndex(),
                                         (tabs & kTrueColorTab) != 0, CWnd::FromHandle(adsw_acadMainWnd()));
}

Adesk::UInt32 acedGetRGB(int color) {
  // Indices outside 0..255 give 0; others come from the palette.
  if (color < 0 || color > 255) return 0;
  return ktn::aci::Color(color);
}
