#include "cad/CadSelection.h"

#include <cmath>
#include <cwctype>

#include "cad/AcDbEntities.h"
#include "cad/CadHost.h"

namespace {

std::wstring upper(std::wstring s) { return cadUpper(s); }

bool wcOne(const std::wstring& s, size_t si, const std::wstring& p, size_t pi) {
  while (pi < p.size()) {
    wchar_t c = p[pi];
    if (c == L'*') {
      for (size_t k = si; k <= s.size(); ++k)
        if (wcOne(s, k, p, pi + 1)) return true;
      return false;
    }
    if (si >= s.size()) return false;
    wchar_t x = s[si];
    if (c == L'`' && pi + 1 < p.size()) {
      if (x != p[pi + 1]) return false;
      pi += 2;
      ++si;
      continue;
    }
    if (c == L'?') {
    } else if (c == L'#') {
      if (!std::iswdigit(x)) return false;
    } else if (c == L'@') {
      if (!std::iswalpha(x) && x < 0x80) return false;
    } else if (c == L'.') {
      if (std::iswalnum(x)) return false;
    } else if (c == L'[') {
      size_t close = p.find(L']', pi + 2);
      if (close == std::wstring::npos) return false;
      bool neg = p[pi + 1] == L'~';
      bool hit = false;
      for (size_t k = pi + 1 + (neg ? 1 : 0); k < close; ++k) {
        if (k + 2 < close && p[k + 1] == L'-') {
          hit |= x >= p[k] && x <= p[k + 2];
          k += 2;
        } else {
          hit |= x == p[k];
        }
      }
      if (hit == neg) return false;
      pi = close + 1;
      ++si;
      continue;
    } else if (c != x) {
      return false;
    }
    ++pi;
    ++si;
  }
  return si == s.size();
}

std::wstring nameOf(AcDbObjectId id) {
  auto* r = id.isValid() ? AcDbSymbolTableRecord::cast(id.stub()->object) : nullptr;
  return r ? r->name() : L"";
}

AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// One filter item against the entity, with an optional relational operator for numbers.
bool itemMatches(const AcDbEntity* e, const resbuf* item, const std::wstring& op) {
  auto text = [&](const std::wstring& v) {
    return acutWcMatch(v.c_str(), item->resval.rstring ? item->resval.rstring : L"") == RTNORM;
  };
  auto num = [&](double v, double f) {
    if (op.empty() || op == L"=") return v == f;
    if (op == L"!=" || op == L"/=" || op == L"<>") return v != f;
    if (op == L"<") return v < f;
    if (op == L"<=") return v <= f;
    if (op == L">") return v > f;
    if (op == L">=") return v >= f;
    if (op == L"*") return true;
    return false;
  };
  switch (item->restype) {
    case 0:
      return text(e->isA()->dxfName());
    case 8:
      return text(nameOf(e->layerId()));
    case 6:
      return text(nameOf(e->linetypeId()).empty() ? L"BYLAYER" : nameOf(e->linetypeId()));
    case 62:
      return num(e->colorIndex(), item->resval.rint);
    case 370:
      return num(e->lineWeight(), item->resval.rint);
    case 60:
      return num(e->visibility() == AcDb::kInvisible ? 1 : 0, item->resval.rint);
    case 2:
      if (auto* r = AcDbBlockReference::cast(e)) return text(nameOf(r->blockTableRecord()));
      return false;
    case 1:
      if (auto* t = AcDbText::cast(e)) return text(t->textStringConst());
      if (auto* m = AcDbMText::cast(e)) return text(m->contentsConst());
      return false;
    case 7:
      if (auto* t = AcDbText::cast(e)) return text(nameOf(t->textStyle()));
      return false;
    case 67: {
      AcDbDatabase* d = e->database();
      bool paper = d && e->ownerId() == d->paperSpaceId();
      return num(paper ? 1 : 0, item->resval.rint);
    }
    case 40:
      if (auto* c = AcDbCircle::cast(e)) return num(c->radius(), item->resval.rreal);
      if (auto* a = AcDbArc::cast(e)) return num(a->radius(), item->resval.rreal);
      if (auto* t = AcDbText::cast(e)) return num(t->height(), item->resval.rreal);
      return false;
    case 70:
      if (auto* p = AcDbPolyline::cast(e)) return num(p->isClosed() ? 1 : 0, item->resval.rint);
      return false;
    case -3: {
      // Extended data of the named applications (all must be present).
      for (const resbuf* a = item->rbnext; a && a->restype == 1001; a = a->rbnext) {
        resbuf* x = e->xData(a->resval.rstring);
        if (!x) return false;
        acutRelRb(x);
      }
      if (!item->rbnext || item->rbnext->restype != 1001) {
        resbuf* x = e->xData();
        bool any = x != nullptr;
        acutRelRb(x);
        return any;
      }
      return true;
    }
    default:
      return true;  // groups the stand-in does not know do not restrict
  }
}

// Evaluates a run of filter items up to the end or a closing operator; an implicit AND.
bool evalSeq(const AcDbEntity* e, const resbuf*& rb, const std::wstring& logic) {
  std::vector<bool> results;
  while (rb) {
    if (rb->restype == -4) {
      std::wstring op = upper(rb->resval.rstring ? rb->resval.rstring : L"");
      if (op == L"AND>" || op == L"OR>" || op == L"XOR>" || op == L"NOT>") {
        rb = rb->rbnext;
        break;
      }
      if (op == L"<AND" || op == L"<OR" || op == L"<XOR" || op == L"<NOT") {
        rb = rb->rbnext;
        bool r = evalSeq(e, rb, op.substr(1));
        results.push_back(r);
        continue;
      }
      // A relational operator for the next item.
      const resbuf* item = rb->rbnext;
      if (!item) break;
      results.push_back(itemMatches(e, item, op));
      rb = item->rbnext;
      continue;
    }
    if (rb->restype == -3) {
      const resbuf* item = rb;
      results.push_back(itemMatches(e, item, L""));
      rb = rb->rbnext;
      while (rb && rb->restype == 1001) rb = rb->rbnext;
      continue;
    }
    results.push_back(itemMatches(e, rb, L""));
    rb = rb->rbnext;
  }
  if (logic == L"OR") {
    for (bool b : results)
      if (b) return true;
    return false;
  }
  if (logic == L"XOR") return results.size() == 2 && results[0] != results[1];
  if (logic == L"NOT") return !(results.empty() ? true : results[0]);
  for (bool b : results)
    if (!b) return false;
  return true;
}

void forEachEntity(bool allSpaces, const std::function<void(AcDbObjectId, AcDbEntity*)>& f) {
  AcDbDatabase* d = db();
  if (!d) return;
  std::vector<AcDbObjectId> spaces;
  spaces.push_back(allSpaces ? d->modelSpaceId() : d->currentSpaceId());
  if (allSpaces) spaces.push_back(d->paperSpaceId());
  for (AcDbObjectId sid : spaces) {
    auto* space = sid.isValid() ? AcDbBlockTableRecord::cast(sid.stub()->object) : nullptr;
    if (!space) continue;
    for (const auto& id : space->entityIds()) {
      AcDbStub* s = id.stub();
      if (!s || !s->object || s->erased) continue;
      f(id, static_cast<AcDbEntity*>(s->object));
    }
  }
}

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
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Points along an entity, for crossing tests.
std::vector<AcGePoint3d> outline(const AcDbEntity* e) {
  std::vector<AcGePoint3d> pts;
  if (auto* c = AcDbCurve::cast(e)) {
    std::vector<AcDbCurve::Piece> ps;
    c->pieces(ps);
    for (const auto& p : ps) {
      int n = p.arc ? 32 : 1;
      for (int k = 0; k <= n; ++k) pts.push_back(p.pointAt((double)k / n));
    }
    return pts;
  }
  AcDbExtents ext;
  if (e->getGeomExtents(ext) == Acad::eOk) {
    AcGePoint3d a = ext.minPoint(), b = ext.maxPoint();
    pts = {a, AcGePoint3d(b.x, a.y, a.z), b, AcGePoint3d(a.x, b.y, a.z), a};
  }
  return pts;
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
  std::wstring s = upper(string), p = upper(pattern);
  size_t pos = 0;
  while (true) {
    size_t comma = std::wstring::npos;
    for (size_t k = pos; k < p.size(); ++k) {
      if (p[k] == L'`') {
        ++k;
        continue;
      }
      if (p[k] == L',') {
        comma = k;
        break;
      }
    }
    std::wstring one = p.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
    bool neg = !one.empty() && one[0] == L'~';
    bool hit = wcOne(s, 0, neg ? one.substr(1) : one, 0);
    if (hit != neg) return RTNORM;
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
  return RTERROR;
}

namespace CadSelection {

bool matches(const AcDbEntity* ent, const resbuf* filter) {
  if (!filter) return true;
  const resbuf* rb = filter;
  return evalSeq(ent, rb, L"AND");
}

std::vector<AcDbObjectId> all(const resbuf* filter, bool allSpaces) {
  std::vector<AcDbObjectId> out;
  forEachEntity(allSpaces, [&](AcDbObjectId id, AcDbEntity* e) {
    if (matches(e, filter)) out.push_back(id);
  });
  return out;
}

std::vector<AcDbObjectId> window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing, const resbuf* filter) {
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::vector<AcGePoint3d> box = {AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y0, 0), AcGePoint3d(x1, y1, 0),
                                  AcGePoint3d(x0, y1, 0)};
  std::vector<AcDbObjectId> out;
  forEachEntity(false, [&](AcDbObjectId id, AcDbEntity* e) {
    AcDbExtents ext;
    if (e->getGeomExtents(ext) != Acad::eOk || !matches(e, filter)) return;
    AcGePoint3d mn = ext.minPoint(), mx = ext.maxPoint();
    bool inside = mn.x >= x0 && mx.x <= x1 && mn.y >= y0 && mx.y <= y1;
    if (inside) {
      out.push_back(id);
      return;
    }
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
  if (poly.size() < (fence ? 2u : 3u)) return out;
  forEachEntity(false, [&](AcDbObjectId id, AcDbEntity* e) {
    if (!matches(e, filter)) return;
    std::vector<AcGePoint3d> pts = outline(e);
    if (pts.empty()) return;
    bool allIn = !fence, anyIn = false, cross = false;
    for (size_t k = 0; k < pts.size(); ++k) {
      bool in = !fence && pointInPolygon(poly, pts[k].x, pts[k].y);
      allIn = allIn && in;
      anyIn = anyIn || in;
      if (k + 1 < pts.size()) {
        size_t edges = fence ? poly.size() - 1 : poly.size();
        for (size_t s = 0; s < edges && !cross; ++s)
          cross = segmentsCross(pts[k], pts[k + 1], poly[s], poly[(s + 1) % poly.size()]);
      }
    }
    if (fence ? cross : (allIn || (crossing && (anyIn || cross)))) out.push_back(id);
  });
  return out;
}

bool parsePoint(const std::wstring& textIn, AcGePoint3d& out) {
  std::wstring text = textIn;
  bool rel = !text.empty() && text[0] == L'@';
  if (rel) text = text.substr(1);
  double v[3] = {0, 0, 0};
  int n = 0;
  size_t pos = 0;
  while (n < 3) {
    size_t comma = text.find(L',', pos);
    std::wstring part = text.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
    if (part.empty()) return false;
    wchar_t* end = nullptr;
    v[n] = std::wcstod(part.c_str(), &end);
    if (!end || *end) return false;
    ++n;
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
  if (n < 2) return false;
  out = AcGePoint3d(v[0], v[1], v[2]);
  if (rel) out = CadHost::instance().lastPoint() + out.asVector();
  return true;
}

int interactive(const Options& o, const resbuf* filter, std::vector<AcDbObjectId>& out) {
  CadHost& h = CadHost::instance();
  bool removing = false;
  auto addIds = [&](const std::vector<AcDbObjectId>& ids) {
    int found = 0, added = 0;
    for (const auto& id : ids) {
      auto* e = AcDbEntity::cast(id.stub()->object);
      if (!e || !matches(e, filter)) continue;
      if (o.rejectLocked && isLockedLayer(e)) continue;
      ++found;
      auto it = std::find(out.begin(), out.end(), id);
      if (removing) {
        if (it != out.end()) out.erase(it);
      } else if (it == out.end() || o.duplicates) {
        out.push_back(id);
        ++added;
      }
    }
    std::wstring msg = L"找到 " + std::to_wstring(found) + L" 个";
    if (found && !removing && added < found) msg += L"（" + std::to_wstring(found - added) + L" 个重复）";
    h.print(msg + L"，总计 " + std::to_wstring(out.size()) + L" 个\n");
    return found;
  };
  while (true) {
    CadAnswer a = h.prompt(removing ? o.removePrompt : o.addPrompt);
    if (a.kind == CadAnswer::Cancel || a.kind == CadAnswer::End) return RTCAN;
    if (a.kind == CadAnswer::Picks) {
      if (auto* s = h.set(a.name)) addIds(*s);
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
      if (addIds(h.pickAt(AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]))) && o.single) return RTNORM;
      continue;
    }
    std::wstring t = a.text;
    if (t.empty()) return RTNORM;
    std::wstring u = upper(t);
    std::wstring kw;
    if (o.keywords && matchKeyword(t, o.keywordList, kw)) {
      if (h.kwordCallback()) {
        resbuf* r = h.kwordCallback()(kw.c_str());
        acutRelRb(r);
      }
      continue;
    }
    AcGePoint3d p;
    if (parsePoint(t, p)) {
      h.lastPoint() = p;
      if (addIds(h.pickAt(p)) && o.single) return RTNORM;
      continue;
    }
    if (u[0] == L'#') {  // a handle: how a script names one entity
      AcDbObjectId id;
      if (db()) db()->getAcDbObjectId(id, false, AcDbHandle(u.c_str() + 1));
      if (id.isValid() && !id.isErased() && AcDbEntity::cast(id.stub()->object)) {
        if (addIds({id}) && o.single) return RTNORM;
      } else {
        h.print(L"*无效选择*\n");
      }
      continue;
    }
    if (u == L"W" || u == L"C" || u == L"BOX") {
      CadAnswer c1 = h.prompt(L"指定第一个角点: ");
      if (c1.kind == CadAnswer::Cancel || c1.kind == CadAnswer::End) return RTCAN;
      CadAnswer c2 = h.prompt(L"指定对角点: ");
      if (c2.kind == CadAnswer::Cancel || c2.kind == CadAnswer::End) return RTCAN;
      AcGePoint3d p1, p2;
      if ((c1.kind == CadAnswer::Point ? (p1 = AcGePoint3d(c1.pt[0], c1.pt[1], c1.pt[2]), true)
                                       : parsePoint(c1.text, p1)) &&
          (c2.kind == CadAnswer::Point ? (p2 = AcGePoint3d(c2.pt[0], c2.pt[1], c2.pt[2]), true)
                                       : parsePoint(c2.text, p2))) {
        bool crossing = u == L"C" || (u == L"BOX" && p2.x < p1.x);
        addIds(window(p1, p2, crossing, nullptr));
        if (o.single) return RTNORM;
      } else {
        h.print(L"*无效*\n");
      }
      continue;
    }
    if (u == L"ALL") {
      addIds(all(nullptr, false));
      if (o.single) return RTNORM;
      continue;
    }
    if (u == L"P") {
      addIds(h.previousSelection());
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
    if (o.other && h.otherCallback()) {
      resbuf* r = h.otherCallback()(t.c_str());
      acutRelRb(r);
      continue;
    }
    h.print(L"*无效选择*\n需要点或 窗口(W)/上一个(L)/窗交(C)/框(BOX)/全部(ALL)/添加(A)/删除(R)/前一个(P)\n");
  }
}

}  // namespace CadSelection

// Keyword matching shared with the prompts.
bool cadMatchKeyword(const std::wstring& input, const std::wstring& list, std::wstring& found) {
  return matchKeyword(input, list, found);
}
