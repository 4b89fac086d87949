/*
 * Takes back earlier results for entities measured again. Prepare reads each given entity's
 * recorded type and group and sums what it contributed to its group: 1 per counted point, curve
 * length for lines, absolute area over 1e6 otherwise. Settle subtracts each group's share from the
 * quantity recorded on every member of that group. Records that reach zero or change sign are
 * stripped; the rest are rewritten under the group's own number, and the group counter is restored
 * afterwards.
 */
#include "TakeoffRetake.h"

#include <cmath>

#include "AcDbUtils.h"
#include "CompEntManager.h"
#include "CurveFunction.h"
#include "TakeoffState.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/AcResbuf.h"

namespace TakeoffRetake {
namespace {

// The model-space members of each of the groups.
std::map<Adesk::Int32, AcDbObjectIdArray> MembersOf(const std::map<Adesk::Int32, double>& groups) {
  std::map<Adesk::Int32, AcDbObjectIdArray> members;
  AcDbObjectIdArray all;
  // If model space cannot be read, the result is empty and Settle changes nothing.
  if (AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all) != Acad::eOk) return members;
  for (const AcDbObjectId& id : all) {
    Adesk::Int32 group = 0;
    if (CCompEntManager::GetGroupNumber(id, group) && groups.count(group)) members[group].append(id);
  }
  return members;
}

bool IsText(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  return e.openStatus() == Acad::eOk && (AcDbText::cast(e.object()) || AcDbMText::cast(e.object()));
}

// Hatches, regions and other curves give their area and anything else gives 0. The sign is dropped
// and the value divided by 1e6.
double AreaOf(const AcDbEntity* e) {
  double area = 0;
  if (auto* hatch = AcDbHatch::cast(e)) {
    hatch->getArea(area);
  } else if (auto* region = AcDbRegion::cast(e)) {
    region->getArea(area);
  } else if (auto* curve = AcDbCurve::cast(e)) {
    curve->getArea(area);
  }
  return std::fabs(area) / 1000000.0;
}

// Setting only the application name with no items removes that application's data from the entity.
void StripRecord(AcDbEntity* e) {
  resbuf* none = cadRbText(1001, CCompEntManager::AppName());
  e->setXData(none);
  acutRelRb(none);
}

}  // namespace

Ledger Prepare(const AcDbObjectIdArray& ids) {
  Ledger ledger;
  struct Old {
    AcDbObjectId id;
    int type;
    Adesk::Int32 group;
  };
  std::vector<Old> olds;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    int type = 0;
    Adesk::Int32 group = 0;
    if (e.openStatus() != Acad::eOk || !CCompEntManager::HasRecord(e.object()) ||
        !CCompEntManager::GetCompType(e.object(), type) || !CCompEntManager::GetGroupNumber(e.object(), group))
      continue;
    olds.push_back({id, type, group});
    // Adding 0 enters the group with share 0, so MembersOf looks it up even if nothing is added
    // later.
    ledger.shares[group] += 0;
  }
  ledger.count = static_cast<int>(olds.size());
  if (olds.empty()) return ledger;
  // A point group that holds more than texts counts those (its texts are labels).
  std::map<Adesk::Int32, bool> countsTexts;
  for (auto& [group, members] : MembersOf(ledger.shares)) {
    bool onlyTexts = true;
    for (const AcDbObjectId& id : members) onlyTexts = onlyTexts && IsText(id);
    countsTexts[group] = onlyTexts;
  }
  for (const Old& old : olds) {
    AcDbObjectPointer<AcDbEntity> e(old.id, AcDb::kForRead);
    if (e.openStatus() != Acad::eOk) continue;
    double share = 0;
    if (old.type == KTN::CompTypePoint) {
      // A text counts 1 only if its group holds nothing but texts; beside a block it counts 0, as
      // a label.
      share = !IsText(old.id) || countsTexts[old.group] ? 1 : 0;
    } else if (old.type == KTN::CompTypeLine) {
      auto* curve = AcDbCurve::cast(e.object());
      // Circles add no length; any other curve adds its length up to the end point.
      if (curve && !AcDbCircle::cast(curve)) CurveUtils::GetDistAtEndPoint(curve, share);
    } else {
      share = AreaOf(e.object());
    }
    ledger.shares[old.group] += share;
  }
  acutPrintf(L"\n%d 个对象已计算过工程量,已从原来的结果中扣除,以本次结果为准.", ledger.count);
  return ledger;
}

void Settle(const Ledger& ledger) {
  if (ledger.count == 0) return;
  const int counter = TakeoffState::GetGroupCounter();
  for (auto& [group, members] : MembersOf(ledger.shares)) {
    const double share = ledger.shares.at(group);
    // Groups with nothing to take back are left untouched.
    if (share == 0) continue;
    for (const AcDbObjectId& id : members) {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
      if (e.openStatus() != Acad::eOk) continue;
      int type = 0, multiplier = 1;
      double quantity = 0;
      CString name;
      if (!CCompEntManager::GetCompType(e.object(), type) || !CCompEntManager::GetCompName(e.object(), name) ||
          !CCompEntManager::GetQuantity(e.object(), quantity))
        continue;
      CCompEntManager::GetMultiplier(e.object(), multiplier);
      // The share is taken toward zero: quantity 10 with share 3 leaves 7, and -10 leaves -7.
      const double left = quantity > 0 ? quantity - share : quantity + share;
      // A result that is zero or on the other side of zero loses its record; for example, 10 minus
      // share 12 gives -2 and is stripped.
      if (std::fabs(left) < 1e-9 || left * quantity < 0) {
        StripRecord(e.object());
        continue;
      }
      // The member keeps its group: the record is written with the group's own number.
      TakeoffState::SetGroupCounter(group);
      CCompEntManager(static_cast<KTN::CompType>(type), name).WriteXData(left, multiplier, e.object());
    }
  }
  // Restores the counter saved before the loop, so new results keep numbering from where they
  // were.
  TakeoffState::SetGroupCounter(counter);
}

}  // namespace TakeoffRetake
