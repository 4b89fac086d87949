/*
 * Selects entities of the working database. It offers filtered scans of model or current space,
 * window and crossing rectangles, polygon and fence tests, and an interactive prompt loop that
 * builds a selection from picks, names, handles, keywords, typed points, script expressions and
 * window commands. The geometric tests use x and y only, on outlines sampled from an entity's
 * curve pieces or, for other entities, its extents box. The prompt loop keeps a record of how each
 * id was chosen, at the same index as the id, and hands it back however the loop returns.
 */
#include "cad/CadSelection.h"

#include <cmath>
#include <cwchar>

#include "cad/AcDbEntities.h"
#include "cad/CadHost.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelectionExpression.h"
#include "cad/CadSelectionFilter.h"
#include "cad/CadSelectionPattern.h"

namespace {

std::wstring upper(std::wstring s) { return cadUpper(s); }

// Can be null, which forEachEntity turns into an empty scan.
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

template <typename F>
void forEachEntity(bool allSpaces, F&& f) {
  AcDbDatabase* d = db();
  if (!d) return;
  std::vector<AcDbObjectId> spaces;
  // With allSpaces, model space then paper space; otherwise the current space alone.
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
      // The slot is fetched 16 ahead, so that when it is 8 ahead its object pointer can be read
      // without a stall.
      if (i + 16 < n) __builtin_prefetch(ids[i + 16].stub());
      if (i + 8 < n)
        if (AcDbStub* ahead = ids[i + 8].stub()) {
          // Its first 64 bytes (type, layer, colour) may straddle two cache lines.
          __builtin_prefetch(ahead->object);
          __builtin_prefetch(reinterpret_cast<const char*>(ahead->object) + 63);
        }
      AcDbStub* s = ids[i].stub();
      // f only sees slots that hold a live, unerased object.
      if (!s || !s->object || s->erased) continue;
      f(ids[i], static_cast<AcDbEntity*>(s->object));
    }
  }
}

// Even-odd ray cast to the right of (x, y); j trails i, so the last edge runs from the back point
// to the front. The span test ensures poly[j].y differs from poly[i].y before dividing. Example:
// square (0,0)-(2,2) and point (1,1): only the right edge lies to the right of x = 1, so one
// toggle gives inside.
bool pointInPolygon(const std::vector<AcGePoint3d>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if (((poly[i].y > y) != (poly[j].y > y)) &&
        (x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x))
      in = !in;
  }
  return in;
}

bool segmentsCross(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d) {
  auto cross = [](const AcGePoint3d& o, const AcGePoint3d& p, const AcGePoint3d& q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  // Each segment's ends must fall on opposite sides of the other's line. A zero product is grouped
  // with the negative side, so touching and collinear cases depend on where the other end lies.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Points along an entity, for crossing tests.
std::vector<AcGePoint3d> outline(const AcDbEntity* e) {
  std::vector<AcGePoint3d> pts;
  if (auto* c = AcDbCurve::cast(e)) {
    std::vector<AcDbCurve::Piece> ps;
    c->pieces(ps);
    for (const auto& p : ps) {
      // Each arc piece is sampled as 32 chords and each straight piece by its two ends; shared
      // piece ends appear twice.
      int n = p.arc ? 32 : 1;
      for (int k = 0; k <= n; ++k) pts.push_back(p.pointAt((double)k / n));
    }
    return pts;
  }
  AcDbExtents ext;
  if (e->getGeomExtents(ext) == Acad::eOk) {
    AcGePoint3d a = ext.minPoint(), b = ext.maxPoint();
    // The extents rectangle, first corner repeated so it forms a closed outline.
    pts = {a, AcGePoint3d(b.x, a.y, a.z), b, AcGePoint3d(a.x, b.y, a.z), a};
  }
  return pts;
}

bool isLockedLayer(const AcDbEntity* e) {
  // An entity without a valid layer counts as unlocked.
  auto* l = e->layerId().isValid() ? AcDbLayerTableRecord::cast(e->layerId().stub()->object) : nullptr;
  return l && l->isLocked();
}

// The list is split on spaces, and anything from the first underscore on is ignored. In each
// keyword, the leading run before the first lowercase letter is the part that must be typed; a
// keyword that starts in lowercase must be typed in full. Example: with "Width Length", "w" or
// "WID" gives "Width", while "x" matches nothing.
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
  // RTNORM for a match; RTERROR for no match or a null argument.
  if (!string || !pattern) return RTERROR;
  return CadSelectionPattern(pattern).matches(string, std::wcslen(string)) ? RTNORM : RTERROR;
}

namespace CadSelection {

bool matches(const AcDbEntity* ent, const resbuf* filter) {
  // A null filter accepts every entity.
  if (!filter) return true;
  return CadSelectionFilter(filter).matches(ent);
}

std::vector<AcDbObjectId> all(const resbuf* filter, bool allSpaces) {
  std::vector<AcDbObjectId> out;
  CadSelectionFilter f(filter);
  forEachEntity(allSpaces, [&](AcDbObjectId id, AcDbEntity* e) {
    if (f.matches(e)) out.push_back(id);
  });
  return out;
}

std::vector<AcDbObjectId> window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing, const resbuf* filter) {
  // The corners are normalised, so the window works whichever way it was dragged.
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::vector<AcGePoint3d> box = {AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y0, 0), AcGePoint3d(x1, y1, 0),
                                  AcGePoint3d(x0, y1, 0)};
  std::vector<AcDbObjectId> out;
  CadSelectionFilter f(filter);
  forEachEntity(false, [&](AcDbObjectId id, AcDbEntity* e) {
    AcDbExtents ext;
    // Entities without extents are skipped before the filter is tried.
    if (e->getGeomExtents(ext) != Acad::eOk || !f.matches(e)) return;
    AcGePoint3d mn = ext.minPoint(), mx = ext.maxPoint();
    // A window takes an entity only when its whole extents lie inside.
    bool inside = mn.x >= x0 && mx.x <= x1 && mn.y >= y0 && mx.y <= y1;
    if (inside) {
      out.push_back(id);
      return;
    }
    // A crossing also needs the extents to overlap the box. It then takes an entity if any outline
    // point is inside, or any outline segment crosses a box edge.
    if (!crossing || mx.x < x0 || mn.x > x1 || mx.y < y0 || mn.y > y1) return;
    std::vector<AcGePoint3d> pts = outline(e);
    for (size_t k = 0; k < pts.size(); ++k) {
      if (pts[k].x >= x0 && pts[k].x <= x1 && pts[k].y >= y0 && pts[k].y <= y1) {
        out.push_back(id);
        return;
      }
      if (k + 1 < pts.size())
        for (int s = 0; s < 4; ++s)
          if (segmentsCross(pts[k], pts[k + 1], box[s], box[(s + 1) % 4])) {
            out.push_back(id);
            return;
          }
    }
    // A closed outline around the whole window.
    if (pts.size() > 2 && pointInPolygon(pts, x0, y0)) out.push_back(id);
  });
  return out;
}

std::vector<AcDbObjectId> polygon(const std::vector<AcGePoint3d>& poly, bool crossing, bool fence,
                                  const resbuf* filter) {
  std::vector<AcDbObjectId> out;
  // A fence needs two points and a polygon three.
  if (poly.size() < (fence ? 2u : 3u)) return out;
  CadSelectionFilter f(filter);
  forEachEntity(false, [&](AcDbObjectId id, AcDbEntity* e) {
    if (!f.matches(e)) return;
    std::vector<AcGePoint3d> pts = outline(e);
    if (pts.empty()) return;
    // allIn starts true only for polygons; fences never count points as inside, so only a crossing
    // selects for them.
    bool allIn = !fence, anyIn = false, cross = false;
    for (size_t k = 0; k < pts.size(); ++k) {
      bool in = !fence && pointInPolygon(poly, pts[k].x, pts[k].y);
      allIn = allIn && in;
      anyIn = anyIn || in;
      if (k + 1 < pts.size()) {
        // A fence is an open path, so its closing edge is left out.
        size_t edges = fence ? poly.size() - 1 : poly.size();
        for (size_t s = 0; s < edges && !cross; ++s)
          cross = segmentsCross(pts[k], pts[k + 1], poly[s], poly[(s + 1) % poly.size()]);
      }
    }
    // Window polygon: every outline point inside. Crossing polygon: any point inside or any
    // crossing. Fence: any crossing.
    if (fence ? cross : (allIn || (crossing && (anyIn || cross)))) out.push_back(id);
  });
  return out;
}

bool parsePoint(const std::wstring& text, AcGePoint3d& out) {
  // The command line's last point is passed as the reference for the text.
  return CadInputValue::parsePoint(text, CadHost::instance().commandLine().lastPoint(), out);
}

// Returns RTNORM when the user ends with empty input, or in single mode after something is found;
// returns RTCAN on cancel. out may already hold ids when called.
int interactive(const Options& o, const resbuf* filter, std::vector<AcDbObjectId>& out, std::vector<CadPick>* how) {
  CadCommandLine& line = CadHost::instance().commandLine();
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  bool removing = false;
  // One default CadPick for each id already in out keeps chosenHow index-aligned with out.
  std::vector<CadPick> chosenHow(out.size());
  // picked: the point the entities were picked at (null when chosen otherwise, by method).
  auto addIdsBy = [&](const std::vector<AcDbObjectId>& ids, int method, const AcGePoint3d* picked) {
    int found = 0, added = 0;
    CadSelectionFilter f(filter);
    for (const auto& id : ids) {
      auto* e = AcDbEntity::cast(id.stub()->object);
      // Every way of choosing passes through the filter and, if asked, the locked-layer check.
      if (!e || !f.matches(e)) continue;
      if (o.rejectLocked && isLockedLayer(e)) continue;
      ++found;
      auto it = std::find(out.begin(), out.end(), id);
      if (removing) {
        if (it != out.end()) {
          // The same index is erased in both vectors to keep them aligned.
          chosenHow.erase(chosenHow.begin() + (it - out.begin()));
          out.erase(it);
        }
      } else if (it == out.end() || o.duplicates) {
        out.push_back(id);
        CadPick p;
        p.method = method;
        if (picked) {
          p.point = *picked;
          p.marker = CadSelectionSets::markerAt(e, *picked);
        }
        chosenHow.push_back(p);
        ++added;
      }
    }
    // Reports how many were found, how many of those were already chosen when adding, and the
    // running total.
    std::wstring msg = L"找到 " + std::to_wstring(found) + L" 个";
    if (found && !removing && added < found) msg += L"（" + std::to_wstring(found - added) + L" 个重复）";
    line.print(msg + L"，总计 " + std::to_wstring(out.size()) + L" 个\n");
    // found, not added, is returned, so single mode still ends when every entity found was already
    // chosen.
    return found;
  };
  auto addIds = [&](const std::vector<AcDbObjectId>& ids) { return addIdsBy(ids, CadPick::kNonSpecific, nullptr); };
  auto addPicked = [&](const AcGePoint3d& p) { return addIdsBy(sets.pickAt(p), CadPick::kPick, &p); };
  // Whatever way the prompt ends, the caller learns how each entity chosen was chosen.
  struct Report {
    std::vector<CadPick>& from;
    std::vector<CadPick>* to;
    ~Report() {
      if (to) *to = from;
    }
  } report{chosenHow, how};
  while (true) {
    CadAnswer a = line.prompt(removing ? o.removePrompt : o.addPrompt);
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Picks) {
      if (auto* s = sets.members(a.name)) addIds(*s);
      // Single mode ends after a named set, even one that held nothing.
      if (o.single) return RTNORM;
      continue;
    }
    if (a.kind == CadAnswer::Name) {
      AcDbObjectId id;
      acdbGetObjectId(id, a.name);
      if (addIds({id}) && o.single) return RTNORM;
      continue;
    }
    if (a.kind == CadAnswer::Point) {
      if (addPicked(AcGePoint3d(a.pt[0], a.pt[1], a.pt[2])) && o.single) return RTNORM;
      continue;
    }
    std::wstring t = a.text;
    // Empty text finishes the selection.
    if (t.empty()) return RTNORM;
    std::wstring u = upper(t);
    // Expressions are tried before keywords and points, so they are never taken for either.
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
        // Only the callback's side effects count; its result is released at once.
        resbuf* r = sets.keywordCallback()(kw.c_str());
        acutRelRb(r);
      }
      continue;
    }
    AcGePoint3d p;
    if (parsePoint(t, p)) {
      // The typed point becomes the last point before picking, as with later relative input.
      line.setLastPoint(p);
      if (addPicked(p) && o.single) return RTNORM;
      continue;
    }
    if (u[0] == L'#') {  // a handle: how a script names one entity
      AcDbObjectId id;
      // With no database the id stays invalid and the error below is printed.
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
        while (true) {
          CadAnswer c = line.prompt(ask);
          if (c.cancelled()) return RTCAN;
          if (c.kind == CadAnswer::Text && c.text.empty()) break;
          AcGePoint3d& p = corners[given];
          bool ok = c.kind == CadAnswer::Point
                        ? (p = AcGePoint3d(c.pt[0], c.pt[1], c.pt[2]), std::isfinite(p.x) && std::isfinite(p.y))
                        : parsePoint(c.text, p);
          if (ok) {
            line.setLastPoint(p);
            ++given;
            break;
          }
          line.printError(L"点无效。\n");
        }
        // Without a first corner the second is not asked for.
        if (given == 0) break;
      }
      if (given < 2) {
        line.printError(L"*无效*\n");
        continue;
      }
      // BOX turns crossing when the second corner lies left of the first; for example (10,0) then
      // (2,5) is crossing.
      bool crossing = u == L"C" || (u == L"BOX" && corners[1].x < corners[0].x);
      // window() runs unfiltered here because addIdsBy applies the filter.
      addIdsBy(window(corners[0], corners[1], crossing, nullptr), crossing ? CadPick::kCrossing : CadPick::kWindow,
               nullptr);
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"ALL") {
      addIds(all(nullptr, false));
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
      // "L" takes the last entity of the current space in scan order.
      if (!everything.empty()) last.push_back(everything.back());
      addIds(last);
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"R") {
      // Only the prompt and addIdsBy change in removing mode; every way of choosing then removes.
      removing = true;
      continue;
    }
    if (u == L"A") {
      removing = false;
      continue;
    }
    // Unrecognised text goes to the other callback when the options ask for it; otherwise the help
    // text is printed.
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
