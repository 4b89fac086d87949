#include "cad/CadSelectionSets.h"

#include "entities/CadEntityBoxes.h"
#include "selection/CadSelectionOutline.h"
#include "database/CadStubVersions.h"

#include <algorithm>
#include <cmath>

#include "cad/AcDbEntities.h"
#include "cad/CadSystemVariables.h"
#include "cad/AcDbStub.h"

namespace {
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }
}  // namespace

CadSelectionSets::CadSelectionSets(const CadSystemVariables& variables) : m_variables(variables) {}

void CadSelectionSets::reset() {
  m_sets.clear();
  m_picks.clear();
  m_chosenBy.clear();
  m_previous.clear();
  m_previousSet = 0;
  m_pickFirst.clear();
  m_keywordCallback = m_otherCallback = nullptr;
}

Adesk::LongPtr CadSelectionSets::create(std::vector<AcDbObjectId> ids, const std::vector<CadPick>& picks) {
  Adesk::LongPtr n = m_nextSet++;
  const size_t count = ids.size();
  m_sets[n] = std::move(ids);
  if (!picks.empty())
    m_picks[n] = std::vector<CadPick>(picks.begin(), picks.begin() + std::min(picks.size(), count));
  return n;
}

Adesk::LongPtr CadSelectionSets::createChosenBy(std::vector<AcDbObjectId> ids, int method) {
  Adesk::LongPtr n = m_nextSet++;
  ChosenBy& by = m_chosenBy[n];
  by.pick.method = method;
  by.count = ids.size();
  by.madeAt = CadStubVersions::last();
  m_sets[n] = std::move(ids);
  return n;
}

const CadPick* CadSelectionSets::pick(const ads_name ss, size_t index) const {
  static const CadPick kNonSpecific;
  const std::vector<AcDbObjectId>* s = members(ss);
  if (!s || index >= s->size()) return nullptr;
  auto by = m_chosenBy.find(ss[0]);
  if (by != m_chosenBy.end()) return index < by->second.count ? &by->second.pick : &kNonSpecific;
  auto it = m_picks.find(ss[0]);
  return it != m_picks.end() && index < it->second.size() ? &it->second[index] : &kNonSpecific;
}

std::vector<AcDbObjectId>* CadSelectionSets::find(const ads_name ss) {
  if (!ss || ss[1] != kSetTag) return nullptr;
  auto it = m_sets.find(ss[0]);
  if (it == m_sets.end()) return nullptr;
  // The set is about to change or go: the previous selection keeps its members as they are.
  if (ss[0] == m_previousSet) {
    m_previous = it->second;
    m_previousSet = 0;
  }
  return &it->second;
}

bool CadSelectionSets::setPreviousSelectionToSet(const ads_name ss) {
  if (!members(ss)) return false;
  m_previousSet = ss[0];
  return true;
}

const std::vector<AcDbObjectId>* CadSelectionSets::members(const ads_name ss) const {
  if (!ss || ss[1] != kSetTag) return nullptr;
  auto it = m_sets.find(ss[0]);
  return it == m_sets.end() ? nullptr : &it->second;
}

bool CadSelectionSets::holdsDistinctEntities(const ads_name ss) const {
  if (!members(ss)) return false;
  auto by = m_chosenBy.find(ss[0]);
  return by != m_chosenBy.end() && by->second.entitiesOnly;
}

bool CadSelectionSets::holdsLiveEntitiesAsMade(const ads_name ss) const {
  const std::vector<AcDbObjectId>* s = members(ss);
  if (!s) return false;
  auto by = m_chosenBy.find(ss[0]);
  return by != m_chosenBy.end() && by->second.entitiesOnly && by->second.count == s->size() &&
         by->second.madeAt == CadStubVersions::last();
}

bool CadSelectionSets::add(const ads_name ss, const AcDbObjectId& id) {
  std::vector<AcDbObjectId>* s = find(ss);
  if (!s) return false;
  if (std::find(s->begin(), s->end(), id) != s->end()) return true;
  s->push_back(id);
  auto by = m_chosenBy.find(ss[0]);
  if (by != m_chosenBy.end() && !(id.stub() && AcDbEntity::cast(id.stub()->object))) by->second.entitiesOnly = false;
  return true;
}

bool CadSelectionSets::remove(const ads_name ss, const AcDbObjectId& id) {
  std::vector<AcDbObjectId>* s = find(ss);
  if (!s) return false;
  auto it = std::find(s->begin(), s->end(), id);
  if (it == s->end()) return false;
  size_t index = it - s->begin();
  s->erase(it);
  auto p = m_picks.find(ss[0]);
  if (p != m_picks.end() && index < p->second.size()) p->second.erase(p->second.begin() + index);
  auto by = m_chosenBy.find(ss[0]);
  if (by != m_chosenBy.end() && index < by->second.count) --by->second.count;
  return true;
}

bool CadSelectionSets::free(const ads_name ss) {
  if (!find(ss)) return false;
  m_sets.erase(ss[0]);
  m_picks.erase(ss[0]);
  m_chosenBy.erase(ss[0]);
  return true;
}

std::vector<AcDbObjectId> CadSelectionSets::pickAt(const AcGePoint3d& p) const {
  std::vector<AcDbObjectId> out;
  AcDbDatabase* db = workingDb();
  if (!db) return out;
  double tol = std::max(1, m_variables.hostInt(L"PICKBOX", 3));
  AcDbObjectId spaceId = db->currentSpaceId();
  auto* space = spaceId.isValid() ? AcDbBlockTableRecord::cast(spaceId.stub()->object) : nullptr;
  if (!space) return out;
  // Nothing of an entity lies outside its box: one whose box kept from before is farther than
  // the pick allows is passed over without a look at the entity (allowing for rounding).
  CadEntityBoxes& boxes = CadEntityBoxes::shared();
  CadEntityBoxes::Pass pass;
  auto beyond = [&](double v, double lo, double hi) {
    const double slack = tol + 1e-9 * (std::fabs(v) + std::fabs(lo) + std::fabs(hi) + tol);
    return v < lo - slack || v > hi + slack;
  };
  auto outside = [&](const AcDbExtents& box) {
    return beyond(p.x, box.minPoint().x, box.maxPoint().x) || beyond(p.y, box.minPoint().y, box.maxPoint().y);
  };
  // Topmost first: the last drawn entity wins.
  const auto& ids = space->entityIds();
  const size_t n = ids.size();
  for (size_t k = n; k-- > 0;) {
    // The slots a few entities further down are asked for ahead: the walk goes down the list.
    if (k >= 16) __builtin_prefetch(ids[k - 16].stub());
    const AcDbObjectId* i = &ids[k];
    if (!i->isValid() || i->isErased()) continue;
    // (a block reference's box kept too, while its block is unchanged: references are picked by
    // their boxes, and most lie far from the pick)
    const CadEntityBoxes::Kept* keptOf = boxes.known(pass, i->stub());
    const bool has = keptOf && keptOf->has;
    const AcDbExtents* kept = keptOf ? &keptOf->box : nullptr;
    if (kept && has && outside(*kept)) continue;
    AcDbEntity* e = AcDbEntity::cast(i->stub()->object);
    // Only what is drawn: visible, on a layer that is on and thawed.
    if (!e || !CadSelectionOutline::isShown(e)) continue;
    double d = 1e300;
    if (auto* c = AcDbCurve::cast(e)) {
      // A curve with no box kept yet (one made since the last selection) is boxed first: its box
      // is far cheaper to find than its nearest point, and most curves lie far from the pick.
      AcDbExtents box;
      if (!kept && boxes.extents(pass, i->stub(), e, box) && outside(box)) continue;
      AcGePoint3d q;
      if (c->getClosestPointTo(p, q) == Acad::eOk) d = q.distanceTo(p);
    } else {
      AcDbExtents ext;
      if (boxes.extents(pass, i->stub(), e, ext) && p.x >= ext.minPoint().x - tol && p.x <= ext.maxPoint().x + tol &&
          p.y >= ext.minPoint().y - tol && p.y <= ext.maxPoint().y + tol)
        d = 0;
    }
    if (d <= tol) {
      out.push_back(*i);
      break;
    }
  }
  return out;
}

int CadSelectionSets::markerAt(const AcDbEntity* e, const AcGePoint3d& p) {
  if (!e) return 0;
  if (AcDbPolyline::cast(e) || AcDb2dPolyline::cast(e) || AcDb3dPolyline::cast(e)) {
    auto* c = static_cast<const AcDbCurve*>(e);
    AcGePoint3d q;
    double param = 0;
    if (c->getClosestPointTo(p, q) != Acad::eOk || c->getParamAtPoint(q, param) != Acad::eOk) return 1;
    int piece = 0;
    double t = 0;
    c->paramToPiece(param, piece, t);
    return std::max(piece, 0) + 1;
  }
  return 1;
}
