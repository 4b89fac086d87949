#include "DxfDrawingReader.h"

#include <win/CodePage.h>
#include <win/Diagnostics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DxfCode.h"
#include "DxfEntityKind.h"
#include "DxfKindRegistry.h"
#include "DxfObjectKind.h"
#include "DxfValue.h"

using namespace DxfCode;

void DxfDrawingReader::run() {
  m_db->clearAll();
  m_db->reserveObjects(m_tags.records());
  // The code page comes from the header before any text is decoded.
  m_decoder.detect(m_tags);
  size_t i = 0;
  while (i < m_tags.size()) {
    if (m_tags.isStart(i, "SECTION") && i + 1 < m_tags.size()) {
      std::string_view name = m_tags.value(i + 1);
      i += 2;
      if (name == "HEADER")
        i = header(i);
      else if (name == "TABLES")
        i = tables(i);
      else if (name == "BLOCKS")
        i = blocks(i);
      else if (name == "ENTITIES")
        i = entities(i, AcDbObjectId());
      else if (name == "OBJECTS")
        i = objects(i);
      else
        i = skipSection(i);
    } else {
      ++i;
    }
  }
  finish();
}

AcDbObjectId DxfDrawingReader::idFor(std::string_view s) {
  AcDbHandle h = DxfValue::handle(s);
  AcDbObjectId id;
  if (!h.isNull()) m_db->getAcDbObjectId(id, true, h);
  return id;
}

// ---- records

DxfRecord DxfDrawingReader::nextRecord() {
  size_t begin = m_pos + 1, end = begin;
  while (end < m_tags.size() && m_tags.code(end) != kStart) ++end;
  std::string_view type = m_tags.value(m_pos);
  m_pos = end;
  return split(type, begin, end);
}

void DxfDrawingReader::notKept(const char* what, std::string_view type) {
  if (!m_notKept.emplace(type).second) return;
  ktn::diag::Fixme("cad", L"DXF %s %s is read but not kept", CodePage::FromUtf8(what).c_str(),
                   CodePage::FromUtf8(type).c_str());
}

void DxfDrawingReader::skipRecord() {
  ++m_pos;
  while (m_pos < m_tags.size() && m_tags.code(m_pos) != kStart) ++m_pos;
}

void DxfDrawingReader::skipTo(std::string_view type) {
  while (m_pos < m_tags.size() &&
         !(m_tags.code(m_pos) == kStart && (m_tags.value(m_pos) == type || m_tags.value(m_pos) == "ENDBLK")) &&
         !sectionEnds(m_pos))
    ++m_pos;
  if (m_pos < m_tags.size() && m_tags.value(m_pos) == type) skipRecord();
}

bool DxfDrawingReader::sectionEnds(size_t i) const {
  if (m_tags.code(i) != kStart) return false;
  std::string_view v = m_tags.value(i);
  return v == "ENDSEC" || v == "SECTION" || v == "EOF";
}

size_t DxfDrawingReader::endOfSection(size_t i) const {
  return i < m_tags.size() && m_tags.isStart(i, "ENDSEC") ? i + 1 : i;
}

size_t DxfDrawingReader::skipSection(size_t i) const {
  while (i < m_tags.size() && !sectionEnds(i)) ++i;
  return endOfSection(i);
}

DxfRecord DxfDrawingReader::split(std::string_view type, size_t begin, size_t end) {
  DxfRecord r(m_tags, m_decoder, type);
  r.tags().reserve(end - begin);
  DxfRecord::Common& c = r.common;
  bool inReactors = false, inXdict = false;
  for (size_t i = begin; i < end; ++i) {
    const DxfTag& t = m_tags[i];
    if (t.code == kXDataApp) {
      // Extended data ends the record and holds only its own codes; a damaged
      // record's other codes after it are not taken into it.
      size_t j = i;
      m_xdataNodes.clear();
      size_t texts = 0, chunks = 0;
      while (j < end && m_tags[j].code >= kXDataFirst && m_tags[j].code <= kXDataLast) {
        if (texts == m_xdataTexts.size()) m_xdataTexts.emplace_back();
        if (chunks == m_xdataBytes.size()) m_xdataBytes.emplace_back();
        resbuf v{};
        if (!fillValue(m_tags.data(), end, j, v, m_xdataTexts[texts], m_xdataBytes[chunks])) continue;
        CadValueKind k = cadValueKind(v.restype);
        if (k == CadValueKind::String) ++texts;
        if (k == CadValueKind::Binary) ++chunks;
        m_xdataNodes.push_back(v);
      }
      // Texts and bytes stay where they are now: the nodes point at them and are linked.
      texts = chunks = 0;
      for (size_t k = 0; k < m_xdataNodes.size(); ++k) {
        resbuf& v = m_xdataNodes[k];
        v.rbnext = k + 1 < m_xdataNodes.size() ? &m_xdataNodes[k + 1] : nullptr;
        CadValueKind kind = cadValueKind(v.restype);
        if (kind == CadValueKind::String) v.resval.rstring = m_xdataTexts[texts++].data();
        if (kind == CadValueKind::Binary) {
          std::string& b = m_xdataBytes[chunks++];
          v.resval.rbinary.buf = b.empty() ? nullptr : b.data();
        }
      }
      if (!m_xdataNodes.empty()) c.xdata = CadRbChain::packedCopy(m_xdataNodes.data());
      break;
    }
    if (t.code == kGroup) {
      std::string_view v = DxfValue::trim(m_tags.valueOf(t));
      inXdict = v == "{ACAD_XDICTIONARY";
      inReactors = v == "{ACAD_REACTORS";
      if (v == "}") inXdict = inReactors = false;
      continue;
    }
    if (inXdict && t.code == kHardOwner) {
      c.xdict = idFor(m_tags.valueOf(t));
      continue;
    }
    if (inReactors) continue;
    switch (t.code) {
      case kHandle:
      case kDimStyleHandle:
        c.handle = DxfValue::handle(m_tags.valueOf(t));
        continue;
      case kSoftPointer:
        if (c.owner.isNull()) c.owner = idFor(m_tags.valueOf(t));
        continue;
      case kLayer:
        c.layer = text(m_tags.valueOf(t));
        continue;
      case kLinetype:
        c.linetype = text(m_tags.valueOf(t));
        continue;
      case kColor:
        c.color = (int)DxfValue::integer(m_tags.valueOf(t));
        continue;
      case kLineWeight:
        c.lineweight = (int)DxfValue::integer(m_tags.valueOf(t));
        continue;
      case kLinetypeScale:
        c.ltscale = DxfValue::real(m_tags.valueOf(t));
        continue;
      case kInvisible:
        c.invisible = DxfValue::integer(m_tags.valueOf(t)) != 0;
        continue;
      case kPaperSpace:
        c.paper = DxfValue::integer(m_tags.valueOf(t)) != 0;
        continue;
      case kSubclass:
        continue;
      default:
        r.tags().push_back(t);
    }
  }
  return r;
}

resbuf* DxfDrawingReader::readValue(const DxfTag* tags, size_t count, size_t& i) {
  resbuf v{};
  std::wstring text;
  std::string bytes;
  if (!fillValue(tags, count, i, v, text, bytes)) return nullptr;
  resbuf* r = acutNewRb(v.restype);
  r->resval = v.resval;
  switch (cadValueKind(v.restype)) {
    case CadValueKind::String:
      r->resval.rstring = acad_strdup(text.c_str());
      break;
    case CadValueKind::Binary:
      r->resval.rbinary.buf = bytes.empty() ? nullptr : static_cast<char*>(std::malloc(bytes.size()));
      if (!bytes.empty()) std::memcpy(r->resval.rbinary.buf, bytes.data(), bytes.size());
      break;
    default:
      break;
  }
  return r;
}

bool DxfDrawingReader::fillValue(const DxfTag* tags, size_t count, size_t& i, resbuf& out, std::wstring& text,
                                 std::string& bytes) {
  const DxfTag& t = tags[i];
  int c = t.code;
  std::string_view value = m_tags.valueOf(t);
  resbuf* r = &out;
  r->restype = c;
  switch (cadValueKind(c)) {
    case CadValueKind::Real:
      r->resval.rreal = DxfValue::real(value);
      break;
    case CadValueKind::Point:
      r->resval.rpoint[0] = DxfValue::real(value);
      if (i + 1 < count && tags[i + 1].code == c + kY) {
        r->resval.rpoint[1] = DxfValue::real(m_tags.valueOf(tags[++i]));
        if (i + 1 < count && tags[i + 1].code == c + kZ)
          r->resval.rpoint[2] = DxfValue::real(m_tags.valueOf(tags[++i]));
      }
      break;
    case CadValueKind::Short:
      r->resval.rint = (short)DxfValue::integer(value);
      break;
    case CadValueKind::Long:
      r->resval.rlong = (Adesk::Int32)DxfValue::integer(value);
      break;
    case CadValueKind::Int64:
      r->resval.mnInt64 = DxfValue::integer(value);
      break;
    case CadValueKind::String:
      text = this->text(value);
      r->resval.rstring = nullptr;
      break;
    case CadValueKind::Name: {
      AcDbObjectId id = idFor(value);
      acdbGetAdsName(r->resval.rlname, id);
      break;
    }
    case CadValueKind::Binary: {
      std::string_view hx = DxfValue::trim(value);
      // A chunk's length is a short: longer hex text is cut, never wrapped.
      short n = static_cast<short>(std::min<size_t>(hx.size() / 2, 32767));
      r->resval.rbinary.clen = n;
      r->resval.rbinary.buf = nullptr;
      bytes.resize(n);
      for (short b = 0; b < n; ++b) {
        unsigned v = 0;
        std::from_chars(hx.data() + 2 * b, hx.data() + 2 * b + 2, v, 16);
        bytes[b] = (char)v;
      }
      break;
    }
    case CadValueKind::None:
      ++i;
      return false;
  }
  ++i;
  return true;
}

AcDbObjectId DxfDrawingReader::store(AcDbObject* obj, const DxfRecord::Common& c) {
  AcDbObjectId id;
  AcDbHandle h = c.handle;
  if (h.isNull() || m_db->addAcDbObjectWithHandle(id, obj, h, false) != Acad::eOk)
    m_db->addAcDbObjectWithHandle(id, obj, AcDbHandle(), false);
  obj->setXDataChain(std::move(c.xdata));
  if (!c.xdict.isNull()) obj->setExtensionDictionaryId(c.xdict);
  return id;
}

// ---- header

size_t DxfDrawingReader::header(size_t i) {
  while (i < m_tags.size() && !sectionEnds(i)) {
    if (m_tags.code(i) != kVariable) {
      ++i;
      continue;
    }
    std::wstring name = text(m_tags.value(i));
    if (!name.empty() && name[0] == L'$') name.erase(0, 1);
    ++i;
    CadRbChain value;
    while (i < m_tags.size() && m_tags.code(i) != kVariable && m_tags.code(i) != kStart) {
      resbuf* r = readValue(m_tags.data(), m_tags.size(), i);
      if (r) value.append(r);
    }
    if (name == L"HANDSEED") {
      // Only a text value holds a handle; a damaged file may give a number here.
      const resbuf* seed = value.head();
      if (seed && cadValueKind(seed->restype) == CadValueKind::String && seed->resval.rstring)
        m_seed = AcDbHandle(seed->resval.rstring);
      continue;
    }
    if (name == L"ACADVER" || name == L"DWGCODEPAGE") continue;
    m_db->setHeaderVar(name, value.release());
  }
  return endOfSection(i);
}

// ---- tables

size_t DxfDrawingReader::tables(size_t i) {
  while (i < m_tags.size()) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.isStart(i, "TABLE")) {
      m_pos = i;
      DxfRecord tr = nextRecord();
      std::string_view name;
      for (const auto& t : tr.tags())
        if (t.code == kName) name = DxfValue::trim(tr.valueOf(t));
      const DxfTableKind* kind = DxfKindRegistry::table(name);
      AcDbSymbolTable* table = kind ? kind->newTable() : nullptr;
      m_pendingSlot = kind ? kind->slot() : -1;
      AcDbObjectId tid;
      if (table) tid = store(table, tr.common);
      // A table cut short ends where the next table or section begins (read recovering).
      while (m_pos < m_tags.size() && !at("ENDTAB") && !at("TABLE") && !sectionEnds(m_pos)) {
        DxfRecord r = nextRecord();
        if (!table) continue;
        // A table holds records of its own kind only; the host would take no other.
        if (DxfKindRegistry::table(r.type()) == kind)
          record(r, table, tid);
        else
          ktn::diag::Warn("cad", L"DXF table %s holds a %s record, which is left out", CodePage::FromUtf8(name).c_str(),
                          CodePage::FromUtf8(r.type()).c_str());
      }
      i = at("ENDTAB") ? m_pos + 1 : m_pos;
      continue;
    }
    ++i;
  }
  return i;
}

void DxfDrawingReader::record(const DxfRecord& r, AcDbSymbolTable* table, AcDbObjectId tid) {
  if (m_pendingSlot >= 0) {
    m_tables[m_pendingSlot] = tid;
    m_pendingSlot = -1;
  }
  std::wstring name;
  int flags = 0;
  for (const auto& t : r.tags()) {
    if (t.code == kName) name = r.textOf(t);
    if (t.code == kFlags) flags = (int)r.integerOf(t);
  }
  if (name.empty()) return;
  const DxfTableKind* kind = DxfKindRegistry::table(r.type());
  if (!kind) return;
  name = usableName(kind->slot(), name, r.type());
  if (table->has(name.c_str())) return;
  AcDbSymbolTableRecord* rec = kind->readRecord(*this, r);
  rec->setName(name.c_str());
  rec->setFlags((Adesk::Int16)flags);
  AcDbObjectId id = store(rec, r.common);
  rec->setOwnerId(tid);
  table->adoptId(id);
}

// ---- blocks and entities

AcDbBlockTable* DxfDrawingReader::blockTable() {
  AcDbObjectId& tid = m_tables[DxfTableKind::kBlockSlot];
  if (tid.isNull()) {
    auto* t = new AcDbBlockTable();
    m_db->addAcDbObjectWithHandle(tid, t, AcDbHandle(), false);
  }
  return AcDbBlockTable::cast(tid.stub()->object);
}

namespace {
// The characters the host refuses in names, and control characters (a NUL would cut the name).
bool validName(const std::wstring& n) {
  if (n.empty()) return false;
  for (wchar_t c : n)
    if (c < 0x20) return false;
  return n[0] == L'*' || n.find_first_of(L"<>/\\\":;?,|=`") == std::wstring::npos;
}
}  // namespace

const std::wstring& DxfDrawingReader::usableName(int slot, const std::wstring& name, std::string_view kind) {
  if (validName(name)) return name;
  auto& renamed = m_renamed[slot];
  auto it = renamed.find(name);
  if (it != renamed.end()) return it->second;
  std::wstring base = name;
  if (base.empty()) base = L"_";
  for (wchar_t& c : base)
    if (!validName(std::wstring(1, c))) c = L'_';
  AcDbObjectId tid = m_tables[slot];
  auto* table = tid.isValid() ? AcDbSymbolTable::cast(tid.stub()->object) : nullptr;
  auto taken = [&](const std::wstring& n) {
    if (table && table->has(n.c_str())) return true;
    for (const auto& [from, to] : renamed)
      if (to == n) return true;
    return false;
  };
  std::wstring candidate = base;
  for (int k = 2; taken(candidate); ++k) candidate = base + L"_" + std::to_wstring(k);
  m_notes.push_back(CodePage::FromUtf8(kind) + L" 名称 \"" + name + L"\" 含有名称中不能有的字符，已改为 \"" +
                    candidate + L"\"");
  return renamed.emplace(name, candidate).first->second;
}

const std::wstring& DxfDrawingReader::storedName(int slot, const std::wstring& name) const {
  auto it = m_renamed[slot].find(name);
  return it == m_renamed[slot].end() ? name : it->second;
}

AcDbObjectId DxfDrawingReader::blockNamed(const std::wstring& given) {
  AcDbBlockTable* t = blockTable();
  const std::wstring& name = usableName(DxfTableKind::kBlockSlot, given, "BLOCK");
  AcDbObjectId id;
  if (t->getAt(name.c_str(), id) == Acad::eOk) return id;
  auto* b = new AcDbBlockTableRecord();
  b->setName(name.c_str());
  m_db->addAcDbObjectWithHandle(id, b, AcDbHandle(), false);
  b->setOwnerId(m_tables[DxfTableKind::kBlockSlot]);
  t->adoptId(id);
  return id;
}

size_t DxfDrawingReader::blocks(size_t i) {
  while (i < m_tags.size()) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.isStart(i, "BLOCK")) {
      m_pos = i;
      DxfRecord r = nextRecord();
      std::wstring name;
      for (const auto& t : r.tags())
        if (t.code == kName) name = r.textOf(t);
      AcDbObjectId bid = blockNamed(name);
      if (auto* b = AcDbBlockTableRecord::cast(bid.stub()->object)) b->setOrigin(r.point(kPoint));
      i = entities(m_pos, bid, true);
      continue;
    }
    ++i;
  }
  return i;
}

size_t DxfDrawingReader::entities(size_t i, AcDbObjectId block, bool inBlock) {
  m_pos = i;
  while (m_pos < m_tags.size()) {
    if (m_tags.code(m_pos) != kStart) {
      ++m_pos;
      continue;
    }
    if (sectionEnds(m_pos)) return inBlock ? m_pos : endOfSection(m_pos);
    if (inBlock && at("ENDBLK")) {
      skipRecord();
      return m_pos;
    }
    // A block cut short ends where the next begins (read recovering).
    if (inBlock && at("BLOCK")) return m_pos;
    entity(block);
    m_tags.releaseTextBefore(m_pos);
  }
  return m_pos;
}

AcDbObjectId DxfDrawingReader::layerNamed(const std::wstring& name) {
  auto it = m_layerCache.find(name);
  if (it != m_layerCache.end()) return it->second;
  std::wstring n = name.empty() ? L"0" : usableName(DxfTableKind::kLayerSlot, name, "LAYER");
  AcDbObjectId& tid = m_tables[DxfTableKind::kLayerSlot];
  if (tid.isNull()) {
    auto* t = new AcDbLayerTable();
    m_db->addAcDbObjectWithHandle(tid, t, AcDbHandle(), false);
  }
  auto* t = AcDbLayerTable::cast(tid.stub()->object);
  AcDbObjectId id;
  if (t->getAt(n.c_str(), id) != Acad::eOk) {
    auto* l = new AcDbLayerTableRecord();
    l->setName(n.c_str());
    m_db->addAcDbObjectWithHandle(id, l, AcDbHandle(), false);
    l->setOwnerId(tid);
    t->adoptId(id);
    m_layerLtypes.push_back({l, L"Continuous"});
  }
  m_layerCache[name] = id;
  return id;
}

void DxfDrawingReader::applyCommon(AcDbEntity* e, const DxfRecord::Common& c) {
  // Set directly: the entity is not yet open in the database.
  e->setLayer(layerNamed(c.layer));
  e->setColorIndex((Adesk::UInt16)(c.color < 0 ? 256 : c.color));
  if (c.lineweight != -1) e->setLineWeight((AcDb::LineWeight)c.lineweight);
  if (c.ltscale != 1 && c.ltscale > 0) e->setLinetypeScale(c.ltscale);
  if (c.invisible) e->setVisibility(AcDb::kInvisible);
  if (!c.linetype.empty()) m_entLtypes.push_back({e, c.linetype});
}

void DxfDrawingReader::entity(AcDbObjectId block) {
  DxfRecord r = nextRecord();
  const DxfEntityKind* kind = DxfKindRegistry::entity(r.type());
  if (!kind) notKept("entity", r.type());
  AcDbEntity* e = kind ? kind->read(*this, r) : nullptr;
  if (!e) return;
  applyCommon(e, r.common);
  AcDbObjectId owner = block;
  if (owner.isNull()) owner = r.common.paper ? blockNamed(ACDB_PAPER_SPACE) : blockNamed(ACDB_MODEL_SPACE);
  AcDbObjectId id = store(e, r.common);
  e->setOwnerId(owner);
  static_cast<AcDbBlockTableRecord*>(owner.stub()->object)->adoptEntityId(id);
  kind->readFollowing(*this, e, id, r);
}

// ---- objects

size_t DxfDrawingReader::objects(size_t i) {
  bool first = true;
  while (i < m_tags.size()) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.code(i) != kStart) {
      ++i;
      continue;
    }
    m_pos = i;
    DxfRecord r = nextRecord();
    i = m_pos;
    if (const DxfObjectKind* kind = DxfKindRegistry::object(r.type())) {
      AcDbObject* obj = kind->read(*this, r);
      AcDbObjectId id = store(obj, r.common);
      obj->setOwnerId(r.common.owner);
      if (first && AcDbDictionary::cast(obj)) m_nod = id;
    } else {
      notKept("object", r.type());
    }
    first = false;
  }
  return i;
}

// ---- after reading: names to ids, the tables and defaults every drawing has

namespace {
// Runs a change on an object already stored (not open), as its reader may.
template <class T, class F>
void change(T* obj, F f) {
  AcDbStub* s = obj->stub();
  bool was = s ? s->writer : false;
  if (s) s->writer = true;
  f(obj);
  if (s) s->writer = was;
}
}  // namespace

void DxfDrawingReader::finish() {
  using K = DxfTableKind;
  m_db->setTableIds(m_tables[K::kBlockSlot], m_tables[K::kLayerSlot], m_tables[K::kLinetypeSlot],
                    m_tables[K::kTextStyleSlot], m_tables[K::kDimStyleSlot], m_tables[K::kRegAppSlot],
                    m_tables[K::kViewSlot], m_tables[K::kViewportSlot]);
  if (!m_nod.isNull()) m_db->setNamedObjectsDictionaryId(m_nod);
  m_db->ensureDefaults();
  auto lookup = [&](AcDbObjectId table, const std::wstring& given) {
    AcDbObjectId id;
    auto* t = table.isValid() ? AcDbSymbolTable::cast(table.stub()->object) : nullptr;
    int slot = -1;
    for (int k = 0; k < K::kSlotCount; ++k)
      if (m_tables[k] == table) slot = k;
    const std::wstring& name = slot >= 0 ? storedName(slot, given) : given;
    if (t && !name.empty()) t->getAt(name.c_str(), id);
    return id;
  };
  AcDbObjectId continuous = m_db->continuousLinetype();
  for (auto& [l, name] : m_layerLtypes) {
    AcDbObjectId id = lookup(m_db->linetypeTableId(), name);
    l->setLinetypeObjectId(id.isNull() ? continuous : id);
  }
  AcDbObjectId byLayer = m_db->byLayerLinetype();
  // Entities that name no line type draw "by layer".
  m_db->forEachSlot([&](AcDbStub* s) {
    auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr;
    if (e && e->linetypeId().isNull()) change(e, [&](AcDbEntity* x) { x->setLinetype(byLayer); });
  });
  for (auto& [e, name] : m_entLtypes) {
    AcDbObjectId id = name.empty() ? byLayer : lookup(m_db->linetypeTableId(), name);
    change(e, [&](AcDbEntity* x) { x->setLinetype(id.isNull() ? byLayer : id); });
  }
  AcDbObjectId standard = lookup(m_db->textStyleTableId(), L"Standard");
  for (auto& [e, name] : m_styles) {
    AcDbObjectId id = lookup(m_db->textStyleTableId(), name);
    if (id.isNull()) id = standard;
    change(e, [&](AcDbEntity* x) {
      if (auto* t = AcDbText::cast(x)) t->setTextStyle(id);
      if (auto* m = AcDbMText::cast(x)) m->setTextStyle(id);
    });
  }
  for (auto& [b, name] : m_inserts) {
    AcDbObjectId id = lookup(m_db->blockTableId(), name);
    if (!id.isNull()) change(b, [id](AcDbBlockReference* x) { x->setBlockTableRecord(id); });
  }
  for (auto& d : m_dims) {
    change(d.dim, [&](AcDbDimension* x) {
      x->setDimensionStyle(lookup(m_db->dimStyleTableId(), d.style));
      x->setDimBlockId(lookup(m_db->blockTableId(), d.block));
    });
  }
  for (auto& member : m_groupMembers) {
    AcDbObjectId id = member.second;
    if (id.isValid()) change(member.first, [&](AcDbGroup* x) { x->append(id); });
  }
  if (!m_seed.isNull()) m_db->setHandseed(m_seed);
}
