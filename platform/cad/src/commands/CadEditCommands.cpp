/*
 * Carries out MOVE and COPY on the working drawing. choose takes the interactive selection,
 * records it as the previous selection and drops entities on locked layers. askBase then reads a
 * base point and a second point, or a plain displacement, through askPoint, which loops until it
 * gets a point, a keyword, an empty reply or a cancel. apply turns the UCS displacement into a
 * world vector and either transforms each entity in place or appends a transformed copy to the
 * original's owner. COPY repeats apply for each further second point and keeps the ids of each set
 * so that Undo can erase the last one.
 */
#include "commands/CadEditCommands.h"

#include <cmath>

#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/CadSelectionSets.h"
#include "cad/AcDbUcs.h"
#include "cad/AcDbStub.h"

namespace {
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// An id that is invalid or erased, an object that is no entity, and an entity whose layer cannot
// be read all count as not locked, so choose keeps them and apply's open decides.
bool onLockedLayer(const AcDbObjectId& id) {
  if (!id.isValid() || id.isErased()) return false;
  auto* e = AcDbEntity::cast(id.stub()->object);
  if (!e || !e->layerId().isValid() || e->layerId().isErased()) return false;
  auto* l = AcDbLayerTableRecord::cast(e->layerId().stub()->object);
  return l && l->isLocked();
}
}  // namespace

int CadEditCommands::choose(std::vector<AcDbObjectId>& ids) {
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  if (r != RTNORM) return r;
  // The previous selection keeps every chosen id, locked ones included; only the set handed back
  // is filtered.
  if (!ids.empty()) m_selection.setPreviousSelection(ids);
  std::vector<AcDbObjectId> free;
  for (const auto& id : ids)
    if (!onLockedLayer(id)) free.push_back(id);
  // Example: with 5 chosen and 2 on locked layers, 2 is printed and the other 3 are returned; if
  // all are locked, ids comes back empty with RTNORM and the callers stop.
  if (free.size() < ids.size())
    m_commandLine.print(L"  " + std::to_wstring(ids.size() - free.size()) + L" 个在锁定的图层上。\n");
  ids.swap(free);
  return RTNORM;
}

int CadEditCommands::askPoint(const std::wstring& prompt, const std::wstring& keywords, AcGePoint3d& p) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    // Checked before keywords and points, so an empty reply always ends the prompt.
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNONE;
    std::wstring kw;
    // Keywords are tested before point parsing; the matched keyword is kept as last input because
    // the return value alone does not say which one it was.
    if (!keywords.empty() && a.kind == CadAnswer::Text && cadMatchKeyword(a.text, keywords, kw)) {
      m_commandLine.setLastInput(kw);
      return RTKWORD;
    }
    if (a.kind == CadAnswer::Point) {
      p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
      // A picked point with a NaN or infinite coordinate falls through to the error, and the
      // prompt is asked again.
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) return RTNORM;
    } else if (a.kind == CadAnswer::Text && CadInputValue::parsePoint(a.text, m_commandLine.lastPoint(), p)) {
      return RTNORM;
    }
    // The loop only ends through a return; any other reply is reported and the same prompt
    // repeats.
    m_commandLine.printError(keywords.empty() ? L"点无效。\n" : L"需要点或选项关键字。\n");
  }
}

int CadEditCommands::askBase(const std::wstring& basePrompt, AcGePoint3d& base, AcGeVector3d& first, bool& done) {
  done = false;
  int r = askPoint(basePrompt, L"Displacement", base);
  if (r == RTCAN) return RTCAN;
  // Reached on the Displacement keyword and also on an empty reply; both ask for the displacement
  // itself, and an empty reply there gives RTNONE.
  if (r != RTNORM) {
    // The displacement itself, typed as a point.
    AcGePoint3d d;
    r = askPoint(L"指定位移 <0.0000, 0.0000, 0.0000>: ", L"", d);
    if (r == RTCAN) return RTCAN;
    if (r != RTNORM) return RTNONE;
    // The typed point is read as a vector from the origin, so "5,2" gives (5,2,0).
    first = d - AcGePoint3d::kOrigin;
    done = true;
    return RTNORM;
  }
  // Stored so that a relative second point such as "@10,0" is measured from the base.
  m_commandLine.setLastPoint(base);
  AcGePoint3d second;
  r = askPoint(L"指定第二个点或 <使用第一个点作为位移>: ", L"", second);
  if (r == RTCAN) return RTCAN;
  // Example: base (3,4,0) and second (8,6,0) give (5,2,0); base (3,4,0) with an empty reply gives
  // (3,4,0), the base itself read as the displacement, and done is set.
  first = r == RTNORM ? second - base : base - AcGePoint3d::kOrigin;
  if (r != RTNORM) done = true;
  return RTNORM;
}

void CadEditCommands::apply(const std::vector<AcDbObjectId>& ids, const AcGeVector3d& ucsDisplacement, bool copies,
                            std::vector<AcDbObjectId>* made) {
  ads_point v = {ucsDisplacement.x, ucsDisplacement.y, ucsDisplacement.z}, w;
  // The third argument marks v as a displacement, so the UCS origin does not shift it; if the
  // conversion fails, the UCS vector is used unchanged.
  AcGeVector3d world = acdbUcs2Wcs(v, w, true) ? AcGeVector3d(w[0], w[1], w[2]) : ucsDisplacement;
  AcGeMatrix3d shift = AcGeMatrix3d::translation(world);
  for (const auto& id : ids) {
    if (!copies) {
      // Entities that cannot be opened for write are skipped without a message.
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
      if (e.openStatus() == Acad::eOk) e->transformBy(shift);
      continue;
    }
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    AcDbEntity* copy = nullptr;
    if (e.openStatus() != Acad::eOk || e->getTransformedCopy(shift, copy) != Acad::eOk || !copy) continue;
    AcDbObjectId owner = e->ownerId();
    // The original is closed before its owner is opened for write.
    e.close();
    // The copy goes into the same block as its original; the current space is used only when the
    // original has no valid owner.
    AcDbObjectPointer<AcDbBlockTableRecord> space(owner.isValid() ? owner : db()->currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId added;
    Acad::ErrorStatus es = space.openStatus();
    if (es == Acad::eOk && (es = space->appendAcDbEntity(added, copy)) == Acad::eOk) {
      // After a successful append the database holds the copy, so it is closed here; on any
      // failure it was never added and is deleted instead.
      copy->close();
      if (made) made->push_back(added);
    } else {
      // Failures other than running out of handles drop only this copy, and the loop goes on with
      // the next entity.
      delete copy;
      // No handle left: every copy after it would be refused the same way; told once.
      if (es == Acad::eHandleExists) {
        m_commandLine.printAddRefused(es);
        return;
      }
    }
  }
}

int CadEditCommands::move() {
  std::vector<AcDbObjectId> ids;
  int r = choose(ids);
  // An empty selection, or a cancel at the selection prompt, ends MOVE with that result before any
  // base prompt.
  if (r != RTNORM || ids.empty()) return r;
  AcGePoint3d base;
  AcGeVector3d d;
  bool done = false;
  r = askBase(L"指定基点或 [位移(D)] <位移>: ", base, d, done);
  if (r == RTCAN) return RTCAN;
  // RTNONE, nothing given at the displacement prompt, leaves the entities where they are and still
  // returns RTNORM.
  if (r == RTNORM) apply(ids, d, false, nullptr);
  return RTNORM;
}

int CadEditCommands::copy() {
  std::vector<AcDbObjectId> ids;
  int r = choose(ids);
  if (r != RTNORM || ids.empty()) return r;
  AcGePoint3d base;
  AcGeVector3d d;
  bool done = false;
  r = askBase(L"指定基点或 [位移(D)] <位移>: ", base, d, done);
  if (r == RTCAN) return RTCAN;
  if (r != RTNORM) return RTNORM;
  // Each second point makes one more set of copies, until an empty answer or Exit; Undo takes
  // back the last set.
  std::vector<std::vector<AcDbObjectId>> sets(1);
  // The first set is made right after askBase; when done is set, because a displacement was given,
  // it is the only one.
  apply(ids, d, true, &sets.back());
  while (!done) {
    AcGePoint3d second;
    r = askPoint(L"指定第二个点或 [退出(E)/放弃(U)] <退出>: ", L"Exit Undo", second);
    if (r == RTCAN) return RTCAN;
    if (r == RTNONE) break;
    if (r == RTKWORD) {
      if (m_commandLine.lastInput() == L"Exit") break;
      // Undo with no sets left is ignored, and the prompt repeats.
      if (sets.empty()) continue;
      for (const auto& id : sets.back()) {
        AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
        if (e.openStatus() == Acad::eOk) e->erase();
      }
      // Undo can go back past the first set, after which further Undo does nothing.
      sets.pop_back();
      continue;
    }
    sets.emplace_back();
    // Each second point is measured from the same base, not from the previous point: with base
    // (0,0,0), seconds (5,0,0) then (10,0,0) make copies shifted by 5 and by 10.
    apply(ids, second - base, true, &sets.back());
  }
  return RTNORM;
}
