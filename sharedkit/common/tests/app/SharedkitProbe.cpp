// A small application over Sharedkit for the host-run test: draws a 5 x 7 table with a merged
// title between two corners, showing it at the cursor while the second corner is asked.
#include "DrawTablePointMonitor.h"
#include "InputPointMonitorGuard.h"
#include "SmartTable.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
void drawTable() {
  ads_point first, second;
  if (acedGetPoint(nullptr, L"\n第一角点: ", first) != RTNORM) return;
  CSmartTable table;
  table.m_nRows = 5;
  table.m_nCols = 7;
  table.MergeCells(0, 0, 6, 0);
  table.SetCellText(0, 0, L"标题栏");
  const AcGePoint3d a(first[0], first[1], first[2]);
  CDrawTablePointMonitor monitor(a, table);
  int r;
  {
    CInputPointMonitorGuard guard(&monitor);
    r = acedGetCorner(first, L"\n第二角点: ", second);
  }
  const CadTransientGraphics& shown = curDoc()->inputPointManager()->transientGraphics();
  acutPrintf(L"\n预览 %d 条线", shown.count(CadTransientGraphics::Primitive::kPolyline));
  if (r != RTNORM) return;
  const AcGePoint3d b(second[0], second[1], second[2]);
  table.m_ptLowerLeft = AcGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  table.m_ptUpperRight = AcGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
  AcDbObjectIdArray ids;
  acutPrintf(L"\n表格 %d 个实体", table.CreateEntities(ids));
}
}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acrxDynamicLinker->registerAppMDIAware(pkt);
    acedRegCmds()->addCommand(L"OV", L"KTN_TABLEPROBE", L"KTN_TABLEPROBE", ACRX_CMD::kMODAL, drawTable);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"OV");
  }
  return AcRx::kRetOK;
}
