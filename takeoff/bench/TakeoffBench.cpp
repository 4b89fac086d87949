// The commands a timed take-off script needs beside the take-off's own: the component name a
// surveyor would choose in the assistant panel, marks that print the time spent since the last
// mark, a type chosen in the check window's tree, and its "导出Excel" button pressed.
#include <chrono>

#include "CompCheckDlg.h"
#include "TakeoffPanel.h"
#include "TermRecorderPanel.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_start, g_last;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The component name of the commands that follow; spaces belong to the name.
void SetCompName() {
  ACHAR name[256] = L"";
  if (acedGetString(1, L"\n构件名称: ", name) != RTNORM) return;
  TakeoffPanel::Recorder().SetCompName(name);
}

// Prints "计时 LABEL STEP TOTAL": the seconds since the last mark and since the module's load.
void Mark() {
  ACHAR label[256] = L"";
  if (acedGetString(0, L"\n步骤: ", label) != RTNORM) return;
  const Clock::time_point now = Clock::now();
  acutPrintf(L"\n计时 %s %.6f %.6f\n", label, Seconds(now - g_last), Seconds(now - g_start));
  g_last = now;
}

// The type tree item of the check window chosen by name, as a click on it does: the first choice
// after the load scans the drawing.
void ChooseType() {
  ACHAR name[64] = L"";
  if (acedGetString(0, L"\n构件类型: ", name) != RTNORM) return;
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  if (!dlg || !dlg->GetSafeHwnd()) {
    acutPrintf(L"\n构件核查窗口未打开.");
    return;
  }
  CTreeCtrl& tree = dlg->TypeTree();
  for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
    for (HTREEITEM item = root; item; item = item == root ? tree.GetChildItem(root) : tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item) == name) {
        tree.SelectItem(item);
        return;
      }
    }
  }
  acutPrintf(L"\n没有构件类型 %s.", name);
}

// The check window's export, as the button does it; the workbook's path on its own line.
void Export() {
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  if (!dlg || !dlg->GetSafeHwnd()) {
    acutPrintf(L"\n构件核查窗口未打开.");
    return;
  }
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_EXPORT, BN_CLICKED), 0);
  if (!dlg->LastExportPath().IsEmpty()) acutPrintf(L"\n工作簿 %s\n", dlg->LastExportPath().GetString());
}

}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    g_start = g_last = Clock::now();
    acedRegCmds()->addCommand(L"KTN_BENCH", L"KTN_BENCHNAME", L"KTN_BENCHNAME", ACRX_CMD::kMODAL, SetCompName);
    acedRegCmds()->addCommand(L"KTN_BENCH", L"KTN_BENCHMARK", L"KTN_BENCHMARK", ACRX_CMD::kMODAL, Mark);
    acedRegCmds()->addCommand(L"KTN_BENCH", L"KTN_BENCHTYPE", L"KTN_BENCHTYPE", ACRX_CMD::kMODAL, ChooseType);
    acedRegCmds()->addCommand(L"KTN_BENCH", L"KTN_BENCHEXPORT", L"KTN_BENCHEXPORT", ACRX_CMD::kMODAL, Export);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"KTN_BENCH");
  }
  return AcRx::kRetOK;
}
