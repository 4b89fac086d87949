/*
 * Carries out BOUNDARY and REGION on the working database. BOUNDARY loops over picked interior
 * points. For each point it loads a curve set into the shared segment cache: the user's own
 * boundary set, or the shown curves of the current space. CadPlanarLoops then finds the loop round
 * the point and, with island detection on, the loops inside it. Polylines are made only when
 * picking ends with an empty answer, so a cancel adds nothing. REGION builds regions from the
 * selected curves and, when DELOBJ is not zero, erases the curves each region was made from.
 */
#include "commands/CadBoundaryCommands.h"

#include <cmath>

#include "geometry/CadCurveSegmentCache.h"
#include "geometry/CadPlanarLoops.h"
#include "selection/CadSelectionOutline.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbPolyline.h"
#include "cad/AcDbRegion.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadHost.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/CadSelectionSets.h"
#include "cad/AcDbStub.h"

namespace {
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// Null for an invalid or erased id, and also when the object is not an entity.
AcDbEntity* entityOf(const AcDbObjectId& id) {
  if (!id.isValid() || id.isErased()) return nullptr;
  return AcDbEntity::cast(id.stub()->object);
}

// Appends an entity to the current space; its id, or a null id when it could not be added.
AcDbObjectId append(AcDbEntity* e) {
  AcDbObjectId id;
  AcDbBlockTableRecordPointer space(db()->currentSpaceId(), AcDb::kForWrite);
  // On success the entity is closed and the database keeps it. On failure it is deleted, so the
  // caller must not use it after the call.
  if (space.openStatus() == Acad::eOk && space->appendAcDbEntity(id, e) == Acad::eOk) {
    e->close();
    return id;
  }
  delete e;
  return AcDbObjectId();
}

// The curves of the current space on layers that are shown.
std::vector<AcDbObjectId> shownCurves() {
  std::vector<AcDbObjectId> out;
  // Every entity of the current space is taken, then only the curves on shown layers are kept.
  for (const auto& id : CadSelection::all(nullptr, false)) {
    AcDbEntity* e = entityOf(id);
    if (AcDbCurve::cast(e) && CadSelectionOutline::isShown(e)) out.push_back(id);
  }
  return out;
}

// Loops match when they have the same vertex count and each pair of start points lies within a
// tolerance that grows with the point. At (1000, 0) the tolerance is 1e-9 × 1001, about 1e-6.
// Bulges are not compared, and the vertices must be in the same order.
bool sameLoop(const CadPlanarLoops::Loop& a, const CadPlanarLoops::Loop& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i].start - b[i].start).length() > 1e-9 * (1 + std::abs(a[i].start.x) + std::abs(a[i].start.y))) return false;
  return true;
}
}  // namespace

// Loops until Exit, an X, an empty answer or a cancel. The boundary-set and island choices persist
// for the later picks of the same BOUNDARY run.
int CadBoundaryCommands::advancedOptions(std::vector<AcDbObjectId>& boundarySet, bool& ownSet, bool& islands) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(L"输入选项 [边界集(B)/孤岛检测(I)/退出(X)] <退出(X)>: ");
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNORM;
    std::wstring kw;
    // eXit is answered by its X as well as from its start.
    if (a.kind == CadAnswer::Text && (a.text == L"X" || a.text == L"x")) return RTNORM;
    if (a.kind != CadAnswer::Text || !cadMatchKeyword(a.text, L"Boundary Island Exit", kw)) {
      m_commandLine.printError(L"无效选项关键字。\n");
      continue;
    }
    if (kw == L"Exit") return RTNORM;
    if (kw == L"Island") {
      while (true) {
        CadAnswer y = m_commandLine.prompt(L"是否进行孤岛检测? [是(Y)/否(N)] <是(Y)>: ");
        if (y.cancelled()) return RTCAN;
        std::wstring yn = L"Yes";
        // An empty answer leaves yn at "Yes", so island detection defaults to on.
        if (y.kind == CadAnswer::Text && (y.text.empty() || cadMatchKeyword(y.text, L"Yes No", yn))) {
          islands = yn == L"Yes";
          break;
        }
        m_commandLine.printError(L"无效选项关键字。\n");
      }
      continue;
    }
    while (true) {
      CadAnswer b = m_commandLine.prompt(L"指定边界集 [当前视口(C)/新建(N)] <当前视口(C)>: ");
      if (b.cancelled()) return RTCAN;
      std::wstring which = L"Current";
      // An empty answer keeps "Current"; a non-text answer or an unknown keyword asks again.
      if (b.kind != CadAnswer::Text || (!b.text.empty() && !cadMatchKeyword(b.text, L"Current New", which))) {
        m_commandLine.printError(L"无效选项关键字。\n");
        continue;
      }
      if (which == L"Current") {
        ownSet = false;
        boundarySet.clear();
        break;
      }
      std::vector<AcDbObjectId> chosen;
      CadSelection::Options o;
      int r = CadSelection::interactive(o, nullptr, chosen);
      // Only a cancel stops the command. An empty selection leaves the boundary set as it was.
      if (r == RTCAN) return RTCAN;
      if (!chosen.empty()) {
        m_selection.setPreviousSelection(chosen);
        boundarySet = std::move(chosen);
        ownSet = true;
      }
      break;
    }
  }
}

int CadBoundaryCommands::boundary() {
  std::vector<AcDbObjectId> boundarySet;
  bool ownSet = false, islands = true;
  std::vector<CadPlanarLoops::Loop> made;
  std::vector<double> elevations;
  std::vector<CadPlanarLoops::Loop> outers;  // the loops picked so far, each once
  while (true) {
    CadAnswer a = m_commandLine.prompt(L"拾取内部点或 [高级选项(A)]: ");
    if (a.cancelled()) return RTCAN;
    // An empty answer ends the picking, and the kept loops become polylines.
    if (a.kind == CadAnswer::Text && a.text.empty()) break;
    std::wstring kw;
    if (a.kind == CadAnswer::Text && cadMatchKeyword(a.text, L"Advanced", kw)) {
      if (advancedOptions(boundarySet, ownSet, islands) == RTCAN) return RTCAN;
      continue;
    }
    AcGePoint3d p;
    // For a picked point only finiteness is checked here, and p is set just after. For typed text,
    // parsePoint fills p relative to the last point.
    bool ok = a.kind == CadAnswer::Point
                  ? std::isfinite(a.pt[0]) && std::isfinite(a.pt[1]) && std::isfinite(a.pt[2])
                  : a.kind == CadAnswer::Text && CadInputValue::parsePoint(a.text, m_commandLine.lastPoint(), p);
    if (a.kind == CadAnswer::Point) p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
    if (!ok) {
      m_commandLine.printError(L"需要点或选项关键字。\n");
      continue;
    }
    m_commandLine.setLastPoint(p);
    // The pick is given in UCS; the loops are searched in world XY, and the world z becomes the
    // elevation of the polylines.
    AcGePoint3d world = CadSelection::ucsToWorld(p);
    if (!ownSet) m_commandLine.print(L"正在选择所有对象...\n正在选择所有可见对象...\n");
    m_commandLine.print(L"正在分析所选数据...\n");
    CadPlanarLoops loops;
    CadCurveSegmentCache& cache = CadCurveSegmentCache::instance();
    // The cache's segments are shared, not copied: nothing changes the drawing until the loop is found.
    // (The boundary set is handed as it is, not copied as one branch of a choice would be.)
    if (ownSet)
      cache.use(boundarySet);
    else
      cache.use(shownCurves());
    loops.addSet(cache);
    if (islands) m_commandLine.print(L"正在分析内部孤岛...\n");
    CadPlanarLoops::Loop outer;
    std::vector<CadPlanarLoops::Loop> inner;
    const bool found = loops.boundaryAt(AcGePoint2d(world.x, world.y), islands, outer, inner);
    if (!found) {
      m_commandLine.print(L"未找到有效的图案填充边界。\n");
      continue;
    }
    bool again = false;
    // A loop equal to one picked before is skipped, so picking twice inside the same area makes
    // its polylines only once.
    for (const auto& o : outers) again = again || sameLoop(o, outer);
    if (again) continue;
    // The islands first: the loop round the point is the last entity made for it.
    outers.push_back(outer);
    for (auto& l : inner) {
      made.push_back(std::move(l));
      elevations.push_back(world.z);
    }
    made.push_back(outer);
    elevations.push_back(world.z);
  }
  int count = 0;
  // Each loop becomes a closed polyline whose segments keep their bulges. Only polylines that were
  // actually appended are counted.
  for (size_t k = 0; k < made.size(); ++k) {
    auto* pl = new AcDbPolyline();
    for (const auto& s : made[k]) pl->addVertexAt(pl->numVerts(), s.start, s.bulge);
    pl->setClosed(true);
    pl->setElevation(elevations[k]);
    if (!append(pl).isNull()) ++count;
  }
  m_commandLine.print(L"BOUNDARY 已创建 " + std::to_wstring(count) + L" 个多段线\n");
  return RTNORM;
}

int CadBoundaryCommands::region() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  if (!ids.empty()) m_selection.setPreviousSelection(ids);
  AcDbVoidPtrArray curves, regions;
  std::vector<AcDbObjectId> curveIds;
  for (const auto& id : ids)
    if (auto* c = AcDbCurve::cast(entityOf(id))) {
      curves.append(c);
      curveIds.push_back(id);
    }
  std::vector<std::vector<int>> sources;
  // sources[k] lists the indexes into curveIds of the curves that region k was made from.
  if (!curves.isEmpty()) AcDbRegion::createFromCurves(curves, regions, &sources);
  m_commandLine.print(L"已提取 " + std::to_wstring(regions.length()) + L" 个环。\n");
  int count = 0;
  // DELOBJ defaults to 1 when it is not set, so the source curves are erased.
  bool erase = CadHost::instance().variables().hostInt(L"DELOBJ", 1) != 0;
  for (int k = 0; k < regions.length(); ++k) {
    // A region that cannot be added is deleted by append, and its source curves are left in place.
    if (append(static_cast<AcDbRegion*>(static_cast<AcRxObject*>(regions[k]))).isNull()) continue;
    ++count;
    if (!erase) continue;
    for (int i : sources[k]) {
      AcDbObjectPointer<AcDbEntity> src(curveIds[i], AcDb::kForWrite);
      if (src.openStatus() == Acad::eOk) src->erase();
    }
  }
  m_commandLine.print(L"已创建 " + std::to_wstring(count) + L" 个面域。\n");
  return RTNORM;
}
