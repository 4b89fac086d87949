/*
 * Draws take-off markers and labels as grouped entities, and steps through the drawing's numbered
 * groups. PlaceMarker and LabelEntities append through the current component's manager, and a
 * failure part way erases what that marker or label already made. Rescan feeds every group number
 * found in model space to the shared group counter in TakeoffState, once per needed rescan.
 * Navigate indexes model-space entities by group number and moves from the navigation position
 * kept in TakeoffState.
 */
#include "TakeoffGroups.h"

#include <cmath>
#include <map>

#include "AcDbUtils.h"
#include "CompEntManager.h"
#include "DrawUtils.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "TakeoffState.h"
#include "TakeoffAppender.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"

namespace TakeoffGroups {
namespace {

void AddOnce(AcDbObjectIdArray& ids, AcDbObjectId id) {
  if (!ids.contains(id)) ids.append(id);
}

// The entities made so far go again: a marker that cannot be finished leaves nothing behind.
void EraseMade(const AcDbObjectIdArray& made) {
  for (const AcDbObjectId& id : made) AcDbUtils::Erase(id);
}

// Draws a circle at the point and a label at the upper-right corner of the circle's extents, then
// groups them. The label height is the corner's rise above the centre, which is the radius unless
// LabelHeight falls back. Only on full success are the made ids added to ids, each once.
Acad::ErrorStatus PlaceMarker(const AcGePoint3d& point, double radius, const CString& text, KTN::CompType eType,
                              AcDbObjectIdArray& ids) {
  AcDbObjectIdArray made;
  auto* circle = new AcDbCircle(point, AcGeVector3d::kZAxis, radius);
  AcDbObjectId circleId;
  Acad::ErrorStatus es = TakeoffResult::Append(eType, circle, circleId);
  if (es != Acad::eOk) {
    delete circle;
    return es;
  }
  made.append(circleId);
  AcDbExtents ext;
  // Extents are read while the circle is still open; it is closed before the status is checked, so
  // a failure leaves no open object.
  es = circle->getGeomExtents(ext);
  circle->close();
  if (es != Acad::eOk) {
    EraseMade(made);
    return es;
  }
  const AcGePoint3d corner = ext.maxPoint();
  AcDbText* label = DrawUtils::CreateText(text, corner, LabelHeight(corner.y - point.y), DrawUtils::kTopLeft, 0.0,
                                          nullptr, AcDbObjectId());
  if (!label) {
    EraseMade(made);
    return Acad::eInvalidInput;
  }
  AcDbObjectId labelId;
  es = TakeoffResult::Append(eType, label, labelId);
  if (es != Acad::eOk) {
    delete label;
    EraseMade(made);
    return es;
  }
  label->close();
  made.append(labelId);
  AcDbObjectId groupId;
  es = AcDbUtils::CreateGroup(made, L"", groupId);
  if (es != Acad::eOk) {
    EraseMade(made);
    return es;
  }
  for (const AcDbObjectId& id : made) AddOnce(ids, id);
  return Acad::eOk;
}

}  // namespace

// Runs only when TakeoffState asks for a rescan, and resets the navigation position. For each
// group number n found, n + 1 (capped at INT_MAX) goes to RaiseGroupCounter. On a visit failure
// the flag stays set, so the next call scans again.
Acad::ErrorStatus Rescan() {
  if (!TakeoffState::IsRescanNeeded()) return Acad::eOk;
  TakeoffState::SetNavigationPosition(TakeoffState::kNoGroup);
  // One open per entity: the drawing may hold hundreds of thousands.
  Acad::ErrorStatus es = AcDbUtils::VisitEntitiesInModelSpace([](const AcDbEntity* e) {
    Adesk::Int32 group = 0;
    if (CCompEntManager::GetGroupNumber(e, group))
      TakeoffState::RaiseGroupCounter(group < INT_MAX ? group + 1 : INT_MAX);
  });
  if (es != Acad::eOk) return es;
  TakeoffState::SetRescanNeeded(false);
  return Acad::eOk;
}

Acad::ErrorStatus Navigate(Direction direction, AcDbObjectIdArray& ids, CString& message) {
  AcDbObjectIdArray all;
  Acad::ErrorStatus es = AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all);
  if (es != Acad::eOk) return es;
  std::map<Adesk::Int32, AcDbObjectIdArray> index;
  for (const AcDbObjectId& id : all) {
    Adesk::Int32 group = 0;
    if (CCompEntManager::GetGroupNumber(id, group)) index[group].append(id);
  }
  if (index.empty()) {
    message = L"请先布置或者识别构件,再执行该功能.";
    return Acad::eOk;
  }
  // With no current position the target is 0. For groups {3, 5, 9} at position 5, next targets 6
  // and lower_bound picks 9, while previous targets 4 and picks 3.
  const int position = TakeoffState::GetNavigationPosition();
  // 64 bits: the step past the largest or smallest group number must not wrap round.
  long long target = 0;
  if (position != TakeoffState::kNoGroup) target = direction == kPrevious ? position - 1LL : position + 1LL;
  auto chosen = index.begin();
  const long long first = index.begin()->first, last = index.rbegin()->first;
  // A target outside (first, last] leaves the first group chosen: next from 9 targets 10 and
  // returns to 3, and previous from 3 stays on 3. Inside the range, upper_bound is never begin, so
  // std::prev is valid.
  if (target > first && target <= last) {
    if (direction == kPrevious) {
      // The largest group not above the target.
      chosen = std::prev(index.upper_bound(static_cast<Adesk::Int32>(target)));
    } else {
      chosen = index.lower_bound(static_cast<Adesk::Int32>(target));
    }
  }
  // The whole group is returned, and its number becomes the position the next call steps from.
  ids.append(chosen->second);
  TakeoffState::SetNavigationPosition(chosen->first);
  CString description;
  Adesk::Int32 group = 0;
  // The message describes the group through its first member.
  es = CCompEntManager::GetDescription(chosen->second.first(), description, group);
  if (es != Acad::eOk) return es;
  // A lone group is both first and last and is reported as the first.
  if (chosen == index.begin())
    message = L"第一组\n" + description;
  else if (chosen->first == last)
    message = L"最后一组\n" + description;
  else
    message = description;
  return Acad::eOk;
}

Acad::ErrorStatus PlacePointMarker(const AcGePoint3d& point, AcDbObjectIdArray& ids) {
  return PlaceMarker(point, 100.0, TakeoffPanel::Get()->GetCompName(), KTN::CompTypePoint, ids);
}

Acad::ErrorStatus PlaceVerticalLineMarker(const AcGePoint3d& point, double elevation, AcDbObjectIdArray& ids) {
  CString text;
  text.Format(L"H=%g", elevation);
  return PlaceMarker(point, 50.0, text, KTN::CompTypeLine, ids);
}

Acad::ErrorStatus LabelEntities(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& ids) {
  return LabelEntities(TakeoffDuplicates::ReadPlaces(entityIds), ids);
}

Acad::ErrorStatus LabelEntities(const std::vector<TakeoffDuplicates::Place>& places, AcDbObjectIdArray& ids) {
  // Labels each place with the component name at the upper-right corner of its extents, at half
  // the extents' height (y from 0 to 40 gives 20), and groups each label with its entity. A place
  // whose label cannot be made, appended or grouped is skipped, its label erased, so only grouped
  // labels are returned.
  const CString name = TakeoffPanel::Get()->GetCompName();
  // Looked up once for all the labels: the text style and the component layer.
  const AcDbObjectId styleId = DrawUtils::GetCurTextStyleId();
  CTakeoffAppender appender(KTN::CompTypePoint);
  // The label and its entity, one array for every group.
  AcDbObjectIdArray pair;
  for (const TakeoffDuplicates::Place& place : places) {
    const AcDbExtents& ext = place.extents;
    const AcGePoint3d corner = ext.maxPoint();
    const double middleY = (ext.minPoint().y + corner.y) / 2;
    AcDbText* label = DrawUtils::CreateText(name, corner, LabelHeight(corner.y - middleY), DrawUtils::kTopLeft, 0.0,
                                            nullptr, styleId);
    if (!label) continue;
    AcDbObjectId labelId;
    if (appender.Append(label, labelId) != Acad::eOk) {
      delete label;
      continue;
    }
    label->close();
    // The pair array is emptied and refilled for each place rather than allocated again.
    pair.setLogicalLength(0);
    pair.append(labelId);
    pair.append(place.id);
    AcDbObjectId groupId;
    if (AcDbUtils::CreateGroup(pair, L"", groupId) != Acad::eOk) {
      AcDbUtils::Erase(labelId);
      continue;
    }
    ids.append(labelId);
  }
  return Acad::eOk;
}

// A flat extents (height at or below 1e-9) falls back to scale × text height / 1000: scale 100 and
// text height 3.5 give 0.35.
double LabelHeight(double height) {
  if (height > 1e-9) return height;
  return DrawUtils::GetDrawingScale() * DrawUtils::GetTextHeight() / 1000.0;
}

}  // namespace TakeoffGroups
