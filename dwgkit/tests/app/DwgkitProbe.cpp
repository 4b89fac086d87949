// A small application over Dwgkit for the host-run tests: one command selects with a filter,
// one with keywords.
#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "MoxSSGet.h"
#include "OEntity.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
void pickWalls() {
  AcDbObjectIdArray ids;
  resbuf* filter = acutBuildList(RTDXF0, L"LINE", 8, L"墙*", 0);
  bool ok = AcUiUtils::UserSelectEntities(L"\n选择墙线:", ids, filter);
  acutRelRb(filter);
  if (!ok) {
    acutPrintf(L"\n未选择");
    return;
  }
  for (const AcDbObjectId& id : ids) {
    OEntity e(id, AcDb::kForWrite);
    if (e.Entity()) e.Entity()->setColorIndex(1);
  }
  acutPrintf(L"\n墙线 %d 条", ids.length());
}

void pickMode() {
  CMoxSSGet s;
  int r = s.UserSelect(L"\n选择构件或 [匹配(M)/过滤(F)]:", nullptr, L"Match Filter", nullptr);
  if (r == RTKWORD) {
    ACHAR kw[64] = L"";
    acedGetInput(kw);
    acutPrintf(L"\n关键字 %s，已选 %ld 个", kw, s.Length());
  } else {
    acutPrintf(L"\n结果 %d，已选 %ld 个", r, s.Length());
  }
}
}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acedRegCmds()->addCommand(L"OV", L"KTN_PICKWALLS", L"KTN_PICKWALLS", ACRX_CMD::kMODAL, pickWalls);
    acedRegCmds()->addCommand(L"OV", L"KTN_PICKMODE", L"KTN_PICKMODE", ACRX_CMD::kMODAL, pickMode);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"OV");
  }
  return AcRx::kRetOK;
}
