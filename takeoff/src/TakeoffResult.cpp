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

// The take-off data an entity held before the result, to put back when the result fails.
struct Saved {
  AcDbObjectId id;
  resbuf* chain;  // null: the entity had none
};

std::vector<Saved> SaveRecords(const AcDbObjectIdArray& ids) {
  std::vector<Saved> saved;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForRead);
    saved.push_back({id, pEnt.openStatus() == Acad::eOk ? pEnt->xData(CCompEntManager::AppName()) : nullptr});
  }
  return saved;
}

void PutBack(const std::vector<Saved>& saved) {
  for (const Saved& s : saved) {
    AcDbObjectPointer<AcDbEntity> pEnt(s.id, AcDb::kForWrite);
    if (pEnt.openStatus() != Acad::eOk) continue;
    if (s.chain) {
      pEnt->setXData(s.chain);
    } else if (CCompEntManager::HasRecord(pEnt.object())) {
      // An application name without items removes the application's data.
      resbuf* none = cadRbText(1001, CCompEntManager::AppName());
      pEnt->setXData(none);
      acutRelRb(none);
    }
  }
}

void Release(std::vector<Saved>& saved) {
  for (Saved& s : saved) acutRelRb(s.chain);
  saved.clear();
}

}  // namespace

bool Record(KTN::CompType eType, double dQuantity, const AcDbObjectIdArray& ids) {
  TakeoffGroups::Rescan();
  ITakeoffPanel* panel = TakeoffPanel::Get();
  if (panel->GetOperator().CompareNoCase(L"-") == 0) dQuantity = -dQuantity;
  CCompEntManager manager(eType, panel->GetCompName());
  int multiplier = panel->GetMultiplier();
  if (multiplier < 1) multiplier = 1;
  std::vector<Saved> saved = SaveRecords(ids);
  const int failures = manager.WriteXData(dQuantity, multiplier, ids);
  if (failures > 0) {
    PutBack(saved);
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
