// The commands that open the layer tools' two dialogs, over the module's resources.
#include "StrataCommands.h"

#include "LayerResetDlg.h"
#include "MergeLayerDlg.h"
#include "StrataResources.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"

namespace {

template <class Dialog>
void ShowModal() {
  acDocManager->pushResourceHandle(StrataResources::Handle());
  {
    Dialog dialog(CWnd::FromHandle(adsw_acadMainWnd()));
    if (dialog.DoModal() == -1) acutPrintf(L"\n无法打开对话框。");
  }
  acDocManager->popResourceHandle();
}

}  // namespace

namespace StrataCommands {

void OneKeyLayering() { ShowModal<CLayerResetDlg>(); }
void MergeLayers() { ShowModal<CMergeLayerDlg>(); }

}  // namespace StrataCommands
