// A small application over the take-off library for the host-run tests: one command records a
// result on selected entities, one places point markers and records their count, one marks
// duplicates among selected entities, one names the component of the commands that follow. The
// component name is asked and handed to the panel's stand-in. One more answers the component
// definition dialog the next time it opens: it gives a point component a colour through the host's
// colour dialog and presses OK.
#include <ui/Input.h>
#include <ui/Modal.h>

#include "AcUiUtils.h"
#include "CompDefineDlg.h"
#include "kits/UGEllipsisType.h"
#include "TakeoffDuplicates.h"
#include "TakeoffGroups.h"
#include "TakeoffResult.h"
#include "TermRecorderPanel.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

bool AskName() {
  ACHAR name[256] = L"";
  if (acedGetString(0, L"\n构件名称: ", name) != RTNORM) return false;
  TakeoffPanel::Recorder().SetCompName(name);
  return true;
}

void recordSelection() {
  int type = 0, multiplier = 1;
  ads_real quantity = 0;
  if (!AskName() || acedGetInt(L"\n类型: ", &type) != RTNORM || acedGetReal(L"\n工程量: ", &quantity) != RTNORM ||
      acedGetInt(L"\n倍数: ", &multiplier) != RTNORM)
    return;
  TakeoffPanel::Recorder().SetMultiplier(multiplier);
  AcDbObjectIdArray ids;
  if (!AcUiUtils::UserSelectEntities(L"\n选择对象:", ids)) return;
  if (TakeoffResult::Record(static_cast<KTN::CompType>(type), quantity, ids)) {
    TakeoffPanel::Get()->AddTerm(static_cast<KTN::CompType>(type), quantity);
    acutPrintf(L"\n记录 %d 个实体", ids.length());
  }
}

void placeMarkers() {
  if (!AskName()) return;
  AcDbObjectIdArray ids;
  ads_point p;
  int count = 0;
  while (acedGetPoint(nullptr, L"\n点: ", p) == RTNORM) {
    if (TakeoffGroups::PlacePointMarker(AcGePoint3d(p[0], p[1], p[2]), ids) == Acad::eOk) ++count;
  }
  if (count > 0 && TakeoffResult::Record(KTN::CompTypePoint, count, ids))
    acutPrintf(L"\n个数 %d，实体 %d", count, ids.length());
}

void markDuplicates() {
  AcDbObjectIdArray ids, marks;
  if (!AcUiUtils::UserSelectEntities(L"\n选择图块:", ids)) return;
  int extra = 0;
  if (TakeoffDuplicates::Find(ids, marks, extra) == Acad::eOk) acutPrintf(L"\n%d个重复", extra);
}

// The panel's component name for the take-off commands that follow.
void setPanelName() { AskName(); }

}  // namespace

void answerDefinition() {
  static CString name;
  static int colour = 0;
  static bool answered = false;
  ACHAR text[256] = L"";
  if (acedGetString(0, L"\n构件名称: ", text) != RTNORM || acedGetInt(L"\n颜色: ", &colour) != RTNORM) return;
  name = text;
  answered = false;
  ktn::ui::SetModalResponder([](HWND h) {
    wchar_t caption[64] = {};
    ::GetWindowTextW(h, caption, 64);
    if (std::wstring(caption) == L"选择颜色") {
      ::SetDlgItemTextW(h, 1002, std::to_wstring(colour).c_str());
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    }
    auto* dlg = dynamic_cast<CCompDefineDlg*>(CWnd::FromHandlePermanent(h));
    if (!dlg || answered) return false;
    answered = true;  // once
    CCompDefineGrid& grid = dlg->GetGrid();
    for (long row = 0; row < grid.GetNumberRows(); ++row) {
      if (grid.QuickGetText(0, row) != name) continue;
      CRect cell;
      grid.GetCellRect(CCompDefineGrid::kColorCol, row, &cell);
      const CPoint button =
          CUGEllipsisType::ButtonRect(CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1)).CenterPoint();
      ktn::ui::Click(ktn::ui::ScreenPoint(grid, button.x, button.y));
      ktn::ui::PumpMessages();
    }
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  });
}

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acedRegCmds()->addCommand(L"OV", L"KTN_RECORDPROBE", L"KTN_RECORDPROBE", ACRX_CMD::kMODAL, recordSelection);
    acedRegCmds()->addCommand(L"OV", L"KTN_MARKPROBE", L"KTN_MARKPROBE", ACRX_CMD::kMODAL, placeMarkers);
    acedRegCmds()->addCommand(L"OV", L"KTN_DUPPROBE", L"KTN_DUPPROBE", ACRX_CMD::kMODAL, markDuplicates);
    acedRegCmds()->addCommand(L"OV", L"KTN_PANELPROBE", L"KTN_PANELPROBE", ACRX_CMD::kMODAL, setPanelName);
    acedRegCmds()->addCommand(L"OV", L"KTN_DEFPROBE", L"KTN_DEFPROBE", ACRX_CMD::kMODAL, answerDefinition);
  } else if (msg == AcRx::kUnloadAppMsg) {
    ktn::ui::SetModalResponder(nullptr);
    acedRegCmds()->removeGroup(L"OV");
  }
  return AcRx::kRetOK;
}
