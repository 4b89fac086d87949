// The command of the take-off assistant panel.
#include "PickupQuantityDlg.h"
#include "TakeoffCommands.h"

namespace TakeoffCommands {

// KTN_SL: the panel, made on first use, takes the catalogue's unit and precision and shows.
void ShowPanel() {
  CPickupQuantityDlg* panel = CPickupQuantityDlg::GetPanel();
  if (!panel) return;
  panel->SyncFromCatalog();
  panel->ShowWindow(SW_SHOW);
}

}  // namespace TakeoffCommands
