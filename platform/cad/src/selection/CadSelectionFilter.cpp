/*
 * Compiles a chain of filter buffers into a tree of Nodes and tests entities against it. compile
 * reads runs of items into an AND root, opening a child group at each "<AND", "<OR", "<XOR" or
 * "<NOT" and closing it at any closing operator. Each leaf points back to its buffer and may own a
 * compiled text pattern and a name cache, both held in vectors by index. matches(entity) walks the
 * tree fully; matches(type, layer) walks it for filters that ask only groups 0 and 8, as
 * m_typeAndLayerOnly records. Matching fills the caches, so the same filter should be reused
 * across entities for them to help.
 */
#include "cad/CadSelectionFilter.h"

#include <cwchar>

#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTable.h"
#include "cad/AcDbStub.h"

namespace {
// Groups matched as text patterns; group 1 is the entity's own text, so isSharedName leaves it out
// and it gets no cache.
bool isTextGroup(int code) { return code == 0 || code == 8 || code == 6 || code == 2 || code == 1 || code == 7; }
// Groups whose text is a name many entities share.
bool isSharedName(int code) { return code == 0 || code == 8 || code == 6 || code == 2 || code == 7; }
}  // namespace

CadSelectionFilter::CadSelectionFilter(const resbuf* filter) {
  const resbuf* rb = filter;
  m_root = compile(rb, Logic::And);
  // The type-and-layer overload treats every leaf other than group 0 as a layer test, so it gives
  // the full answer only while this flag holds.
  m_typeAndLayerOnly = asksTypeAndLayerOnly(m_root);
}

bool CadSelectionFilter::asksTypeAndLayerOnly(const Node& n) {
  // A group holds when all its children do; an empty group holds.
  if (!n.group) return n.item->restype == 0 || n.item->restype == 8;
  for (const Node& c : n.children)
    if (!asksTypeAndLayerOnly(c)) return false;
  return true;
}

// Reads a run of items up to the end or a closing operator; the run is an implicit AND.
CadSelectionFilter::Node CadSelectionFilter::compile(const resbuf*& rb, Logic logic) {
  // rb is advanced by reference, so a nested call leaves it just past its closing operator for the
  // caller to go on.
  Node n;
  n.group = true;
  n.logic = logic;
  while (rb) {
    if (rb->restype == -4) {
      std::wstring op = cadUpper(rb->resval.rstring ? rb->resval.rstring : L"");
      // Any closing operator ends the current group, whatever kind opened it.
      if (op == L"AND>" || op == L"OR>" || op == L"XOR>" || op == L"NOT>") {
        rb = rb->rbnext;
        break;
      }
      if (op == L"<AND" || op == L"<OR" || op == L"<XOR" || op == L"<NOT") {
        rb = rb->rbnext;
        Logic inner = op == L"<OR" ? Logic::Or : op == L"<XOR" ? Logic::Xor : op == L"<NOT" ? Logic::Not : Logic::And;
        n.children.push_back(compile(rb, inner));
        continue;
      }
      // A relational operator for the next item; with none, the list ends here.
      const resbuf* item = rb->rbnext;
      // A relational operator applies to the buffer after it: (-4 . ">") then (62 . 5) compiles to
      // one Gt test of group 62.
      if (!item) break;
      n.children.push_back(compileItem(item, op));
      rb = item->rbnext;
      continue;
    }
    n.children.push_back(compileItem(rb, L""));
    // The 1001 buffers after -3 are skipped here; evalItem reads them through the -3 buffer's next
    // links.
    if (rb->restype == -3) {
      rb = rb->rbnext;
      while (rb && rb->restype == 1001) rb = rb->rbnext;
      continue;
    }
    rb = rb->rbnext;
  }
  return n;
}

// An unknown operator becomes None, which makes every numeric test fail; text groups are matched
// by pattern alone.
CadSelectionFilter::Node CadSelectionFilter::compileItem(const resbuf* item, const std::wstring& op) {
  Node n;
  n.item = item;
  if (op.empty() || op == L"=")
    n.op = Op::Eq;
  else if (op == L"!=" || op == L"/=" || op == L"<>")
    n.op = Op::Ne;
  else if (op == L"<")
    n.op = Op::Lt;
  else if (op == L"<=")
    n.op = Op::Le;
  else if (op == L">")
    n.op = Op::Gt;
  else if (op == L">=")
    n.op = Op::Ge;
  else if (op == L"*")
    n.op = Op::Any;
  else
    n.op = Op::None;
  // Pattern and cache indices stay valid because each vector only grows while compiling.
  if (isTextGroup(item->restype)) {
    n.pattern = (int)m_patterns.size();
    m_patterns.push_back(std::make_unique<CadSelectionPattern>(item->resval.rstring ? item->resval.rstring : L""));
  }
  if (isSharedName(item->restype)) {
    n.cache = (int)m_caches.size();
    m_caches.emplace_back();
  }
  return n;
}

bool CadSelectionFilter::matches(const AcDbEntity* e) { return eval(m_root, e); }

bool CadSelectionFilter::matches(const AcRxClass* type, const AcDbStub* layer) { return eval(m_root, type, layer); }

// The same walk as for an entity, its items asking only the type and the layer.
bool CadSelectionFilter::eval(const Node& n, const AcRxClass* type, const AcDbStub* layer) {
  if (!n.group) {
    // Group 0 compares the class's DXF name; every other leaf is read as the layer name.
    if (n.item->restype == 0) return sharedName(n, type, type->dxfName());
    return recordName(n, AcDbObjectId(const_cast<AcDbStub*>(layer)), L"");
  }
  switch (n.logic) {
    case Logic::Or:
      for (const Node& c : n.children)
        if (eval(c, type, layer)) return true;
      return false;
    case Logic::Xor:
      // XOR needs exactly two children; NOT looks only at its first child and an empty NOT fails.
      return n.children.size() == 2 && eval(n.children[0], type, layer) != eval(n.children[1], type, layer);
    case Logic::Not:
      return !(n.children.empty() ? true : eval(n.children[0], type, layer));
    default:
      for (const Node& c : n.children)
        if (!eval(c, type, layer)) return false;
      return true;
  }
}

bool CadSelectionFilter::eval(const Node& n, const AcDbEntity* e) {
  if (!n.group) return evalItem(n, e);
  switch (n.logic) {
    case Logic::Or:
      for (const Node& c : n.children)
        if (eval(c, e)) return true;
      return false;
    case Logic::Xor:
      return n.children.size() == 2 && eval(n.children[0], e) != eval(n.children[1], e);
    case Logic::Not:
      return !(n.children.empty() ? true : eval(n.children[0], e));
    default:
      for (const Node& c : n.children)
        if (!eval(c, e)) return false;
      return true;
  }
}

bool CadSelectionFilter::text(const Node& n, const wchar_t* s) const {
  return m_patterns[n.pattern]->matches(s, std::wcslen(s));
}

bool CadSelectionFilter::sharedName(const Node& n, const void* key, const wchar_t* name) {
  // Each name-group leaf has its own cache keyed by the class or record pointer: the last key
  // answers at once, then the map, and only a miss runs the pattern.
  NameCache& cache = m_caches[n.cache];
  if (key && key == cache.lastKey) return cache.lastHit;
  auto it = cache.hits.find(key);
  const bool hit = it != cache.hits.end() ? it->second : cache.hits.emplace(key, text(n, name)).first->second;
  cache.lastKey = key;
  cache.lastHit = hit;
  return hit;
}

// The name of a symbol table record, matched once per record; "empty" stands for no name.
bool CadSelectionFilter::recordName(const Node& n, AcDbObjectId id, const wchar_t* empty) {
  // The record stub is the key; an invalid id, a record that is not a symbol table record, or an
  // empty name is matched as the empty argument, so an entity with no linetype is matched as
  // "BYLAYER".
  NameCache& cache = m_caches[n.cache];
  const void* key = id.stub();
  if (key && key == cache.lastKey) return cache.lastHit;
  auto it = cache.hits.find(key);
  bool hit;
  if (it != cache.hits.end()) {
    hit = it->second;
  } else {
    auto* r = id.isValid() ? AcDbSymbolTableRecord::cast(id.stub()->object) : nullptr;
    hit = text(n, r && !r->name().empty() ? r->name().c_str() : empty);
    cache.hits.emplace(key, hit);
  }
  cache.lastKey = key;
  cache.lastHit = hit;
  return hit;
}

bool CadSelectionFilter::evalItem(const Node& n, const AcDbEntity* e) {
  const resbuf* item = n.item;
  // Compares the entity's value with the filter's value through the node's operator; Any always
  // holds, None never does.
  auto num = [&](double v, double f) {
    switch (n.op) {
      case Op::Eq:
        return v == f;
      case Op::Ne:
        return v != f;
      case Op::Lt:
        return v < f;
      case Op::Le:
        return v <= f;
      case Op::Gt:
        return v > f;
      case Op::Ge:
        return v >= f;
      case Op::Any:
        return true;
      default:
        return false;
    }
  };
  switch (item->restype) {
    case 0: {
      AcRxClass* c = e->isA();
      return sharedName(n, c, c->dxfName());
    }
    case 8:
      return recordName(n, e->layerId(), L"");
    case 6:
      return recordName(n, e->linetypeId(), L"BYLAYER");
    case 62:
      return num(e->colorIndex(), item->resval.rint);
    case 370:
      return num(e->lineWeight(), item->resval.rint);
    case 60:
      // Group 60 is 1 for an invisible entity and 0 otherwise.
      return num(e->visibility() == AcDb::kInvisible ? 1 : 0, item->resval.rint);
    case 2:
      // Groups 2, 1, 7, 40 and 70 apply only to the entity types handled; any other entity fails
      // them, whatever the operator.
      if (auto* r = AcDbBlockReference::cast(e)) return recordName(n, r->blockTableRecord(), L"");
      return false;
    case 1:
      if (auto* t = AcDbText::cast(e)) return text(n, t->textStringConst());
      if (auto* m = AcDbMText::cast(e)) return text(n, m->contentsConst());
      return false;
    case 7:
      if (auto* t = AcDbText::cast(e)) return recordName(n, t->textStyle(), L"");
      return false;
    case 67: {
      AcDbDatabase* d = e->database();
      // Group 67 is 1 when the entity's owner is its database's paper space, and 0 when it has no
      // database.
      bool paper = d && e->ownerId() == d->paperSpaceId();
      return num(paper ? 1 : 0, item->resval.rint);
    }
    case 40:
      // Group 40 compares radius for circles and arcs and height for text.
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
        // Each named application must have data on the entity; each buffer returned is released.
        resbuf* x = e->xData(a->resval.rstring);
        if (!x) return false;
        acutRelRb(x);
      }
      // A -3 item naming no application holds when the entity has any extended data at all.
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
