// Take-off by plain selection: blocks counted (KTN_XG), curves totalled (KTN_XC), areas round
// inner points (KTN_XM), and hatches or closed objects measured (KTN_SM). Each runs until the
// user ends it.
#include "TakeoffCommands.h"

#include <cmath>

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "AutoFreeSelEnt.h"
#include "AutoResbuf.h"
#include "MoxSSGet.h"
#include "SelectionTakeoffSupport.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "TakeoffSelection.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

using namespace SelectionTakeoff;

namespace {

const wchar_t kCurveTypes[] = L"ARC,LINE,LWPOLYLINE,POLYLINE";

// The area of an area entity: a hatch's or a region's, else a closed curve's.
Acad::ErrorStatus AreaOf(const AcDbEntity* ent, double& area) {
  if (auto* hatch = AcDbHatch::cast(ent)) return hatch->getArea(area);
  if (auto* region = AcDbRegion::cast(ent)) return region->getArea(area);
  if (auto* curve = AcDbCurve::cast(ent)) return curve->getArea(area);
  return Acad::eNotApplicable;
}

void Highlight(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
  if (ent.openStatus() == Acad::eOk) ent->highlight();
}

// The loops BOUNDARY made round an inner point: its islands first, the loop round the point last.
// False when none was made (the drawing is then back at the undo mark).
bool BuildBoundary(const AcGePoint3d& point, AcDbObjectIdArray& made) {
  double lowerLeft[3] = {0, 0, 0}, upperRight[3] = {0, 0, 0};
  AcUiUtils::GetScreenLBRT(lowerLeft, upperRight);
  AutoResbuf filter(cadRbText(0, L"Line,MLine,XLine,*Polyline,Arc,Circle"));
  CMoxSSGet set;
  if (set.CrossingSelect(AcGePoint3d(lowerLeft[0], lowerLeft[1], lowerLeft[2]),
                         AcGePoint3d(upperRight[0], upperRight[1], upperRight[2]), filter) != RTNORM ||
      set.Length() == 0)
    return false;
  AcUiUtils::UndoM();
  const AcDbObjectId last = LastEntity();
  ads_name ss = {0, 0};
  set.AsAdsName(ss);
  ads_point pick = {point.x, point.y, point.z};
  acedCommand(RTSTR, L".boundary", RTSTR, L"A", RTSTR, L"B", RTSTR, L"N", RTPICKS, ss, RTSTR, L"", RTSTR, L"X",
              RT3DPOINT, pick, RTSTR, L"", RTNONE);
  made = EntitiesAfter(last);
  if (made.isEmpty()) {
    AcUiUtils::UndoB();
    return false;
  }
  Highlight(made.last());
  acedUpdateDisplay();
  return true;
}

// Moves the area entities to the area layer and records the area (m2) on them. False when an
// area cannot be taken: the command then ends.
bool RecordAreas(const AcDbObjectIdArray& ids, const CString& layer, bool islandsAfterOuter = false) {
  int leftOut = 0;
  AcDbObjectIdArray moved = MoveToLayer(ids, layer, leftOut);
  ReportLeftOut(leftOut);
  // Islands without the loop round them measure nothing.
  if (islandsAfterOuter && !moved.contains(ids.last())) return true;
  double total = 0;
  for (int i = 0; i < moved.length(); ++i) {
    AcDbObjectPointer<AcDbEntity> ent(moved[i], AcDb::kForRead);
    double area = 0;
    if (ent.openStatus() != Acad::eOk || AreaOf(ent.object(), area) != Acad::eOk) return false;
    // BOUNDARY makes the islands before the loop round the point: their area is a hole in it.
    const bool island = islandsAfterOuter && moved[i] != ids.last();
    total += island ? -std::abs(area) : std::abs(area);
  }
  const double quantity = total / 1000000.0;
  if (quantity != 0 && RecordResult(KTN::CompTypeArea, quantity, moved))
    TakeoffPanel::Get()->AddTerm(KTN::CompTypeArea, quantity);
  return true;
}

}  // namespace

namespace TakeoffCommands {

void CountSelectedBlocks() {
  CommandFrame frame(KTN::CompTypePoint, true);
  if (!frame.NameUsable()) return;
  AutoResbuf filter(BuildFilter(L"INSERT"));
  CString layer;
  while (!acedUsrBrk()) {
    AcDbObjectIdArray refs;
    if (!TakeoffSelection::Entities(L"\n选择对象:", refs, filter)) break;
    if (layer.IsEmpty() && (layer = CheckedCompLayer(KTN::CompTypePoint)).IsEmpty()) break;
    int leftOut = 0;
    AcDbObjectIdArray counted = MoveToLayer(refs, layer, leftOut);
    ReportLeftOut(leftOut);
    if (!counted.isEmpty()) RecordCount(counted);
  }
}

void LengthOfSelection() {
  CommandFrame frame(KTN::CompTypeLine, false);
  if (!frame.NameUsable()) return;
  AutoResbuf filter(BuildFilter(kCurveTypes));
  bool layerChecked = false;
  while (!acedUsrBrk()) {
    AcDbObjectIdArray curves;
    if (!TakeoffSelection::Entities(L"\n选择对象:", curves, filter)) break;
    if (!layerChecked && CheckedCompLayer(KTN::CompTypeLine).IsEmpty()) break;
    layerChecked = true;
    AcDbObjectIdArray taken;
    int leftOut = 0;
    const double total = TakeCurves(curves, taken, leftOut);
    ReportLeftOut(leftOut);
    if (total != 0 && RecordResult(KTN::CompTypeLine, total, taken))
      TakeoffPanel::Get()->AddTerm(KTN::CompTypeLine, total);
  }
}

void AreaByInnerPoints() {
  CommandFrame frame(KTN::CompTypeArea, true);
  if (!frame.NameUsable()) return;
  CString layer;
  while (!acedUsrBrk()) {
    ads_point p;
    if (acedGetPoint(nullptr, L"\n拾取内部点 <退出>:", p) != RTNORM) break;
    AcDbObjectIdArray made;
    if (!BuildBoundary(AcGePoint3d(p[0], p[1], p[2]), made)) {
      acutPrintf(L"\n选择图元信息太复杂或包含椭圆、样条曲线,不能创建边界线!请重新拾取.");
      continue;
    }
    if (layer.IsEmpty() && (layer = CheckedCompLayer(KTN::CompTypeArea)).IsEmpty()) {
      // Nothing of the pick stays behind.
      AcDbUtils::Erase(made);
      break;
    }
    if (!RecordAreas(made, layer, true)) break;
  }
}

void AreaOfSelection() {
  CommandFrame frame(KTN::CompTypeArea, true);
  if (!frame.NameUsable()) return;
  CString layer;
  while (!acedUsrBrk()) {
    AcDbObjectIdArray selected;
    if (!TakeoffSelection::Entities(L"\n选择图案填充或组成封闭区域的对象:", selected)) break;
    AcDbObjectIdArray areas;
    for (const AcDbObjectId& id : selected) {
      AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
      if (ent.openStatus() == Acad::eOk && (AcDbHatch::cast(ent.object()) || AcDbRegion::cast(ent.object()))) {
        areas.append(id);
        break;
      }
    }
    AcDbObjectIdArray made;
    if (areas.isEmpty()) {
      // The user's objects stay: the regions are made beside them.
      const AcDbObjectId last = LastEntity();
      int delobj = 1;
      AcUiUtils::GetCADVar(L"DELOBJ", delobj);
      AcUiUtils::SetCADVar(L"DELOBJ", 0);
      AutoFreeSelEnt set(selected);
      acedCommand(RTSTR, L".region", RTPICKS, (const Adesk::LongPtr*)set, RTSTR, L"", RTNONE);
      AcUiUtils::SetCADVar(L"DELOBJ", delobj);
      made = EntitiesAfter(last);
      if (made.isEmpty()) {
        acutPrintf(L"\n选择图元信息太复杂或包含椭圆、样条曲线,不能创建面域!请重新选择.");
        continue;
      }
      for (const AcDbObjectId& id : made) Highlight(id);
      areas = made;
    }
    if (layer.IsEmpty() && (layer = CheckedCompLayer(KTN::CompTypeArea)).IsEmpty()) {
      AcDbUtils::Erase(made);
      break;
    }
    if (!RecordAreas(areas, layer)) break;
  }
}

}  // namespace TakeoffCommands
