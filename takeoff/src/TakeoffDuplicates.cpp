#include "TakeoffDuplicates.h"

#include <algorithm>
#include <cmath>

#include "AcDbUtils.h"
#include "DrawUtils.h"
#include "LayerManager.h"
#include "NearPointIndex.h"
#include "TakeoffGroups.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"

namespace TakeoffDuplicates {
namespace {

// Appends an entity on the marks' layer; false (the entity deleted) when it cannot be.
bool AppendMark(AcDbEntity* pEnt, AcDbObjectIdArray& made) {
  if (!pEnt) return false;
  AcDbObjectId id;
  if (pEnt->setLayer(AcDbUtils::GetLayerIdByLayerName(LayerName())) != Acad::eOk ||
      AcDbUtils::Append(pEnt, id) != Acad::eOk) {
    delete pEnt;
    return false;
  }
  pEnt->close();
  made.append(id);
  return true;
}

}  // namespace

LPCTSTR LayerName() { return L"KTN_QUANTITY_ERROR"; }

bool ReadPlace(AcDbObjectId id, Place& place) {
  AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForRead);
  if (pEnt.openStatus() != Acad::eOk || pEnt->getGeomExtents(place.extents) != Acad::eOk) return false;
  place.id = id;
  if (auto* ref = AcDbBlockReference::cast(pEnt.object()))
    place.position = ref->position();
  else
    place.position = place.extents.minPoint() + (place.extents.maxPoint() - place.extents.minPoint()) / 2;
  return true;
}

std::vector<Place> ReadPlaces(const AcDbObjectIdArray& ids) {
  std::vector<Place> places;
  places.reserve(static_cast<size_t>(ids.length()));
  Place place;
  for (const AcDbObjectId& id : ids)
    if (ReadPlace(id, place)) places.push_back(place);
  return places;
}

std::vector<Cluster> MakeClusters(const AcDbObjectIdArray& ids) { return MakeClusters(ReadPlaces(ids)); }

std::vector<Cluster> MakeClusters(const std::vector<Place>& places) {
  std::vector<TakeoffDuplicates::Cluster> clusters;
  // Room for one cluster per entity at once: growing step by step copies and touches fresh
  // memory again at each step, which costs more than the clusters themselves.
  clusters.reserve(places.size());
  // The clusters' positions, in the order the clusters were made.
  CNearPointIndex made(kSamePlace);
  made.Reserve(static_cast<int>(places.size()));
  for (const Place& place : places) {
    const int same = made.FindFirst(place.position);
    if (same >= 0) {
      clusters[same].extents.addExt(place.extents);
      ++clusters[same].count;
    } else {
      made.Add(place.position);
      clusters.push_back({place.position, place.extents, 1});
    }
  }
  // By x, then y, clusters at one position in the order they were made: the order sorted as
  // indices with their positions beside them (no look-up through the clusters at each
  // comparison) and applied in place, without a second copy of the clusters.
  struct SortKey {
    double x, y;
    int index;
  };
  std::vector<SortKey> keys(clusters.size());
  for (size_t i = 0; i < clusters.size(); ++i)
    keys[i] = {clusters[i].position.x, clusters[i].position.y, static_cast<int>(i)};
  const auto before = [](const SortKey& a, const SortKey& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.index < b.index;
  };
  // Entities drawn row by row come in order already: nothing to sort.
  if (!std::is_sorted(keys.begin(), keys.end(), before)) std::sort(keys.begin(), keys.end(), before);
  std::vector<int> order(clusters.size());
  for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
  keys = std::vector<SortKey>();
  // Position i takes the cluster order[i]; each cycle of the permutation is followed once.
  for (int start = 0; start < static_cast<int>(order.size()); ++start) {
    if (order[start] == start) continue;
    TakeoffDuplicates::Cluster first = clusters[start];
    int at = start;
    while (order[at] != start) {
      const int from = order[at];
      clusters[at] = clusters[from];
      order[at] = at;
      at = from;
    }
    clusters[at] = first;
    order[at] = at;
  }
  return clusters;
}

Acad::ErrorStatus Find(const AcDbObjectIdArray& ids, AcDbObjectIdArray& markIds, int& extra) {
  return Find(ReadPlaces(ids), markIds, extra);
}

Acad::ErrorStatus Find(const std::vector<Place>& places, AcDbObjectIdArray& markIds, int& extra) {
  extra = 0;
  std::vector<TakeoffDuplicates::Cluster> clusters = MakeClusters(places);
  CLayerManager layer(LayerName());
  if (!layer.IsExist()) {
    if (!layer.Create() || !layer.SetColorIndex(1)) return layer.GetErrorStatus();
  }
  for (const TakeoffDuplicates::Cluster& c : clusters) {
    if (c.count <= 1) continue;
    extra += c.count - 1;
    const AcGePoint3d lo = c.extents.minPoint(), hi = c.extents.maxPoint();
    const AcGeVector3d fifth = (hi - lo) / 5;
    const AcGePoint3d min = lo - fifth, max = hi + fifth;
    const AcGePoint3d mid = min + (max - min) / 2;
    AcDbObjectIdArray made;
    AppendMark(new AcDbLine(min, max), made);
    AppendMark(new AcDbLine(AcGePoint3d(max.x, min.y, mid.z), AcGePoint3d(min.x, max.y, mid.z)), made);
    CString text;
    text.Format(L"%d个重复", c.count - 1);
    AppendMark(DrawUtils::CreateText(text, AcGePoint3d(min.x, max.y, mid.z),
                                     TakeoffGroups::LabelHeight(std::fabs(max.y - mid.y)), DrawUtils::kBottomLeft, 0.0,
                                     nullptr, AcDbObjectId()),
               made);
    if (made.isEmpty()) continue;
    AcDbObjectId groupId;
    AcDbUtils::CreateGroup(made, L"", groupId);
    markIds.append(made);
  }
  return Acad::eOk;
}

}  // namespace TakeoffDuplicates
