// A small application over Sharedkit for the host-run tests: draws a 5 x 7 table with a merged
// title between two corners, showing it at the cursor while the second corner is asked; and,
// as the shared application does, starts the update thread when loaded and stops it when
// unloaded, telling the threads of the process before and after.
#include "DrawTablePointMonitor.h"
#include "InputPointMonitorGuard.h"
#include "SharedkitUtils.h"
#include "SmartTable.h"
#include "UpdateVersionThread.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadTransientGraphics.h"

#include <ui/WinUser.h>

#include <filesystem>

namespace {
int g_threadsWhileDownloading = 0;

int threadCount() {
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    if (!entry.exists()) continue;
    ++n;
  }
  return n;
}

// Runs the host's messages until an update thread has registered (at most 10 s).
void waitForUpdate() {
  for (int i = 0; i < 2000 && !CUpdateVersionThread::HasCurrent(); ++i) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    Sleep(5);
  }
  // a moment more for the download to reach the web service
  for (int i = 0; i < 60; ++i) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    Sleep(5);
  }
  g_threadsWhileDownloading = threadCount();
  acutPrintf(L"\n升级线程 %d, 下载时 %d 个线程", CUpdateVersionThread::HasCurrent() ? 1 : 0, g_threadsWhileDownloading);
}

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
    acedRegCmds()->addCommand(L"OV", L"KTN_UPDATEWAIT", L"KTN_UPDATEWAIT", ACRX_CMD::kMODAL, waitForUpdate);
    acutPrintf(L"\n加载时 %d 个线程", threadCount());
    SharedkitUtils::CreateThreadToUpdateVersion();
  } else if (msg == AcRx::kUnloadAppMsg) {
    SharedkitUtils::QuitUpdateVersionThread();
    // The update thread and its download's worker end; a thread whose end was
    // already signalled may take a moment to leave the process.
    int after = threadCount();
    for (int i = 0; i < 300 && g_threadsWhileDownloading && after > g_threadsWhileDownloading - 2; ++i) {
      Sleep(10);
      after = threadCount();
    }
    acutPrintf(L"\n卸载后 %d 个线程", after);
    acedRegCmds()->removeGroup(L"OV");
  }
  return AcRx::kRetOK;
}
