// Take-off by picked points: point markers counted per run (KTN_LG), paths measured as line
// components (KTN_LC), vertical lines of the elevation panel's elevation (KTN_LS), polygons and
// rectangles measured as area components (KTN_LM, KTN_LR).
//
// Every command draws what it measured on the component's layer, records the result on it and
// hands the result to the panel. What a command drew but could not record does not stay in the
// drawing.
#include <ui/Wnd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "CurveFunction.h"
#include "DefineElevDlg.h"
#include "ElevationPanel.h"
#include "PickupQuantityDlg.h"
#include "SelectionTakeoffSupport.h"
#include "SurveyRectMonitor.h"
#include "TakeoffCommands.h"
#include "TakeoffGroups.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbPolyline.h"
#include "cad/AcEd.h"
#include "cad/AcEdInputPointManager.h"
#include "cad/AcGeMatrix3d.h"
#include "cad/AcDbUcs.h"

namespace TakeoffCommands {
namespace {

// Two picked points closer than this are one point.
const double kMinPointDistance = 0.01;
const double kSquareMillimetresPerSquareMetre = 1000000.0;

const wchar_t kTooClose[] = L"\n两点的距离太近.";
const wchar_t kOpenFailed[] = L"\n打开图元出错.";

using SelectionTakeoff::CommandFrame;

// A pick where this run already placed a marker (closer than the take-off's point distance) is
// counted only when the user says so; true to count it.
bool ConfirmRepeatedPick(const std::vector<AcGePoint3d>& placed, const AcGePoint3d& at) {
  const bool repeated = std::any_of(placed.begin(), placed.end(),
                                    [&](const AcGePoint3d& q) { return q.distanceTo(at) < kMinPointDistance; });
  if (!repeated) return true;
  acedInitGet(0, L"Y N");
  ACHAR answer[133] = L"";
  const int r = acedGetKword(L"\n该位置已布置过点构件,是否再计一个? [是(Y)/否(N)] <否>:", answer);
  if (r == RTNORM && CString(answer).CompareNoCase(L"Y") == 0) return true;
  acutPrintf(L"\n重复的点未计数.");
  return false;
}

// The elevation panel, shown while the vertical-line command runs.
class ElevationPanelShown {
 public:
  ElevationPanelShown() {
    // Beside the assistant panel the elevation panel is a window of its own, made on first use.
    if (CPickupQuantityDlg::HasPanel()) CDefineElevDlg::GetPanel();
    ElevationPanel::Get()->Show(true);
  }
  ~ElevationPanelShown() { ElevationPanel::Get()->Show(false); }
  ElevationPanelShown(const ElevationPanelShown&) = delete;
  ElevationPanelShown& operator=(const ElevationPanelShown&) = delete;
};

// A monitor registered with the current document's input-point manager for as long as it lives.
class MonitorRegistration {
 public:
  explicit MonitorRegistration(AcEdInputPointMonitor* monitor) : m_monitor(monitor) {
    if (AcApDocument* doc = acDocManager->curDocument()) {
      if (doc->inputPointManager()->addPointMonitor(monitor) == Acad::eOk) m_doc = doc;
    }
  }
  ~MonitorRegistration() {
    if (m_doc) m_doc->inputPointManager()->removePointMonitor(m_monitor);
  }
  MonitorRegistration(const MonitorRegistration&) = delete;
  MonitorRegistration& operator=(const MonitorRegistration&) = delete;

 private:
  AcEdInputPointMonitor* m_monitor;
  AcApDocument* m_doc = nullptr;
};

AcGePoint3d ToWorld(const ads_point p) { return AcGeUtils::UcsToWcs(AcGePoint3d(p[0], p[1], p[2])); }

bool TooClose(const ads_point a, const ads_point b) {
  return AcGePoint3d(a[0], a[1], a[2]).distanceTo(AcGePoint3d(b[0], b[1], b[2])) < kMinPointDistance;
}

// The plane the picked points are taken in: the user's XY plane.
AcGeVector3d PickPlaneNormal() {
  AcGeMatrix3d ucsToWorld;
  if (!acdbUcsMatrix(ucsToWorld)) return AcGeVector3d::kZAxis;
  AcGeVector3d normal = ucsToWorld * AcGeVector3d::kZAxis;
  return normal.length() > 0 ? normal.normal() : AcGeVector3d::kZAxis;
}

// A world point in the polyline's own coordinates.
AcGePoint3d ToPolyline(const AcDbPolyline* pline, const AcGePoint3d& world) {
  return AcGeMatrix3d::worldToPlane(pline->normal()) * world;
}

// A new two-vertex polyline in the plane of the user's coordinate system through the first point.
AcDbPolyline* CreatePath(const AcGePoint3d& first, const AcGePoint3d& second) {
  auto* pline = new AcDbPolyline(2);
  pline->setNormal(PickPlaneNormal());
  const AcGePoint3d a = ToPolyline(pline, first), b = ToPolyline(pline, second);
  pline->addVertexAt(0, AcGePoint2d(a.x, a.y));
  pline->addVertexAt(1, AcGePoint2d(b.x, b.y));
  pline->setElevation(a.z);
  return pline;
}

const wchar_t* AppendFailedMessage(KTN::CompType eType) {
  return eType == KTN::CompTypeLine ? L"\n添加线构件失败." : L"\n添加面构件失败.";
}

// Records a measured entity and hands the quantity to the panel; an entity whose record cannot
// be written is erased.
void RecordOrErase(KTN::CompType eType, double dQuantity, const AcDbObjectIdArray& ids) {
  if (TakeoffResult::Record(eType, dQuantity, ids)) {
    TakeoffPanel::Get()->AddTerm(eType, dQuantity);
  } else {
    AcDbUtils::Erase(ids);
  }
}

void RecordOrErase(KTN::CompType eType, double dQuantity, AcDbObjectId id) {
  AcDbObjectIdArray ids;
  ids.append(id);
  RecordOrErase(eType, dQuantity, ids);
}

// The length of a path, or the area of a polygon in square metres; false, with the message,
// when the polyline cannot be opened or measured.
bool Measure(AcDbObjectId id, bool bArea, double& dQuantity) {
  AcDbObjectPointer<AcDbPolyline> pline(id, AcDb::kForRead);
  if (pline.openStatus() != Acad::eOk) {
    acutPrintf(kOpenFailed);
    return false;
  }
  if (!bArea) {
    if (CurveUtils::GetDistAtEndPoint(pline.object(), dQuantity) != Acad::eOk) {
      acutPrintf(L"\n获取长度出错.");
      return false;
    }
    return true;
  }
  double area = 0;
  if (pline->getArea(area) != Acad::eOk) {
    acutPrintf(L"\n获取面积出错.");
    return false;
  }
  // The polygon's area whichever way round it was picked.
  dQuantity = std::fabs(area) / kSquareMillimetresPerSquareMetre;
  return true;
}

enum class PathEnd { kNext, kEndCommand };

// One path (or polygon) from its first point: the polyline grows with each point and is measured
// when the user ends it.
PathEnd MeasureOnePath(KTN::CompType eType, const ads_point start) {
  const bool bArea = eType == KTN::CompTypeArea;
  ads_point last = {start[0], start[1], start[2]};
  AcDbObjectId plineId;
  while (true) {
    ads_point p;
    const int rc = acedGetPoint(last, L"\n指定下一点:", p);
    if (rc == RTNORM) {
      if (TooClose(last, p)) {
        acutPrintf(kTooClose);
        continue;
      }
      if (plineId.isNull()) {
        AcDbPolyline* pline = CreatePath(ToWorld(last), ToWorld(p));
        if (TakeoffResult::Append(eType, pline, plineId) != Acad::eOk) {
          delete pline;
          acutPrintf(AppendFailedMessage(eType));
          return PathEnd::kNext;
        }
        pline->close();
      } else {
        AcDbObjectPointer<AcDbPolyline> pline(plineId, AcDb::kForWrite);
        if (pline.openStatus() != Acad::eOk) {
          acutPrintf(kOpenFailed);
          return PathEnd::kEndCommand;
        }
        const AcGePoint3d v = ToPolyline(pline.object(), ToWorld(p));
        pline->addVertexAt(pline->numVerts(), AcGePoint2d(v.x, v.y));
      }
      last[0] = p[0];
      last[1] = p[1];
      last[2] = p[2];
      continue;
    }
    if (rc != RTNONE && rc != RTCAN) {
      // The command ends; the path it leaves unfinished is not kept unrecorded.
      if (!plineId.isNull()) AcDbUtils::Erase(plineId);
      return PathEnd::kEndCommand;
    }
    if (plineId.isNull()) return PathEnd::kNext;
    double quantity = 0;
    if (!Measure(plineId, bArea, quantity)) {
      AcDbUtils::Erase(plineId);
      return PathEnd::kEndCommand;
    }
    if (quantity != 0) {
      RecordOrErase(eType, quantity, plineId);
    } else {
      acutPrintf(L"\n面积为0,不计入.");
      AcDbUtils::Erase(plineId);
    }
    return PathEnd::kNext;
  }
}

void MeasurePaths(KTN::CompType eType, const wchar_t* firstPrompt) {
  CommandFrame frame(eType, eType == KTN::CompTypeArea);
  if (!frame.NameUsable()) return;
  while (!acedUsrBrk()) {
    ads_point start;
    if (acedGetPoint(nullptr, firstPrompt, start) != RTNORM) return;
    if (MeasureOnePath(eType, start) == PathEnd::kEndCommand) return;
  }
}

}  // namespace

void LengthByPoints() { MeasurePaths(KTN::CompTypeLine, L"\n指定一个点 <退出>:"); }

void AreaByPolygon() { MeasurePaths(KTN::CompTypeArea, L"\n指定起点 <退出>:"); }

void AreaByRectangle() {
  CommandFrame frame(KTN::CompTypeArea, true);
  if (!frame.NameUsable()) return;
  while (!acedUsrBrk()) {
    ads_point first;
    if (acedGetPoint(nullptr, L"\n指定第一个角点:", first) != RTNORM) return;
    ads_point second;
    int rc = RTNORM;
    {
      CSurveyRectMonitor monitor(ToWorld(first));
      MonitorRegistration registration(&monitor);
      rc = acedGetCorner(first, L"\n指定另一个角点:", second);
    }
    if (rc != RTNORM) return;
    if (TooClose(first, second)) {
      acutPrintf(kTooClose);
      continue;
    }
    // The sides run along the user's axes: a rectangle without width or height has no area.
    if (std::fabs(first[0] - second[0]) < kMinPointDistance || std::fabs(first[1] - second[1]) < kMinPointDistance) {
      acutPrintf(L"\n矩形的宽度或高度为0.");
      continue;
    }
    std::unique_ptr<AcDbPolyline> pline(CSurveyRectMonitor::CreateRectangle(ToWorld(first), ToWorld(second)));
    double area = 0;
    if (!pline || pline->getArea(area) != Acad::eOk) {
      acutPrintf(L"\n获取面积出错.");
      return;
    }
    AcDbObjectId id;
    if (TakeoffResult::Append(KTN::CompTypeArea, pline.get(), id) != Acad::eOk) {
      acutPrintf(AppendFailedMessage(KTN::CompTypeArea));
      continue;
    }
    pline.release()->close();
    const double quantity = std::fabs(area) / kSquareMillimetresPerSquareMetre;
    if (quantity != 0) {
      RecordOrErase(KTN::CompTypeArea, quantity, id);
    } else {
      AcDbUtils::Erase(id);
    }
  }
}

void CountByPoints() {
  CommandFrame frame(KTN::CompTypePoint, true);
  if (!frame.NameUsable()) return;
  AcDbObjectIdArray ids;
  std::vector<AcGePoint3d> placed;
  int count = 0;
  while (!acedUsrBrk()) {
    ads_point p;
    if (acedGetPoint(nullptr, L"\n指定布置点 <退出>:", p) != RTNORM) break;
    const AcGePoint3d at = ToWorld(p);
    if (!ConfirmRepeatedPick(placed, at)) continue;
    placed.push_back(at);
    if (TakeoffGroups::PlacePointMarker(at, ids) != Acad::eOk) {
      AfxMessageBox(L"添加点构件失败！");
      break;
    }
    ++count;
  }
  if (count > 0) RecordOrErase(KTN::CompTypePoint, count, ids);
}

void VerticalLinesByPoints() {
  ElevationPanelShown elevationPanel;
  CommandFrame frame(KTN::CompTypeLine, false);
  if (!frame.NameUsable()) return;
  while (!acedUsrBrk()) {
    ads_point p;
    if (acedGetPoint(nullptr, L"\n指定竖线布置点 <退出>:", p) != RTNORM) return;
    const double elevation = ElevationPanel::Get()->GetElevation();
    if (elevation == 0) {
      acutPrintf(L"\n标高为0,不能生成竖线.");
      continue;
    }
    // Below the floor, or no finite number: no vertical line has that length.
    if (!(elevation > 0) || !std::isfinite(elevation)) {
      acutPrintf(L"\n标高必须大于0,不能生成竖线.");
      continue;
    }
    AcDbObjectIdArray ids;
    if (TakeoffGroups::PlaceVerticalLineMarker(ToWorld(p), elevation, ids) != Acad::eOk) {
      AfxMessageBox(L"添加竖线失败！");
      continue;
    }
    RecordOrErase(KTN::CompTypeLine, elevation, ids);
  }
}

}  // namespace TakeoffCommands
