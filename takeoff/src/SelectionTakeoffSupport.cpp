/*
 * Serves the selection take-off commands: the frame each command runs in, selection filters built
 * from entities' types and layers, moving entities to a component layer, and curves measured as
 * line components. TakeCurves splits curves by whether they carry a record: those without one are
 * copied through a single appender, those with one are moved and measured in place. Every result
 * goes through RecordResult, which reads the retake ledger before recording and settles it only
 * after the record is written. LastEntity and EntitiesAfter bracket a host command to collect what
 * it created.
 */
#include "SelectionTakeoffSupport.h"

#include <cmath>

#include <ui/Wnd.h>

#include "AcDbUtils.h"
#include "CompEntManager.h"
#include "CurveFunction.h"
#include "TakeoffAppender.h"
#include "TakeoffDuplicates.h"
#include "TakeoffGroups.h"
#include "TakeoffNames.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "TakeoffRetake.h"
#include "cad/AcDb2dPolyline.h"
#include "cad/AcDb3dPolyline.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

namespace SelectionTakeoff {
namespace {

// Adds item to the comma-joined list unless an equal item (case ignored) is already there; a comma
// preceded by a backquote does not split items. Example: list "A,B`,C" and item "b`,c": the comma
// at 1 gives "A", the comma at 4 follows '`' so the search moves on and finds none, the rest
// "B`,C" matches and nothing is added.
void AddOnce(CString& list, const CString& item) {
  int start = 0;
  while (start <= list.GetLength()) {
    int comma = list.Find(L',', start);
    // Items are compared as written; escaped layer names never hold a bare ",".
    while (comma > 0 && list[comma - 1] == L'`') comma = list.Find(L',', comma + 1);
    CString one = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
    // On an empty list the loop reads one empty item; this guard keeps it from matching, so the
    // first item is always added.
    if (!list.IsEmpty() && one.CompareNoCase(item) == 0) return;
    if (comma < 0) break;
    start = comma + 1;
  }
  if (!list.IsEmpty()) list += L",";
  list += item;
}

// A line as a polyline in the plane of its normal; a line that leaves that plane as a polyline
// in space.
AcDbCurve* LineCopy(const AcDbLine* line) {
  const AcGeVector3d normal = line->normal();
  const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(normal);
  AcGePoint3d a = line->startPoint(), b = line->endPoint();
  a.transformBy(toPlane);
  b.transformBy(toPlane);
  // The ends are compared in the plane's z with a tolerance that grows with the elevation: at z =
  // 1000 it is about 1e-6.
  if (std::fabs(a.z - b.z) > 1e-9 * (1 + std::fabs(a.z))) {
    AcGePoint3dArray pts;
    pts.append(line->startPoint());
    pts.append(line->endPoint());
    // The 3D polyline takes the world points as they are, with no plane transform.
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, pts);
  }
  auto* pl = new AcDbPolyline(2);
  pl->addVertexAt(0, AcGePoint2d(a.x, a.y));
  pl->addVertexAt(1, AcGePoint2d(b.x, b.y));
  // The vertices, and the elevation below, are the ends in the plane's coordinates; the normal and
  // elevation put the polyline back where the line was.
  pl->setNormal(normal);
  pl->setElevation(a.z);
  return pl;
}

// Answers a new curve that is not in any database, which the caller must append or delete; null
// for other entity types and when the arc conversion fails.
AcDbCurve* CurveCopy(const AcDbEntity* ent) {
  if (auto* line = AcDbLine::cast(ent)) return LineCopy(line);
  if (auto* arc = AcDbArc::cast(ent)) {
    auto* pl = new AcDbPolyline();
    if (CurveUtils::AcDbArcToAcDbPolyline(arc, *pl) != Acad::eOk) {
      delete pl;
      return nullptr;
    }
    return pl;
  }
  if (auto* pl = AcDbPolyline::cast(ent)) return static_cast<AcDbCurve*>(pl->clone());
  if (auto* old = AcDb2dPolyline::cast(ent)) {
    // A simple 2D polyline becomes lightweight; other 2D kinds are cloned so their shape is kept.
    if (old->polyType() == AcDb::k2dSimplePoly) return old->toPolyline();
    return static_cast<AcDbCurve*>(old->clone());
  }
  if (auto* poly3d = AcDb3dPolyline::cast(ent)) return static_cast<AcDbCurve*>(poly3d->clone());
  return nullptr;
}

}  // namespace

// The component name is checked only after the panel is synced and set to the type.
CommandFrame::CommandFrame(KTN::CompType eType, bool disableUnits) {
  ITakeoffPanel* panel = TakeoffPanel::Get();
  panel->SyncFromCatalog();
  panel->ShowPanel();
  panel->SetCompType(eType);
  if (disableUnits) panel->EnableUnits(false);
  if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
  CString reason;
  m_bNameUsable = TakeoffNames::Check(panel->GetCompName(), reason);
  if (!m_bNameUsable) acutPrintf(L"\n%s", reason.GetString());
}

// Enables the units whether or not the constructor disabled them.
CommandFrame::~CommandFrame() { TakeoffPanel::Get()->EnableUnits(true); }

// The ids are kept so the destructor unhighlights the same entities; ids that cannot be opened are
// skipped both times.
SampleHighlight::SampleHighlight(const AcDbObjectIdArray& ids) : m_ids(ids) {
  for (const AcDbObjectId& id : m_ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() == Acad::eOk) ent->highlight();
  }
}

SampleHighlight::~SampleHighlight() {
  for (const AcDbObjectId& id : m_ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() == Acad::eOk) ent->unhighlight();
  }
}

// Every type other than point and line gets the area message.
CString CheckedCompLayer(KTN::CompType eType) {
  CString layer = TakeoffResult::GetCompLayer(eType);
  if (!layer.IsEmpty()) return layer;
  switch (eType) {
    case KTN::CompTypePoint:
      acutPrintf(L"创建点构件所在的图层失败!");
      break;
    case KTN::CompTypeLine:
      acutPrintf(L"创建线构件所在的图层失败!");
      break;
    default:
      acutPrintf(L"创建面构件所在的图层失败!");
      break;
  }
  return layer;
}

// Puts a backquote before each character in the set. Example: "A-1.B" becomes "A`-1`.B".
CString EscapePattern(const CString& name) {
  CString out;
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t c = name[i];
    if (wcschr(L"#@.*?~[]-`,", c)) out += L'`';
    out += c;
  }
  return out;
}

// Both lists are emptied first; entities that cannot be opened add nothing. The layer string from
// layer() is freed after it is escaped.
void DxfNamesAndLayers(const AcDbObjectIdArray& ids, CString& dxfNames, CString& layers) {
  dxfNames.Empty();
  layers.Empty();
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    AddOnce(dxfNames, ent->isA()->dxfName());
    ACHAR* layer = ent->layer();
    AddOnce(layers, EscapePattern(layer));
    acutDelString(layer);
  }
}

// The caller owns the returned chain; with no layers it holds the type item alone.
resbuf* BuildFilter(const CString& types, const CString& layers) {
  resbuf* head = cadRbText(0, types);
  if (!layers.IsEmpty()) head->rbnext = cadRbText(8, layers);
  return head;
}

// leftOut is added to, never reset. Example: 5 ids with 2 on a locked layer answer 3 and add 2.
// When the layer id is null, every entity is left out.
AcDbObjectIdArray MoveToLayer(const AcDbObjectIdArray& ids, const CString& layer, int& leftOut) {
  AcDbObjectIdArray moved;
  const AcDbObjectId layerId = AcDbUtils::GetLayerIdByLayerName(layer);
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForWrite);
    if (ent.openStatus() != Acad::eOk || layerId.isNull() || ent->setLayer(layerId) != Acad::eOk) {
      ++leftOut;
      continue;
    }
    moved.append(id);
  }
  return moved;
}

void ReportLeftOut(int leftOut) {
  if (leftOut > 0) acutPrintf(L"\n%d 个对象无法修改(可能在锁定的图层上),未计入工程量.", leftOut);
}

namespace {

// The length is measured on the original, whose scope closes it before the copy is appended. A
// failed copy is deleted; once appended it is closed instead. length is set only on success.
bool CopyAndMeasure(CTakeoffAppender& appender, AcDbObjectId curveId, double& length, AcDbObjectId& copyId) {
  AcDbCurve* copy = nullptr;
  double measured = 0;
  {
    AcDbObjectPointer<AcDbCurve> curve(curveId, AcDb::kForRead);
    if (curve.openStatus() != Acad::eOk) return false;
    copy = CurveCopy(curve.object());
    if (!copy) return false;
    if (CurveUtils::GetDistAtEndPoint(curve.object(), measured) != Acad::eOk) {
      delete copy;
      return false;
    }
  }
  if (appender.Append(copy, copyId) != Acad::eOk) {
    delete copy;
    return false;
  }
  copy->close();
  length = measured;
  return true;
}

}  // namespace

// A single curve gets its own appender.
bool CopyAndMeasure(AcDbObjectId curveId, double& length, AcDbObjectId& copyId) {
  CTakeoffAppender appender(KTN::CompTypeLine);
  return CopyAndMeasure(appender, curveId, length, copyId);
}

// Curves that fail are skipped: they add neither length nor an id.
double CopyAndMeasure(const AcDbObjectIdArray& curveIds, AcDbObjectIdArray& copyIds) {
  double total = 0;
  // The component layer looked up once for all the copies.
  CTakeoffAppender appender(KTN::CompTypeLine);
  for (const AcDbObjectId& id : curveIds) {
    double length = 0;
    AcDbObjectId copyId;
    if (!CopyAndMeasure(appender, id, length, copyId)) continue;
    total += length;
    copyIds.append(copyId);
  }
  return total;
}

// A null id when the drawing has no entity.
AcDbObjectId LastEntity() {
  ads_name last = {0, 0};
  AcDbObjectId id;
  if (acdbEntLast(last) == RTNORM) acdbGetObjectId(id, last);
  return id;
}

// Walks acdbEntNext from the given entity; null starts from the drawing's first entity.
AcDbObjectIdArray EntitiesAfter(AcDbObjectId last) {
  AcDbObjectIdArray ids;
  ads_name at = {0, 0}, next = {0, 0};
  bool more = false;
  if (last.isNull()) {
    more = acdbEntNext(nullptr, next) == RTNORM;
  } else {
    acdbGetAdsName(at, last);
    more = acdbEntNext(at, next) == RTNORM;
  }
  while (more) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, next) == Acad::eOk) ids.append(id);
    // ads_name is an array and cannot be assigned, so both elements are copied.
    at[0] = next[0];
    at[1] = next[1];
    more = acdbEntNext(at, next) == RTNORM;
  }
  return ids;
}

// Ids that cannot be opened are dropped without being counted in leftOut.
double TakeCurves(const AcDbObjectIdArray& curveIds, AcDbObjectIdArray& resultIds, int& leftOut) {
  double total = 0;
  AcDbObjectIdArray fresh, recorded;
  for (const AcDbObjectId& id : curveIds) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    (CCompEntManager::HasRecord(ent.object()) ? recorded : fresh).append(id);
  }
  total += CopyAndMeasure(fresh, resultIds);
  if (recorded.isEmpty()) return total;
  const CString layer = TakeoffResult::GetCompLayer(KTN::CompTypeLine);
  for (const AcDbObjectId& id : MoveToLayer(recorded, layer, leftOut)) {
    AcDbObjectPointer<AcDbCurve> curve(id, AcDb::kForRead);
    double length = 0;
    // A recorded curve whose length cannot be read stays moved but is left out of the total and
    // the result.
    if (curve.openStatus() != Acad::eOk || CurveUtils::GetDistAtEndPoint(curve.object(), length) != Acad::eOk) continue;
    total += length;
    resultIds.append(id);
  }
  return total;
}

// The ledger is read before recording; when the record fails it is never settled.
bool RecordResult(KTN::CompType eType, double quantity, const AcDbObjectIdArray& ids) {
  const TakeoffRetake::Ledger ledger = TakeoffRetake::Prepare(ids);
  if (!TakeoffResult::Record(eType, quantity, ids)) return false;
  TakeoffRetake::Settle(ledger);
  return true;
}

// The count comes from counted, not from ids, which labelling may extend with labels.
void RecordCount(const AcDbObjectIdArray& counted) {
  // Each entity's extents read once, for its label and for the duplicates: recording writes
  // only records, the entities stay where they are.
  const std::vector<TakeoffDuplicates::Place> places = TakeoffDuplicates::ReadPlaces(counted);
  AcDbObjectIdArray ids = counted;
  TakeoffGroups::LabelEntities(places, ids);
  const int count = counted.length();
  // When recording fails, no duplicates are looked for and nothing goes to the panel.
  if (!RecordResult(KTN::CompTypePoint, count, ids)) return;
  AcDbObjectIdArray marks;
  int extra = 0;
  TakeoffDuplicates::Find(places, marks, extra);
  TakeoffPanel::Get()->AddTerm(KTN::CompTypePoint, count);
  if (extra > 0) acutPrintf(L"\n找到 %d 个重复,请手动调整工程量.", extra);
}

}  // namespace SelectionTakeoff
