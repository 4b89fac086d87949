// The demo's hands at the take-off's windows, for a script or a terminal where nobody can click:
// one command chooses the component name in the assistant panel's name box (picked from its list
// when it is there, typed otherwise), one presses the check window's export button, one prints the
// check window's lines. They act through the windows as a user would; the take-off itself is not
// touched. Transparent, so that the name can be chosen while a take-off command asks for input.
#include "CompCheckDlg.h"
#include "PickupQuantityDlg.h"
#include "TakeoffResource.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

const wchar_t kGroup[] = L"TAKEOFFDEMO";

// DEMO_NAME: the component name of the results that follow.
void chooseName() {
  ACHAR text[512] = L"";
  if (acedGetString(1, L"\n构件名称: ", text) != RTNORM) return;
  CString name(text);
  name.Trim();
  if (name.IsEmpty()) {
    acutPrintf(L"\n构件名称不能为空.");
    return;
  }
  CPickupQuantityDlg* panel = CPickupQuantityDlg::HasPanel() ? CPickupQuantityDlg::GetPanel() : nullptr;
  auto* box = panel ? static_cast<CComboBox*>(panel->GetDlgItem(IDC_CB_COMP_NAME)) : nullptr;
  if (!box) {
    acutPrintf(L"\n算量小助手没有打开, 请先运行 KTN_SL.");
    return;
  }
  const int item = box->FindStringExact(-1, name);
  box->SetCurSel(item);
  if (item < 0) box->SetWindowText(name);
  acutPrintf(L"\n算量小助手的构件名称: %s", name.GetString());
}

// The check window when it is shown, with a component type chosen in its tree: the top item
// (every type) when none is, as a click on it would choose it.
CCompCheckDlg* shownCheckWindow() {
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  if (!dlg || !dlg->GetSafeHwnd() || !dlg->IsWindowVisible()) {
    acutPrintf(L"\n构件核查窗口没有打开, 请先运行 KTN_GJHC.");
    return nullptr;
  }
  CTreeCtrl& tree = dlg->TypeTree();
  if (!tree.GetSelectedItem()) tree.SelectItem(tree.GetRootItem());
  return dlg;
}

// DEMO_EXPORT: a click on the check window's export button.
void pressExport() {
  CCompCheckDlg* dlg = shownCheckWindow();
  if (!dlg) return;
  if (CWnd* button = dlg->GetDlgItem(CCompCheckDlg::IDC_EXPORT)) button->SendMessage(BM_CLICK, 0, 0);
}

// DEMO_TABLE: the check window's lines as it shows them, one a line, the columns split by tabs.
void printTable() {
  CCompCheckDlg* dlg = shownCheckWindow();
  if (!dlg) return;
  CCompDataGrid& grid = dlg->DataGrid();
  const long rows = grid.GetNumberRows();
  acutPrintf(L"\n构件核查: %ld 行", rows);
  for (long row = 0; row < rows; ++row) {
    acutPrintf(L"\n工程量\t%s\t%s\t%s\t%s", grid.QuickGetText(CCompDataGrid::kColType, row).GetString(),
               grid.QuickGetText(CCompDataGrid::kColName, row).GetString(),
               grid.QuickGetText(CCompDataGrid::kColQuantity, row).GetString(),
               grid.QuickGetText(CCompDataGrid::kColUnit, row).GetString());
  }
}

}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    const int flags = ACRX_CMD::kTRANSPARENT;
    acedRegCmds()->addCommand(kGroup, L"DEMO_NAME", L"DEMO_NAME", flags, chooseName);
    acedRegCmds()->addCommand(kGroup, L"DEMO_EXPORT", L"DEMO_EXPORT", flags, pressExport);
    acedRegCmds()->addCommand(kGroup, L"DEMO_TABLE", L"DEMO_TABLE", flags, printTable);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(kGroup);
  }
  return AcRx::kRetOK;
}
