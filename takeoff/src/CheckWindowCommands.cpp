// The component check window: made on first use, then refreshed from the drawing and shown.
#include "CompCheckDlg.h"
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void CheckComponents() {
  if (CCompCheckDlg* pDlg = CCompCheckDlg::Instance(true)) pDlg->ShowChecked();
}
}  // namespace TakeoffCommands
