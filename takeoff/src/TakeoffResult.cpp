#include "TakeoffResult.h"

#include <vector>

#include "CompEntManager.h"
#include "TakeoffGroups.h"
#include "TakeoffPanel.h"
#include "TakeoffState.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/AcResbuf.h"

namespace TakeoffResult {
namespace {

int g_writeFailures = 0;

// Puts back the take-off data the entities held before the result (null: none); from the last
// to the first, so an entity given twice ends with what it held first.
void PutBack(const AcDbObjectIdArray& ids, const std::vector<resbuf*>& before) {
  for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i) {
    AcDbObjectPointer<AcDbEntity> pEnt(ids[i], AcDb::kForWrite);
    if (pEnt.openStatus() != Acad::eOk) continue;
    if (before[i]) {
      pEnt->setXData(before[i]);
    } else if (CCompEntManager::HasRecord(pEnt.object())) {
      // An application name without items removes the application's data.
      resbuf* none = cadRbText(1001, CCompEntManager::AppName());
      pEnt->setXData(none);
      acutRelRb(none);
    }
  }
}

void Release(std::vector<resbuf*>& chains) {
  for (resbuf* chain : chains) acutRelRb(chain);
  chains.clear();
}

}  // namespace

bool Record(KTN::CompType eType, double dQuantity, const AcDbObjectIdArray& ids) {
  TakeoffGroups::Rescan();
  ITakeoffPanel* panel = TakeoffPanel::Get();
  if (panel->GetOperator().CompareNoCase(L"-") == 0) dQuantity = -dQuantity;
  CCompEntManager manager(eType, panel->GetCompName());
  int multiplier = panel->GetMultiplier();
  if (multiplier < 1) multiplier = 1;
  // Each entity opened once: its data read for the way back, then written.
  std::vector<resbuf*> saved;
  const int failures = manager.WriteXData(dQuantity, multiplier, ids, &saved);
  if (failures > 0) {
    PutBack(ids, saved);
    Release(saved);
    g_writeFailures += failures;
    acutPrintf(L"\n%d个实体的工程量记录写入失败,本次结果未计入.", failures);
    return false;
  }
  Release(saved);
  TakeoffState::AdvanceGroupCounter();
  return true;
}

bool Record(KTN::CompType eType, double dQuantity, AcDbObjectId id) {
  AcDbObjectIdArray ids;
  ids.append(id);
  return Record(eType, dQuantity, ids);
}

int GetWriteFailureCount() { return g_writeFailures; }
void ResetWriteFailureCount() { g_writeFailures = 0; }

CString GetCompLayer(KTN::CompType eType) {
  return CCompEntManager(eType, TakeoffPanel::Get()->GetCompName()).GetCompLayer();
}

Acad::ErrorStatus Append(KTN::CompType eType, AcDbEntity* pEnt, AcDbObjectId& id) {
  return CCompEntManager(eType, TakeoffPanel::Get()->GetCompName()).Append(pEnt, id);
}

}  // namespace TakeoffResult
