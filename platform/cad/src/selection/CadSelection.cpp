#include "cad/CadSelection.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

#include "cad/AcDbEntities.h"
#include "cad/CadHost.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelectionExpression.h"
#include "cad/CadSelectionFilter.h"
#include "cad/CadSelectionPattern.h"
#include "cad/AcDbUcs.h"
#include "cad/CadView.h"
#include "cad/AcDbStub.h"
#include "cad/CadChangeLog.h"
#include "cad/CadRbChain.h"
#include "selection/CadAreaSelectionMemo.h"
#include "entities/CadEntityBoxes.h"
#include "selection/CadSelectionArea.h"
#include "selection/CadSelectionOutline.h"
#include "database/CadStubIndex.h"

namespace {

std::wstring upper(std::wstring s) { return cadUpper(s); }

AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// Entities' objects are asked for ahead of f; with boxes given, what is kept of them instead (f
// then looks at what is kept, and at the entity only when nothing is).
template <typename F>
void forEachEntity(bool allSpaces, F&& f, const CadEntityBoxes* boxes = nullptr) {
  AcDbDatabase* d = db();
  if (!d) return;
  std::vector<AcDbObjectId> spaces;
  spaces.push_back(allSpaces ? d->modelSpaceId() : d->currentSpaceId());
  if (allSpaces) spaces.push_back(d->paperSpaceId());
  for (AcDbObjectId sid : spaces) {
    auto* space = sid.isValid() ? AcDbBlockTableRecord::cast(sid.stub()->object) : nullptr;
    if (!space) continue;
    // Entities live apart from each other in memory: ask for the slots and objects a few
    // entities ahead, so that a large drawing does not wait on memory for each entity in turn.
    const std::vector<AcDbObjectId>& ids = space->entityIds();
    const size_t n = ids.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + 16 < n) __builtin_prefetch(ids[i + 16].stub());
      if (i + 8 < n && boxes) {
        if (AcDbStub* ahead = ids[i + 8].stub()) boxes->askAhead(ahead);
      } else if (i + 8 < n)
        if (AcDbStub* ahead = ids[i + 8].stub()) {
          // Its first 64 bytes (type, layer, colour) may straddle two cache lines.
          __builtin_prefetch(ahead->object);
          __builtin_prefetch(reinterpret_cast<const char*>(ahead->object) + 63);
        }
      AcDbStub* s = ids[i].stub();
      if (!s || !s->object || s->erased) continue;
      f(ids[i], static_cast<AcDbEntity*>(s->object));
    }
  }
}

// The answers last given for a few keys (what a filter of types and layers says of a type on a
// layer, whether a layer is shown), asked again only for a key not among them: entities come in
// runs of one type on one layer, and what a take-off adds (labels, copies on layers of their own)
// falls between the runs of what it counted.
template <class Key, size_t N = 8>
class RecentAnswers {
 public:
  template <class Ask>
  bool get(const Key& key, Ask&& ask) {
    if (m_last < m_used && m_keys[m_last] == key) return m_answers[m_last];
    for (size_t i = 0; i < m_used; ++i)
      if (m_keys[i] == key) {
        m_last = i;
        return m_answers[i];
      }
    const bool answer = ask();
    m_last = m_used < N ? m_used++ : m_next++ % N;
    m_keys[m_last] = key;
    m_answers[m_last] = answer;
    return answer;
  }

 private:
  Key m_keys[N]{};
  bool m_answers[N]{};
  size_t m_used = 0, m_next = 0, m_last = 0;
};
using TypeOnLayer = std::pair<const AcRxClass*, const AcDbStub*>;

// What a window, polygon or fence (UCS points) selects in the current view.
enum class AreaTest { kEnclosed, kMet, kCrossed };

std::vector<AcDbObjectId> selectByArea(const std::vector<AcGePoint3d>& ucsPoints, bool windowCorners, AreaTest test,
                                       const resbuf* filter) {
  std::vector<AcDbObjectId> out;
  const CadView& view = CadHost::instance().variables().view();
  AcGeMatrix3d toDisplay = view.worldToDisplay();
  std::vector<AcGePoint2d> boundary;
  for (const AcGePoint3d& p : ucsPoints) {
    AcGePoint3d d = toDisplay * CadSelection::ucsToWorld(p);
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return out;
    boundary.emplace_back(d.x, d.y);
  }
  if (windowCorners && boundary.size() == 2) {
    // The window as the screen shows it: the rectangle with these two corners.
    AcGePoint2d a = boundary[0], b = boundary[1];
    boundary = {a, AcGePoint2d(b.x, a.y), b, AcGePoint2d(a.x, b.y)};
  }
  AcGePoint2d c = view.center();
  AcGePoint2d lo(c.x - view.width() / 2, c.y - view.height() / 2), hi(c.x + view.width() / 2, c.y + view.height() / 2);
  double pixel = view.height() / CadView::kScreenHeight;
  CadSelectionArea area(boundary, test == AreaTest::kCrossed, lo, hi, pixel * 1e-4);
  CadSelectionOutline outline(toDisplay, pixel);
  CadSelectionFilter f(filter);
  // A window's rectangle within the view: a curve whose box lies wholly inside it is drawn in view
  // and inside the window, so a window encloses it and a crossing meets it, with no need to trace it.
  const bool rectangle = windowCorners && boundary.size() == 4 && test != AreaTest::kCrossed;
  AcGePoint2d wholeLo, wholeHi;
  if (rectangle) {
    wholeLo = AcGePoint2d(std::max(lo.x, std::min(boundary[0].x, boundary[2].x)),
                          std::max(lo.y, std::min(boundary[0].y, boundary[2].y)));
    wholeHi = AcGePoint2d(std::min(hi.x, std::max(boundary[0].x, boundary[2].x)),
                          std::min(hi.y, std::max(boundary[0].y, boundary[2].y)));
  }
  // Whether a layer is shown is asked once for each of the layers met last.
  RecentAnswers<const AcDbStub*> layersShown;
  auto shown = [&](const AcDbEntity* e) {
    if (e->visibility() != AcDb::kVisible) return false;
    const AcDbStub* layer = e->layerId().stub();
    if (!layer) return CadSelectionOutline::isShown(e);
    return layersShown.get(layer, [&] { return CadSelectionOutline::isShown(e); });
  };
  // The same for what is kept of an entity with its box.
  auto keptShown = [&](const CadEntityBoxes::Kept& k) {
    if (!k.visible) return false;
    auto ask = [&] { return CadSelectionOutline::isLayerShown(AcDbObjectId(const_cast<AcDbStub*>(k.layer))); };
    return k.layer ? layersShown.get(k.layer, ask) : ask();
  };
  // What the filter says of a type on a layer, as kept (a filter of types and layers alone).
  RecentAnswers<TypeOnLayer> kinds;
  auto keptMatches = [&](const CadEntityBoxes::Kept& k) {
    return kinds.get({k.type, k.layer}, [&] { return f.matches(k.type, k.layer); });
  };
  // A view from above (no depth in the screen's x and y): a box's corners above one another fall
  // on the same point of the screen, so its four lower corners show all of it; without a turn
  // either, its lowest and highest corners are the screen box's.
  const bool fromAbove = toDisplay.entry[0][2] == 0 && toDisplay.entry[1][2] == 0;
  const bool unturned = fromAbove && toDisplay.entry[0][1] == 0 && toDisplay.entry[1][0] == 0;
  auto screenBox = [&](const AcGePoint3d& a, const AcGePoint3d& b, AcGePoint2d& sLo, AcGePoint2d& sHi) {
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
                        std::isfinite(b.y) && std::isfinite(b.z);
    if (unturned && finite) {
      const double x0 = toDisplay.entry[0][0] * a.x + toDisplay.entry[0][3],
                   x1 = toDisplay.entry[0][0] * b.x + toDisplay.entry[0][3];
      const double y0 = toDisplay.entry[1][1] * a.y + toDisplay.entry[1][3],
                   y1 = toDisplay.entry[1][1] * b.y + toDisplay.entry[1][3];
      sLo = AcGePoint2d(std::min(x0, x1), std::min(y0, y1));
      sHi = AcGePoint2d(std::max(x0, x1), std::max(y0, y1));
      return;
    }
    AcDbExtents seen;
    for (int i = 0; i < ((fromAbove && finite) ? 4 : 8); ++i)
      seen.addPoint(toDisplay * AcGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
    sLo = AcGePoint2d(seen.minPoint().x, seen.minPoint().y);
    sHi = AcGePoint2d(seen.maxPoint().x, seen.maxPoint().y);
  };
  // Each entity's box as the screen shows it, tested before anything else; false when nothing
  // of it can be in the area.
  auto mayTouch = [&](const AcDbExtents& ext) {
    AcGePoint2d sLo, sHi;
    screenBox(ext.minPoint(), ext.maxPoint(), sLo, sHi);
    return area.mayTouch(sLo, sHi);
  };
  // In a view from above without a turn, the two rectangles a box on screen must meet to touch
  // the area (the view and the boundary's box, each widened by the tolerance) carried back to the
  // drawing's x and y and widened once more, far past any rounding: a box kept wholly outside
  // either is passed over without carrying it to the screen. (A box it keeps is tested on screen
  // as before.)
  struct Reach {
    double x0, x1, y0, y1;
  };
  Reach reaches[2] = {};
  bool reachKnown = false;
  const double sx = toDisplay.entry[0][0], cx = toDisplay.entry[0][3], sy = toDisplay.entry[1][1],
               cy = toDisplay.entry[1][3];
  if (unturned && sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(cx) && std::isfinite(sy) &&
      std::isfinite(cy) && !boundary.empty()) {
    AcGePoint2d bLo = boundary.front(), bHi = boundary.front();
    for (const AcGePoint2d& p : boundary) {
      bLo = AcGePoint2d(std::min(bLo.x, p.x), std::min(bLo.y, p.y));
      bHi = AcGePoint2d(std::max(bHi.x, p.x), std::max(bHi.y, p.y));
    }
    const double t = pixel * 1e-4;
    auto back = [](double s0, double s1, double scale, double shift, double& w0, double& w1) {
      w0 = (s0 - shift) / scale;
      w1 = (s1 - shift) / scale;
      if (w0 > w1) std::swap(w0, w1);
      const double slack = 1e-9 * ((std::fabs(s0) + std::fabs(s1) + std::fabs(shift)) / std::fabs(scale));
      w0 -= slack;
      w1 += slack;
    };
    const AcGePoint2d from[2] = {lo, bLo}, to[2] = {hi, bHi};
    reachKnown = true;
    for (int r = 0; r < 2; ++r) {
      back(from[r].x - t, to[r].x + t, sx, cx, reaches[r].x0, reaches[r].x1);
      back(from[r].y - t, to[r].y + t, sy, cy, reaches[r].y0, reaches[r].y1);
      reachKnown = reachKnown && std::isfinite(reaches[r].x0) && std::isfinite(reaches[r].x1) &&
                   std::isfinite(reaches[r].y0) && std::isfinite(reaches[r].y1);
    }
  }
  auto beyondReach = [&](const AcDbExtents& ext) {
    if (!reachKnown) return false;
    const AcGePoint3d &a = ext.minPoint(), &b = ext.maxPoint();
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) && std::isfinite(b.y) &&
          std::isfinite(b.z)))
      return false;
    for (const Reach& r : reaches)
      if (b.x < r.x0 || a.x > r.x1 || b.y < r.y0 || a.y > r.y1) return true;
    return false;
  };
  CadEntityBoxes& boxes = CadEntityBoxes::shared();
  CadEntityBoxes::Pass pass;
  AcDbDatabase* d = db();
  auto* space =
      d && d->currentSpaceId().isValid() ? AcDbBlockTableRecord::cast(d->currentSpaceId().stub()->object) : nullptr;
  if (!space) return out;
  const std::vector<AcDbObjectId>& ids = space->entityIds();
  // Whether the area chooses an entity of the space, given what is kept of it (null: nothing).
  auto decide = [&](AcDbStub* s, AcDbEntity* e, const CadEntityBoxes::Kept* k) {
    // The filter before the geometry: a block reference's extents cost far more than its type.
    if (!shown(e) || !f.matches(e)) return false;
    AcDbExtents ext;
    if (k ? (ext = k->box, k->has) : boxes.extents(pass, s, e, ext)) {
      // The box as the screen shows it: nothing outside it is drawn.
      AcGePoint2d sLo, sHi;
      screenBox(ext.minPoint(), ext.maxPoint(), sLo, sHi);
      if (!area.mayTouch(sLo, sHi)) return false;
      // A curve of some size (one of none may draw nothing).
      if (rectangle && (sLo.x != sHi.x || sLo.y != sHi.y) && sLo.x > wholeLo.x && sLo.y > wholeLo.y &&
          sHi.x < wholeHi.x && sHi.y < wholeHi.y && AcDbCurve::cast(e))
        return true;
    }
    CadSelectionShape shape = outline.shape(e);
    return test == AreaTest::kEnclosed ? area.encloses(shape)
           : test == AreaTest::kMet    ? area.meets(shape)
                                       : area.crosses(shape);
  };
  // The same selection asked again (a command picking point after point on one screen): the
  // last one's answer brought up to date with what changed since.
  CadAreaSelectionMemo& memo = CadAreaSelectionMemo::shared();
  CadAreaSelectionMemo::Key key;
  key.db = d;
  key.serial = d->serial();
  key.space = d->currentSpaceId().stub();
  key.test = static_cast<int>(test);
  key.boundary = boundary;
  key.viewLo = lo;
  key.viewHi = hi;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) key.toDisplay[r][c] = toDisplay.entry[r][c];
  key.filter = CadRbChain::packedCopy(filter);
  const uint64_t position = d->changeLog().position();
  if (memo.refresh(
          key, ids,
          [&](size_t i) {
            AcDbStub* s = ids[i].stub();
            if (!s || !s->object || s->erased) return false;
            return decide(s, static_cast<AcDbEntity*>(s->object), boxes.known(s));
          },
          out))
    return out;
  // First the entities a box kept from before does not rule out, without a look at the entities
  // themselves (a small window rules out most of the drawing so), with what was found kept.
  // A filter of types and layers alone is answered from what is kept too, and a curve kept
  // wholly inside a window's rectangle is chosen then and there (in its turn, below).
  // (a large drawing's worth of them: the slot is found again from the index)
  struct Candidate {
    AcDbEntity* entity;
    const CadEntityBoxes::Kept* kept;
    unsigned index;
    bool chosen;
  };
  static_assert(sizeof(Candidate) <= 24);
  const bool keptAnswersFilter = f.asksTypeAndLayerOnly();
  // The list of a selection before is used again (up to kCandidatesKept of them): its room is
  // there already, without the system clearing fresh memory for it at each selection. It grows
  // to what the selections need, not
  // to the space's size: a window most of whose entities kept boxes rule out (a sample picked
  // on a large drawing) has few candidates, and room for the whole space, taken again as the
  // space grows, would be fresh memory each time.
  static std::vector<Candidate> maybe;
  constexpr size_t kCandidatesKept = 16384;
  maybe.clear();
  for (size_t i = 0, n = ids.size(); i < n; ++i) {
    if (i + 16 < n) __builtin_prefetch(ids[i + 16].stub());
    if (i + 8 < n)
      if (const AcDbStub* ahead = ids[i + 8].stub()) boxes.askAhead(ahead);
    AcDbStub* s = ids[i].stub();
    if (!s || !s->object || s->erased) continue;
    // The entity's type, layer and visibility as kept (a block reference's too, whether or not its
    // box still holds) answer the filter first: what it rules out is not looked at again.
    const CadEntityBoxes::Kept* kind = keptAnswersFilter ? boxes.knownKind(s) : nullptr;
    if (kind && (!keptShown(*kind) || !keptMatches(*kind))) continue;
    const CadEntityBoxes::Kept* k = boxes.known(pass, s);
    if (k && k->has && (beyondReach(k->box) || !mayTouch(k->box))) continue;
    bool chosen = false;
    if (k && kind) {
      if (rectangle && k->has && k->curve) {
        AcGePoint2d sLo, sHi;
        screenBox(k->box.minPoint(), k->box.maxPoint(), sLo, sHi);
        chosen = (sLo.x != sHi.x || sLo.y != sHi.y) && sLo.x > wholeLo.x && sLo.y > wholeLo.y && sHi.x < wholeHi.x &&
                 sHi.y < wholeHi.y;
      }
    }
    maybe.push_back({static_cast<AcDbEntity*>(s->object), k, static_cast<unsigned>(i), chosen});
  }
  // The indices of those chosen, kept with the answer for the next time it is asked.
  std::vector<unsigned> chosenAt;
  const bool keep = CadAreaSelectionMemo::enabled();
  // Entities live apart from each other in memory: ask for the objects a few entities ahead, so
  // that a large drawing does not wait on memory for each entity in turn.
  for (size_t k = 0, n = maybe.size(); k < n; ++k) {
    if (k + 8 < n && !maybe[k + 8].chosen) {
      // Its first 64 bytes (type, layer, colour) may straddle two cache lines.
      __builtin_prefetch(maybe[k + 8].entity);
      __builtin_prefetch(reinterpret_cast<const char*>(maybe[k + 8].entity) + 63);
    }
    const Candidate& c = maybe[k];
    if (c.chosen || decide(ids[c.index].stub(), c.entity, c.kept)) {
      out.push_back(ids[c.index]);
      if (keep) chosenAt.push_back(c.index);
    }
  }
  if (keep) memo.keep(std::move(key), ids, std::move(chosenAt), position);
  // A list for most of a large space (a crossing over the whole view) goes back to the heap once
  // used, where what the command makes next (the boundary set's segments) takes its room; the
  // same selection asked again is answered by the memo without it.
  if (maybe.capacity() > kCandidatesKept) std::vector<Candidate>().swap(maybe);
  return out;
}

bool isLockedLayer(const AcDbEntity* e) {
  auto* l = e->layerId().isValid() ? AcDbLayerTableRecord::cast(e->layerId().stub()->object) : nullptr;
  return l && l->isLocked();
}

bool matchKeyword(const std::wstring& input, const std::wstring& list, std::wstring& found) {
  std::wstring u = upper(input);
  if (u.empty()) return false;
  size_t pos = 0;
  std::wstring l = list;
  size_t us = l.find(L'_');
  if (us != std::wstring::npos) l = l.substr(0, us);
  while (pos < l.size()) {
    size_t e = l.find(L' ', pos);
    if (e == std::wstring::npos) e = l.size();
    std::wstring kw = l.substr(pos, e - pos);
    pos = e + 1;
    if (kw.empty()) continue;
    size_t req = 0;
    while (req < kw.size() && !(kw[req] >= L'a' && kw[req] <= L'z')) ++req;
    if (req == 0) req = kw.size();
    std::wstring ukw = upper(kw);
    if (u.size() >= std::min(req, ukw.size()) && ukw.compare(0, u.size(), u) == 0) {
      found = kw;
      return true;
    }
  }
  return false;
}

}  // namespace

int acutWcMatch(const ACHAR* string, const ACHAR* pattern) {
  if (!string || !pattern) return RTERROR;
  return CadSelectionPattern(pattern).matches(string, std::wcslen(string)) ? RTNORM : RTERROR;
}

namespace CadSelection {

bool matches(const AcDbEntity* ent, const resbuf* filter) {
  if (!filter) return true;
  return CadSelectionFilter(filter).matches(ent);
}

std::vector<AcDbObjectId> all(const resbuf* filter, bool allSpaces) {
  std::vector<AcDbObjectId> out;
  CadSelectionFilter f(filter);
  if (filter && f.asksTypeAndLayerOnly()) {
    // The filter is walked once for each of the pairs of type and layer met last.
    RecentAnswers<TypeOnLayer> kinds;
    // An entity's type and layer kept with its box (while it is unchanged) are found without a
    // look at the entity itself.
    const CadEntityBoxes& boxes = CadEntityBoxes::shared();
    forEachEntity(allSpaces, [&](AcDbObjectId id, AcDbEntity* e) {
      const CadEntityBoxes::Kept* kind = boxes.knownKind(id.stub());
      const AcRxClass* type = kind ? kind->type : e->isA();
      const AcDbStub* layer = kind ? kind->layer : e->layerId().stub();
      if (kinds.get({type, layer}, [&] { return f.matches(type, layer); })) out.push_back(id);
    }, &boxes);
    return out;
  }
  forEachEntity(allSpaces, [&](AcDbObjectId id, AcDbEntity* e) {
    if (f.matches(e)) out.push_back(id);
  });
  return out;
}

std::vector<AcDbObjectId> window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing, const resbuf* filter) {
  return selectByArea({a, b}, true, crossing ? AreaTest::kMet : AreaTest::kEnclosed, filter);
}

std::vector<AcDbObjectId> polygon(const std::vector<AcGePoint3d>& poly, bool crossing, bool fence,
                                  const resbuf* filter) {
  if (poly.size() < (fence ? 2u : 3u)) return {};
  return selectByArea(poly, false,
                      fence      ? AreaTest::kCrossed
                      : crossing ? AreaTest::kMet
                                 : AreaTest::kEnclosed,
                      filter);
}

AcGePoint3d ucsToWorld(const AcGePoint3d& p) {
  ads_point u = {p.x, p.y, p.z}, w;
  return acdbUcs2Wcs(u, w, false) ? AcGePoint3d(w[0], w[1], w[2]) : p;
}

bool isRightToLeft(const AcGePoint3d& first, const AcGePoint3d& second) {
  AcGeMatrix3d toDisplay = CadHost::instance().variables().view().worldToDisplay();
  return (toDisplay * ucsToWorld(second)).x < (toDisplay * ucsToWorld(first)).x;
}

bool parsePoint(const std::wstring& text, AcGePoint3d& out) {
  return CadInputValue::parsePoint(text, CadHost::instance().commandLine().lastPoint(), out);
}

int interactive(const Options& o, const resbuf* filter, std::vector<AcDbObjectId>& out, std::vector<CadPick>* how) {
  CadCommandLine& line = CadHost::instance().commandLine();
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  bool removing = false;
  // How each member was chosen, kept only for a caller that asks.
  const bool keepHow = how != nullptr;
  std::vector<CadPick> chosenHow(keepHow ? out.size() : 0);
  // What out holds, for telling a new entity from one already chosen without searching out.
  // The table of a large selection before is used again: its room is already there.
  static CadStubIndex spare;
  CadStubIndex members;
  std::swap(members, spare);
  struct GiveBack {
    CadStubIndex& from;
    ~GiveBack() { std::swap(from, spare); }
  } giveBack{members};
  // The index is made when first asked: a selection that ends with one set of distinct
  // members (a set handed over by a command) never needs it.
  bool membersIndexed = false;
  auto indexMembers = [&] {
    if (membersIndexed) return;
    members.clear();
    members.reserve(out.size());
    for (const AcDbObjectId& id : out) members.insert(id.stub(), 0);
    membersIndexed = true;
  };
  // picked: the point the entities were picked at (null when chosen otherwise, by method).
  // distinctEntities: ids are entities, each once; filtered: each passes the filter already;
  // live: besides, none is erased or gone from the drawing.
  auto addIdsBy = [&](const std::vector<AcDbObjectId>& ids, int method, const AcGePoint3d* picked,
                      bool distinctEntities = false, bool filtered = false, bool live = false) {
    int found = 0, added = 0;
    CadSelectionFilter f(filter);
    if (distinctEntities && !removing && out.empty() && !picked) {
      // Nothing chosen yet: each member is new, and none need be sought. Without a filter the
      // entities themselves need not be looked at.
      const bool look = (filter && !filtered) || o.rejectLocked;
      CadPick p;
      p.method = method;
      if (live && !look) {
        // Each member is taken as it is: their slots need not be looked at.
        out.assign(ids.begin(), ids.end());
        if (keepHow) chosenHow.assign(ids.size(), p);
      } else {
        out.reserve(ids.size());
        if (keepHow) chosenHow.reserve(ids.size());
        for (const auto& id : ids) {
          if (!id.isValid() || id.isErased() || !id.stub()->object) continue;
          if (look) {
            auto* e = AcDbEntity::cast(id.stub()->object);
            if (!e || !f.matches(e)) continue;
            if (o.rejectLocked && isLockedLayer(e)) continue;
          }
          out.push_back(id);
          if (keepHow) chosenHow.push_back(p);
        }
      }
      found = added = static_cast<int>(out.size());
      membersIndexed = false;
      line.print(L"找到 " + std::to_wstring(found) + L" 个，总计 " + std::to_wstring(out.size()) + L" 个\n");
      return found;
    }
    indexMembers();
    // Room for a large set at once (a few at a time grow as they always did).
    if (!removing && ids.size() > 64) {
      out.reserve(std::max(out.size() + ids.size(), 2 * out.capacity()));
      if (keepHow) chosenHow.reserve(std::max(chosenHow.size() + ids.size(), 2 * chosenHow.capacity()));
      members.reserve(members.size() + ids.size());
    }
    for (const auto& id : ids) {
      if (!id.isValid() || id.isErased()) continue;
      auto* e = AcDbEntity::cast(id.stub()->object);
      if (!e || !f.matches(e)) continue;
      if (o.rejectLocked && isLockedLayer(e)) continue;
      ++found;
      // Adding, the member is recorded in the same look as it is sought.
      const bool chosen = removing ? members.contains(id.stub()) : !members.insert(id.stub(), 0).second;
      if (removing) {
        if (chosen) {
          auto it = std::find(out.begin(), out.end(), id);
          if (keepHow) chosenHow.erase(chosenHow.begin() + (it - out.begin()));
          out.erase(it);
          if (std::find(out.begin(), out.end(), id) == out.end()) members.erase(id.stub());
        }
      } else if (!chosen || o.duplicates) {
        out.push_back(id);
        if (keepHow) {
          CadPick p;
          p.method = method;
          if (picked) {
            p.point = *picked;
            p.marker = CadSelectionSets::markerAt(e, *picked);
          }
          chosenHow.push_back(p);
        }
        ++added;
      }
    }
    std::wstring msg = L"找到 " + std::to_wstring(found) + L" 个";
    if (found && !removing && added < found) msg += L"（" + std::to_wstring(found - added) + L" 个重复）";
    line.print(msg + L"，总计 " + std::to_wstring(out.size()) + L" 个\n");
    return found;
  };
  auto addIds = [&](const std::vector<AcDbObjectId>& ids) { return addIdsBy(ids, CadPick::kNonSpecific, nullptr); };
  auto addWindow = [&](const AcGePoint3d& a, const AcGePoint3d& b, bool crossing) {
    return addIdsBy(window(a, b, crossing, nullptr), crossing ? CadPick::kCrossing : CadPick::kWindow, nullptr, true);
  };
  // A corner of a window, asked until a point is given: RTNORM, RTNONE (an empty answer), RTCAN.
  auto askCorner = [&](const wchar_t* ask, AcGePoint3d& p) {
    while (true) {
      CadAnswer c = line.prompt(ask);
      if (c.cancelled()) return RTCAN;
      if (c.kind == CadAnswer::Text && c.text.empty()) return RTNONE;
      bool ok = c.kind == CadAnswer::Point
                    ? (p = AcGePoint3d(c.pt[0], c.pt[1], c.pt[2]), std::isfinite(p.x) && std::isfinite(p.y))
                    : parsePoint(c.text, p);
      if (ok) {
        line.setLastPoint(p);
        return RTNORM;
      }
      line.printError(L"点无效。\n");
    }
  };
  // A pick; on empty space it is the first corner of a window (crossing when the other corner
  // is to its left on screen). RTCAN when the other corner is cancelled, else how many were found.
  auto addPicked = [&](const AcGePoint3d& p) {
    std::vector<AcDbObjectId> hit = sets.pickAt(p);
    if (!hit.empty()) return addIdsBy(hit, CadPick::kPick, &p);
    AcGePoint3d other;
    int r = askCorner(L"指定对角点: ", other);
    if (r == RTCAN) return RTCAN;
    if (r != RTNORM) return addIdsBy({}, CadPick::kPick, &p);
    return addWindow(p, other, isRightToLeft(p, other));
  };
  // Whatever way the prompt ends, the caller learns how each entity chosen was chosen.
  struct Report {
    std::vector<CadPick>& from;
    std::vector<CadPick>* to;
    ~Report() {
      if (to) *to = std::move(from);
    }
  } report{chosenHow, how};
  while (true) {
    CadAnswer a = line.prompt(removing ? o.removePrompt : o.addPrompt);
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Picks) {
      // A set handed over by acedCommand (RTPICKS): its live members.
      if (auto* s = sets.members(a.name)) {
        addIdsBy(*s, CadPick::kNonSpecific, nullptr, sets.holdsDistinctEntities(a.name), false,
                 sets.holdsLiveEntitiesAsMade(a.name));
        if (o.single) return RTNORM;
      } else {
        line.printError(L"*无效选择*\n");
      }
      continue;
    }
    if (a.kind == CadAnswer::Name) {
      AcDbObjectId id;
      acdbGetObjectId(id, a.name);
      if (addIds({id}) && o.single) return RTNORM;
      continue;
    }
    if (a.kind == CadAnswer::Point) {
      int found = addPicked(AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]));
      if (found == RTCAN) return RTCAN;
      if (found && o.single) return RTNORM;
      continue;
    }
    std::wstring t = a.text;
    if (t.empty()) return RTNORM;
    std::wstring u = upper(t);
    // "_W": an option by its international name.
    if (u.size() > 1 && u[0] == L'_') u.erase(0, 1);
    if (CadSelectionExpression::isSelection(t)) {
      // (ssget "X" '((0 . "LINE"))): how a script selects by a filter.
      std::vector<AcDbObjectId> chosen;
      std::wstring error;
      int r = CadSelectionExpression::evaluate(t, chosen, error);
      if (r == RTCAN) return RTCAN;
      if (r != RTNORM) {
        line.printError(error + L"\n");
        continue;
      }
      addIds(chosen);
      if (o.single && !chosen.empty()) return RTNORM;
      continue;
    }
    std::wstring kw;
    if (o.keywords && matchKeyword(t, o.keywordList, kw)) {
      if (sets.keywordCallback()) {
        resbuf* r = sets.keywordCallback()(kw.c_str());
        acutRelRb(r);
      }
      continue;
    }
    AcGePoint3d p;
    if (parsePoint(t, p)) {
      line.setLastPoint(p);
      int found = addPicked(p);
      if (found == RTCAN) return RTCAN;
      if (found && o.single) return RTNORM;
      continue;
    }
    if (u[0] == L'#') {  // a handle: how a script names one entity
      AcDbObjectId id;
      if (db()) db()->getAcDbObjectId(id, false, AcDbHandle(u.c_str() + 1));
      if (id.isValid() && !id.isErased() && AcDbEntity::cast(id.stub()->object)) {
        if (addIds({id}) && o.single) return RTNORM;
      } else {
        line.printError(L"*无效选择*\n");
      }
      continue;
    }
    if (u == L"W" || u == L"C" || u == L"BOX") {
      // Each corner is asked until a point is given; an empty answer gives up the window.
      AcGePoint3d corners[2];
      int given = 0;
      for (const wchar_t* ask : {L"指定第一个角点: ", L"指定对角点: "}) {
        int r = askCorner(ask, corners[given]);
        if (r == RTCAN) return RTCAN;
        if (r != RTNORM) break;
        ++given;
      }
      if (given < 2) {
        line.printError(L"*无效*\n");
        continue;
      }
      bool crossing = u == L"C" || (u == L"BOX" && isRightToLeft(corners[0], corners[1]));
      addWindow(corners[0], corners[1], crossing);
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"ALL") {
      // Nothing chosen yet: the filter is applied as the drawing is walked, once.
      if (out.empty() && !removing)
        addIdsBy(all(filter, false), CadPick::kNonSpecific, nullptr, true, true);
      else
        addIdsBy(all(nullptr, false), CadPick::kNonSpecific, nullptr, true);
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"P") {
      addIds(sets.previousSelection());
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"L") {
      std::vector<AcDbObjectId> last;
      std::vector<AcDbObjectId> everything = all(nullptr, false);
      if (!everything.empty()) last.push_back(everything.back());
      addIds(last);
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"R") {
      removing = true;
      continue;
    }
    if (u == L"A") {
      removing = false;
      continue;
    }
    if (o.other && sets.otherCallback()) {
      resbuf* r = sets.otherCallback()(t.c_str());
      acutRelRb(r);
      continue;
    }
    line.printError(L"*无效选择*\n需要点或 窗口(W)/上一个(L)/窗交(C)/框(BOX)/全部(ALL)/添加(A)/删除(R)/前一个(P)\n");
  }
}

}  // namespace CadSelection

// Keyword matching shared with the prompts.
bool cadMatchKeyword(const std::wstring& input, const std::wstring& list, std::wstring& found) {
  return matchKeyword(input, list, found);
}
