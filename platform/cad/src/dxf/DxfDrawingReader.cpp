#include "DxfDrawingReader.h"

#include <win/CodePage.h>
#include <win/Diagnostics.h>

#include "cad/AcDbProxyEntity.h"
#include "cad/AcDbProxyObject.h"
#include "cad/AcEd.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadRbChain.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <unordered_set>
#include <memory>
#include <cstdlib>
#include <cstring>

#include "DxfCode.h"
#include "DxfColorIndex.h"
#include "DxfEntityKind.h"
#include "DxfKindRegistry.h"
#include "DxfObjectKind.h"
#include "DxfValue.h"

using namespace DxfCode;

namespace {
enum : int { kTrueColor = 420, kColorName = 430, kTransparency = 440 };
// Group codes run from -5 to 1071.
constexpr int kCodeBits = 1072;

std::wstring hex(AcDbHandle h) {
  wchar_t buf[24];
  std::swprintf(buf, 24, L"%llX", (unsigned long long)h.value());
  return buf;
}

// A handle's text with more hexadecimal digits than 64 bits hold (zeros before them aside).
bool tooLong(std::string_view v) {
  size_t digits = 0;
  bool leading = true;
  for (char ch : v) {
    if (!std::isxdigit((unsigned char)ch)) break;
    if (leading && ch == '0') continue;
    leading = false;
    ++digits;
  }
  return digits > 16;
}

// A value of the drawing as a message shows it: short, and readable whatever its code page.
std::wstring shownText(std::string_view v) {
  std::wstring w;
  for (char ch : v.substr(0, 40)) w += (unsigned char)ch < 0x80 ? (wchar_t)ch : L'?';
  if (v.size() > 40) w += L"...";
  return w;
}
}  // namespace

void DxfDrawingReader::run() {
  m_db->clearAll();
  m_holdsRecords.clear();
  m_recordsOnUnstored = false;
  // A text cut on a thread of its own while it is read tells its records and its largest handle
  // only once it is cut whole: the room is made as the objects come, and the seed is put past
  // the largest handle before the reader first makes an object of its own (see addNew).
  const bool cutting = m_tags.cuttingAhead();
  m_cutSettled = !cutting;
  m_cutFault.clear();
  if (!cutting) m_db->reserveObjects(m_tags.records(), m_tags.maxHandle());
  // The code page comes from the header before any text is decoded.
  m_decoder.detect(m_tags);
  // What the reader makes (a layer an entity names) takes handles no record of the drawing
  // has, whatever its $HANDSEED says.
  if (!cutting)
    if (uint64_t top = m_tags.maxHandle()) m_db->setHandseedAbove(AcDbHandle(top));
  size_t i = 0;
  while (m_tags.has(i)) {
    if (m_tags.isStart(i, "SECTION") && m_tags.has(i + 1)) {
      std::string_view name = m_tags.value(i + 1);
      i += 2;
      if (name == "HEADER") {
        i = header(i);
        // Cut on its thread, the drawing's records are not counted yet: its $HANDSEED, a handle
        // past all of them, sizes the room (when it is no larger than a text of its size holds).
        if (cutting && !m_seed.isNull() && m_seed.value() <= m_text.size() / kLeastRecordBytes)
          m_db->reserveObjects(m_seed.value(), m_seed.value() - 1);
      } else if (name == "TABLES")
        i = tables(i);
      else if (name == "BLOCKS")
        i = blocks(i);
      else if (name == "ENTITIES")
        i = entities(i, AcDbObjectId());
      else if (name == "OBJECTS")
        i = objects(i);
      else if (name == "CLASSES")
        i = classes(i);
      else
        i = keptSection(i - 2);
    } else {
      ++i;
    }
  }
  // A text cut on its thread: read whole only when it was cut whole; else it is refused as
  // cutting it first would have refused it.
  if (cutting && !settleCut()) throw CutRefused{m_cutFault};
  // Everything is read from the text: what is left of it and of its groups goes back before
  // the links between the records are made.
  m_tags.releaseAll();
  finish();
}

bool DxfDrawingReader::settleCut() {
  if (m_cutSettled) return m_cutFault.empty();
  m_cutSettled = true;
  if (!m_tags.finishCut(m_cutFault)) {
    if (m_cutFault.empty()) m_cutFault = L"图形文件无法读入";
    return false;
  }
  if (uint64_t top = m_tags.maxHandle()) m_db->setHandseedAbove(AcDbHandle(top));
  return true;
}

AcDbObjectId DxfDrawingReader::idFor(std::string_view s) {
  AcDbHandle h = DxfValue::handle(s);
  AcDbObjectId id;
  if (h.isNull()) return id;
  // Records name the same few owners over and over (a space's entities all name the space).
  if (h.value() == m_lastHandle) return m_lastId;
  m_db->getAcDbObjectId(id, true, h);
  m_lastHandle = h.value();
  m_lastId = id;
  return id;
}

// ---- records

DxfRecord DxfDrawingReader::nextRecord() {
  size_t begin = m_pos + 1, end = begin;
  while (m_tags.has(end) && m_tags.code(end) != kStart) ++end;
  std::string_view type = m_tags.value(m_pos);
  m_pos = end;
  return split(type, begin, end);
}

void DxfDrawingReader::skipRecord() {
  ++m_pos;
  while (m_tags.has(m_pos) && m_tags.code(m_pos) != kStart) ++m_pos;
}

void DxfDrawingReader::skipTo(std::string_view type) {
  while (m_tags.has(m_pos) &&
         !(m_tags.code(m_pos) == kStart && (m_tags.value(m_pos) == type || m_tags.value(m_pos) == "ENDBLK")) &&
         !sectionEnds(m_pos))
    ++m_pos;
  if (m_tags.has(m_pos) && m_tags.value(m_pos) == type) skipRecord();
}

bool DxfDrawingReader::sectionEnds(size_t i) const {
  if (m_tags.code(i) != kStart) return false;
  std::string_view v = m_tags.value(i);
  return v == "ENDSEC" || v == "SECTION" || v == "EOF";
}

size_t DxfDrawingReader::endOfSection(size_t i) const {
  return m_tags.has(i) && m_tags.isStart(i, "ENDSEC") ? i + 1 : i;
}

size_t DxfDrawingReader::skipSection(size_t i) const {
  while (m_tags.has(i) && !sectionEnds(i)) ++i;
  return endOfSection(i);
}

DxfRecord DxfDrawingReader::split(std::string_view type, size_t begin, size_t end) {
  DxfRecord r(m_tags, m_decoder, type);
  r.tags().reserve(end - begin);
  DxfRecord::Common& c = r.common;
  c.type = type;
  bool inReactors = false, inXdict = false;
  // The properties every entity and table record has sit before any subclass marker, under
  // AcDbEntity or in a table record's own subclass; elsewhere the same codes are the kind's own
  // (a multiline style's element colours, a layout's block).
  bool commonZone = type != "DIMSTYLE";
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
      if (v == "{ACAD_XDICTIONARY") {
        inXdict = true;
        continue;
      }
      if (v == "{ACAD_REACTORS") {
        inReactors = true;
        continue;
      }
      if (v == "}" && (inXdict || inReactors)) {
        inXdict = inReactors = false;
        continue;
      }
      r.tags().push_back(t);  // another application's group: kept as it stands
      continue;
    }
    if (inXdict && t.code == kHardOwner) {
      c.xdict = idFor(m_tags.valueOf(t));
      continue;
    }
    if (inReactors) {
      if (t.code == kSoftPointer) c.reactors.push_back(DxfValue::handle(m_tags.valueOf(t)));
      continue;
    }
    switch (t.code) {
      case kHandle:
      case kDimStyleHandle:
        if (c.handleText.empty()) {
          c.handleText = DxfValue::trim(m_tags.valueOf(t));
          c.handle = DxfValue::handle(c.handleText);
          m_maxHandle = std::max<uint64_t>(m_maxHandle, c.handle.value());
          continue;
        }
        break;
      case kSoftPointer:
        if (c.owner.isNull() && r.tags().empty()) {
          c.owner = idFor(m_tags.valueOf(t));
          continue;
        }
        break;
      case kSubclass: {
        std::string_view v = DxfValue::trim(m_tags.valueOf(t));
        commonZone = v == "AcDbEntity" || v == "AcDbLayerTableRecord" || (commonZone && v == "AcDbSymbolTableRecord");
        r.markSubclass(v);
        continue;
      }
      default:
        break;
    }
    if (commonZone) {
      switch (t.code) {
        case kLayer: {
          c.layer = &layerText(m_tags.valueOf(t));
          continue;
        }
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
        case kTrueColor:
          c.trueColor = (long)(DxfValue::integer(m_tags.valueOf(t)) & 0xFFFFFF);
          continue;
        case kColorName:
          c.colorName = true;
          continue;
        case kTransparency:
          c.transparency = true;
          continue;
        default:
          break;
      }
    }
    r.tags().push_back(t);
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

AcDbObjectId DxfDrawingReader::addNew(AcDbObject* obj) {
  // The drawing's largest handle is known before the reader gives one of its own.
  if (!m_cutSettled) settleCut();
  AcDbObjectId id;
  if (m_db->addAcDbObjectWithHandle(id, obj, AcDbHandle(), false) != Acad::eOk) {
    delete obj;
    throw HandlesSpent{};
  }
  return id;
}

AcDbObjectId DxfDrawingReader::store(AcDbObject* obj, const DxfRecord::Common& c) {
  AcDbObjectId id;
  AcDbHandle h = c.handle;
  if (h.isNull() || m_db->addAcDbObjectWithHandle(id, obj, h, false) != Acad::eOk) {
    id = addNew(obj);
    // A handle the drawing gave that cannot be the record's: the record is renumbered, and told.
    if (!c.handleText.empty()) {
      const wchar_t* why = !h.isNull() ? L"与另一记录的句柄重复" : tooLong(c.handleText) ? L"超过 64 位" : L"无效";
      m_notes.push_back(L"记录 " + CodePage::FromUtf8(c.type) + L" 的句柄 " + shownText(c.handleText) + L" " + why +
                        L"，已改为 " + hex(id.handle()));
    }
  }
  obj->setXDataChain(std::move(c.xdata));
  if (!c.xdict.isNull()) obj->setExtensionDictionaryId(c.xdict);
  return id;
}

CadKeptGroupsPtr DxfDrawingReader::kept(const DxfRecord& r, const DxfModels* kind) const {
  // Most records hold only what their kind models: nothing to keep, nothing built.
  if (kind && r.common.reactors.empty() && !keepsAny(r, *kind)) return CadKeptGroupsPtr();
  CadKeptGroups k;
  k.reactors = r.common.reactors;
  const auto& tags = r.tags();
  // The codes of the groups the kind models: a kept group of one of them goes in beside the
  // host's, never over it.
  std::bitset<kCodeBits> modelled;
  if (kind)
    for (size_t i = 0; i < tags.size(); ++i) {
      size_t run = kind->modelledRun(r, i);
      for (size_t j = i; j < i + std::max<size_t>(run, 1); ++j)
        if ((run || kind->models(r, tags[j])) && tags[j].code >= 0 && tags[j].code < kCodeBits)
          modelled.set(tags[j].code);
      if (run) i += run - 1;
    }
  std::string_view subclass;
  int after = -1;
  DxfRecord::SubclassCursor subclassAt(r);
  for (size_t i = 0; i < tags.size(); ++i) {
    std::string_view sc = subclassAt.at(i);
    if (sc != subclass) {
      subclass = sc;
      after = -1;
    }
    if (size_t run = kind ? kind->modelledRun(r, i) : 0) {
      i += run - 1;
      after = tags[i].code;
      continue;
    }
    const DxfTag& t = tags[i];
    if (!kind || !kind->models(r, t))
      k.groups.push_back({std::string(subclass), t.code, m_decoder.decode(r.valueOf(t)), after,
                          t.code >= 0 && t.code < kCodeBits && modelled[t.code]});
    after = t.code;
  }
  if (!kind) k.type = std::string(r.type());
  return k.empty() ? CadKeptGroupsPtr() : CadKeptGroupsPtr::make(std::move(k));
}

bool DxfDrawingReader::keepsAny(const DxfRecord& r, const DxfModels& kind) {
  const auto& tags = r.tags();
  for (size_t i = 0; i < tags.size(); ++i) {
    if (size_t run = kind.modelledRun(r, i)) {
      i += run - 1;
      continue;
    }
    if (!kind.models(r, tags[i])) return true;
  }
  return false;
}

CadKeptGroups::Record DxfDrawingReader::rawRecord() {
  CadKeptGroups::Record rec;
  rec.type = std::string(m_tags.value(m_pos));
  for (++m_pos; m_tags.has(m_pos) && m_tags.code(m_pos) != kStart; ++m_pos) {
    int code = m_tags.code(m_pos);
    std::string_view v = m_tags.value(m_pos);
    if (code == kHandle && rec.handle.isNull()) {
      rec.handle = DxfValue::handle(v);
      m_maxHandle = std::max<uint64_t>(m_maxHandle, rec.handle.value());
    }
    rec.groups.push_back({std::string(), code, m_decoder.decode(v), -1});
  }
  return rec;
}

void DxfDrawingReader::noteDropped(const DxfRecord& r, const wchar_t* what) {
  const DxfRecord::Common& c = r.common;
  if (c.trueColor < 0 && !c.transparency) return;
  std::wstring who = std::wstring(what) + L" " + CodePage::FromUtf8(r.type()) + L" (句柄 " + hex(c.handle) + L")";
  if (c.trueColor >= 0) {
    int index = DxfColorIndex::nearest((uint32_t)c.trueColor);
    acutPrintf(L"\n%s: 真彩色 %d,%d,%d 改为最接近的索引颜色 %d (R2000 图形只存索引颜色)", who.c_str(),
               (int)((c.trueColor >> 16) & 255), (int)((c.trueColor >> 8) & 255), (int)(c.trueColor & 255), index);
  }
  if (c.transparency) acutPrintf(L"\n%s: 透明度已去掉 (R2000 图形不能保存透明度)", who.c_str());
}

int DxfDrawingReader::indexColor(const DxfRecord& r, const wchar_t* what) {
  noteDropped(r, what);
  const DxfRecord::Common& c = r.common;
  if (c.trueColor < 0) return c.color;
  int index = DxfColorIndex::nearest((uint32_t)c.trueColor);
  return c.color < 0 ? -index : index;
}

// ---- classes

size_t DxfDrawingReader::classes(size_t i) {
  m_pos = i;
  auto& kept = m_db->keptGroups().classes;
  while (m_tags.has(m_pos) && !sectionEnds(m_pos)) {
    if (m_tags.code(m_pos) != kStart) {
      ++m_pos;
      continue;
    }
    kept.push_back(rawRecord());
  }
  return endOfSection(m_pos);
}

size_t DxfDrawingReader::keptSection(size_t i) {
  m_pos = i;
  CadKeptGroups section;
  section.following.push_back(rawRecord());  // its SECTION record
  // A section cut short ends where the next begins (read recovering).
  while (m_tags.has(m_pos) && !sectionEnds(m_pos)) {
    if (m_tags.code(m_pos) != kStart) {
      ++m_pos;
      continue;
    }
    section.following.push_back(rawRecord());
  }
  if (m_tags.has(m_pos) && at("ENDSEC")) {
    section.following.push_back(rawRecord());
  } else {
    // Cut short (read recovering): written back closed.
    CadKeptGroups::Record end;
    end.type = "ENDSEC";
    section.following.push_back(std::move(end));
  }
  m_db->keptGroups().sections.push_back(std::move(section));
  return m_pos;
}

// ---- header

size_t DxfDrawingReader::header(size_t i) {
  while (m_tags.has(i) && !sectionEnds(i)) {
    if (m_tags.code(i) != kVariable) {
      ++i;
      continue;
    }
    std::wstring given = text(m_tags.value(i));
    std::wstring name = given;
    if (!name.empty() && name[0] == L'$') name.erase(0, 1);
    ++i;
    CadRbChain value;
    while (m_tags.has(i) && m_tags.code(i) != kVariable && m_tags.code(i) != kStart) {
      resbuf* r = readValue(m_tags.data(), m_tags.countThrough(i + 2), i);
      if (r) value.append(r);
    }
    if (!value.head() || name.empty()) {
      // A variable is written only with its value: one without (a damaged drawing's) is left out.
      m_notes.push_back(L"标题变量 \"" + given + L"\" 没有值，已跳过");
      continue;
    }
    if (name == L"HANDSEED") {
      // Only a text value holds a handle; a damaged file may give a number here.
      const resbuf* seed = value.head();
      if (seed && cadValueKind(seed->restype) == CadValueKind::String && seed->resval.rstring)
        m_seed = AcDbHandle(seed->resval.rstring);
      if (!m_seed.isNull()) m_db->setHandseed(m_seed);
      continue;
    }
    if (name == L"ACADVER" || name == L"DWGCODEPAGE") continue;
    m_db->setHeaderVar(name, value.release());
  }
  return endOfSection(i);
}

// ---- tables

size_t DxfDrawingReader::tables(size_t i) {
  while (m_tags.has(i)) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.isStart(i, "TABLE")) {
      m_pos = i;
      std::string_view name;
      for (size_t k = i + 1; m_tags.has(k) && m_tags.code(k) != kStart; ++k)
        if (m_tags.code(k) == kName) {
          name = DxfValue::trim(m_tags.value(k));
          break;
        }
      const DxfTableKind* kind = DxfKindRegistry::table(name);
      if (!kind) {
        // A table the database has none of: kept whole, its TABLE record first.
        CadKeptGroups t;
        t.type = std::string(name);
        t.following.push_back(rawRecord());
        // A table cut short ends where the next table or section begins (read recovering).
        while (m_tags.has(m_pos) && !at("ENDTAB") && !at("TABLE") && !sectionEnds(m_pos)) {
          if (m_tags.code(m_pos) != kStart) {
            ++m_pos;
            continue;
          }
          t.following.push_back(rawRecord());
        }
        m_db->keptGroups().tables.push_back(std::move(t));
        i = at("ENDTAB") ? m_pos + 1 : m_pos;
        continue;
      }
      DxfRecord tr = nextRecord();
      AcDbSymbolTable* table = kind->newTable();
      AcDbObjectId tid = store(table, tr.common);
      table->setKeptGroups(kept(tr, &m_tableHead));
      // The first table of a kind is the drawing's, empty or not.
      if (m_tables[kind->slot()].isNull()) m_tables[kind->slot()] = tid;
      // A table cut short ends where the next table or section begins (read recovering).
      while (m_tags.has(m_pos) && !at("ENDTAB") && !at("TABLE") && !sectionEnds(m_pos)) {
        DxfRecord r = nextRecord();
        // A table holds records of its own kind only; the host would take no other.
        if (DxfKindRegistry::table(r.type()) == kind)
          record(r, table, tid);
        else
          m_notes.push_back(L"表 " + CodePage::FromUtf8(name) + L" 中有 " + CodePage::FromUtf8(r.type()) +
                            L" 记录 (句柄 " + shownText(r.common.handleText) + L")，已跳过");
      }
      i = at("ENDTAB") ? m_pos + 1 : m_pos;
      continue;
    }
    ++i;
  }
  return i;
}

void DxfDrawingReader::record(const DxfRecord& r, AcDbSymbolTable* table, AcDbObjectId tid) {
  std::wstring name;
  for (const auto& t : r.tags())
    if (t.code == kName) name = r.textOf(t);
  const DxfTableKind* kind = DxfKindRegistry::table(r.type());
  if (!kind) return;
  std::wstring who = L"表记录 " + CodePage::FromUtf8(r.type()) + L" (句柄 " + shownText(r.common.handleText) + L")";
  if (name.empty()) {
    m_notes.push_back(who + L" 没有名称，已跳过");
    return;
  }
  // The first 70 is the flags (a dimension style's later one its text fill colour).
  int flags = kind->hasFlags() ? (int)r.integer(kFlags) : 0;
  name = usableName(kind->slot(), name, r.type());
  if (table->has(name.c_str())) {
    m_notes.push_back(who + L" \"" + name + L"\" 与同表中先前的记录重名，已跳过");
    return;
  }
  AcDbSymbolTableRecord* rec = kind->readRecord(*this, r);
  rec->setName(name.c_str());
  rec->setFlags((Adesk::Int16)flags);
  AcDbObjectId id = store(rec, r.common);
  rec->setKeptGroups(kept(r, kind));
  rec->setOwnerId(tid);
  table->adoptId(id);
}

// ---- blocks and entities

AcDbBlockTable* DxfDrawingReader::blockTable() {
  AcDbObjectId& tid = m_tables[DxfTableKind::kBlockSlot];
  if (tid.isNull()) {
    auto* t = new AcDbBlockTable();
    tid = addNew(t);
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
  auto& given = m_givenNames[slot];
  auto taken = [&](const std::wstring& n) { return (table && table->has(n.c_str())) || given.count(n) > 0; };
  std::wstring candidate = base;
  for (int k = 2; taken(candidate); ++k) candidate = base + L"_" + std::to_wstring(k);
  m_notes.push_back(CodePage::FromUtf8(kind) + L" 名称 \"" + name + L"\" 含有名称中不能有的字符，已改为 \"" +
                    candidate + L"\"");
  given.insert(candidate);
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
  id = addNew(b);
  b->setOwnerId(m_tables[DxfTableKind::kBlockSlot]);
  t->adoptId(id);
  return id;
}

namespace {
// The BLOCK record's own tags the drawing writer writes from the block table record.
class BlockBegin : public DxfModels {
 public:
  bool models(const DxfRecord&, const DxfTag& t) const override {
    return t.code == kName || t.code == kText2 || t.code == kFlags || t.code == kPoint || t.code == kPoint + kY ||
           t.code == kPoint + kZ;
  }
};
const BlockBegin kBlockBegin;

class Nothing : public DxfModels {
 public:
  bool models(const DxfRecord&, const DxfTag&) const override { return false; }
};
const Nothing kNothing;

// A block's BLOCK and ENDBLK records are written on layer 0, the BLOCK record with an empty
// description: a kept group saying just that (as nearly every drawing gives it) would only be
// written over the writer's own, and is left out. The record keeps its handle and the rest.
void dropWrittenAlike(std::vector<CadKeptGroups::Group>& groups, bool begin) {
  auto alike = [begin](const CadKeptGroups::Group& g) {
    if (g.beside) return false;
    if (g.code == kLayer) return g.subclass == "AcDbEntity" && g.value == L"0";
    return begin && g.code == kText && g.subclass == "AcDbBlockBegin" && g.value.empty();
  };
  // Only a group alone with its code in its subclass goes over the writer's.
  auto alone = [&groups](const CadKeptGroups::Group& g) {
    return std::count_if(groups.begin(), groups.end(), [&g](const CadKeptGroups::Group& o) {
             return o.code == g.code && o.subclass == g.subclass;
           }) == 1;
  };
  std::vector<CadKeptGroups::Group> left;
  for (auto& g : groups)
    if (!alike(g) || !alone(g)) left.push_back(std::move(g));
  // Held for as long as the block: no room beyond the groups.
  left.shrink_to_fit();
  groups.swap(left);
}

}  // namespace

void DxfDrawingReader::noteHoldsRecords(const AcDbObject* obj) {
  const AcDbStub* s = obj->stub();
  if (!s || s->added == 0) {
    m_recordsOnUnstored = true;
    return;
  }
  if (m_holdsRecords.size() <= s->added)
    m_holdsRecords.resize(std::max<size_t>(s->added + 1, m_holdsRecords.size() * 2));
  m_holdsRecords[s->added] = true;
}

void DxfDrawingReader::keepRecords(AcDbObject* obj, std::vector<CadKeptGroups::Record> records) {
  if (records.empty()) return;
  noteHoldsRecords(obj);
  CadKeptGroups k = obj->keptGroups() ? *obj->keptGroups() : CadKeptGroups();
  if (k.following.empty())
    k.following = std::move(records);  // as large as it needs, no more
  else
    for (auto& r : records) k.following.push_back(std::move(r));
  obj->setKeptGroups(CadKeptGroupsPtr::make(std::move(k)));
}

CadKeptGroups::Record DxfDrawingReader::keptRecord(const DxfRecord& r, const DxfModels* kind) const {
  CadKeptGroups::Record rec;
  rec.type = std::string(r.type());
  rec.handle = r.common.handle;
  // Its own layer, colour and the rest: the record is written with these, not its owner's.
  const DxfRecord::Common& c = r.common;
  auto add = [&rec](int code, std::wstring v) { rec.groups.push_back({"AcDbEntity", code, std::move(v), -1}); };
  if (c.paper) add(kPaperSpace, L"1");
  add(kLayer, !c.layer || c.layer->empty() ? L"0" : *c.layer);
  if (!c.linetype.empty()) add(kLinetype, c.linetype);
  if (c.color != 256) add(kColor, std::to_wstring(c.color));
  if (c.lineweight != -1) add(kLineWeight, std::to_wstring(c.lineweight));
  if (c.ltscale != 1) add(kLinetypeScale, std::to_wstring(c.ltscale));
  if (c.invisible) add(kInvisible, L"1");
  for (size_t i = 1; i < rec.groups.size(); ++i) rec.groups[i].after = rec.groups[i - 1].code;
  if (CadKeptGroupsPtr k = kept(r, kind)) rec.groups.insert(rec.groups.end(), k->groups.begin(), k->groups.end());
  return rec;
}

size_t DxfDrawingReader::blocks(size_t i) {
  while (m_tags.has(i)) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.isStart(i, "BLOCK")) {
      m_pos = i;
      DxfRecord r = nextRecord();
      std::wstring name;
      for (const auto& t : r.tags())
        if (t.code == kName) name = r.textOf(t);
      // A drawing of version R12 names its model and paper space so.
      if (cadNameEqual(name, L"$MODEL_SPACE")) name = ACDB_MODEL_SPACE;
      if (cadNameEqual(name, L"$PAPER_SPACE")) name = ACDB_PAPER_SPACE;
      AcDbObjectId bid = blockNamed(name);
      auto* b = AcDbBlockTableRecord::cast(bid.stub()->object);
      if (b) b->setOrigin(r.point(kPoint));
      CadKeptGroups::Record begin = keptRecord(r, &kBlockBegin);
      dropWrittenAlike(begin.groups, true);
      i = entities(m_pos, bid, true);
      // entities() stops past ENDBLK: its record is the one before the position.
      const bool ended = m_endBlock.type == "ENDBLK";
      if (ended) dropWrittenAlike(m_endBlock.groups, false);
      const CadKeptGroups* held = b ? b->keptGroups() : nullptr;
      const bool first = b && b->beginRecordHandle().isNull() && (!held || held->following.empty());
      if (first && ended && begin.groups.empty() && m_endBlock.groups.empty() && !begin.handle.isNull() &&
          !m_endBlock.handle.isNull()) {
        // Nearly every block: records that keep nothing but their handles keep those on the
        // block, without groups of their own to hold them.
        b->setRecordHandles(begin.handle, m_endBlock.handle);
        noteHoldsRecords(b);
      } else if (b) {
        std::vector<CadKeptGroups::Record> records;
        records.reserve(4);
        // A block given twice keeps the records of each time in order, the first's too.
        if (!b->beginRecordHandle().isNull()) {
          records.push_back({"BLOCK", b->beginRecordHandle(), {}});
          records.push_back({"ENDBLK", b->endRecordHandle(), {}});
          b->setRecordHandles(AcDbHandle(), AcDbHandle());
        }
        records.push_back(std::move(begin));
        if (ended) records.push_back(std::move(m_endBlock));
        keepRecords(b, std::move(records));
      }
      m_endBlock = CadKeptGroups::Record();
      continue;
    }
    ++i;
  }
  return i;
}

size_t DxfDrawingReader::entities(size_t i, AcDbObjectId block, bool inBlock) {
  m_pos = i;
  while (m_tags.has(m_pos)) {
    if (m_tags.code(m_pos) != kStart) {
      ++m_pos;
      continue;
    }
    if (sectionEnds(m_pos)) return inBlock ? m_pos : endOfSection(m_pos);
    if (inBlock && at("ENDBLK")) {
      DxfRecord r = nextRecord();
      m_endBlock = keptRecord(r, &kNothing);
      return m_pos;
    }
    // A block cut short ends where the next begins (read recovering).
    if (inBlock && at("BLOCK")) return m_pos;
    // Vertices and the end of their sequence are read with the polyline or insert before them:
    // one met here follows none, and is left out.
    if (at("VERTEX") || at("SEQEND")) {
      DxfRecord r = nextRecord();
      m_notes.push_back(L"记录 " + CodePage::FromUtf8(r.type()) + L" (句柄 " + shownText(r.common.handleText) +
                        L") 不属于任何多段线或块参照，已跳过");
      m_tags.releaseBefore(m_pos);
      continue;
    }
    entity(block);
    m_tags.releaseBefore(m_pos);
  }
  return m_pos;
}

const std::wstring& DxfDrawingReader::layerText(std::string_view raw) {
  // Records in a row mostly name the same layer, and a drawing's records name few layers in
  // all: each name is decoded once, and looked up again only when it changes.
  if (m_layerText && raw == m_layerRaw) return *m_layerText;
  auto it = m_layerTexts.find(raw);
  if (it == m_layerTexts.end()) it = m_layerTexts.emplace(std::string(raw), text(raw)).first;
  // The name as the table holds it: the text's pages read past may have been given back.
  m_layerRaw = it->first;
  m_layerText = &it->second;
  return it->second;
}

AcDbObjectId DxfDrawingReader::layerNamed(const std::wstring& name) {
  auto it = m_layerCache.find(name);
  if (it != m_layerCache.end()) return it->second;
  std::wstring n = name.empty() ? L"0" : usableName(DxfTableKind::kLayerSlot, name, "LAYER");
  AcDbObjectId& tid = m_tables[DxfTableKind::kLayerSlot];
  if (tid.isNull()) {
    auto* t = new AcDbLayerTable();
    tid = addNew(t);
  }
  auto* t = AcDbLayerTable::cast(tid.stub()->object);
  AcDbObjectId id;
  if (t->getAt(n.c_str(), id) != Acad::eOk) {
    auto* l = new AcDbLayerTableRecord();
    l->setName(n.c_str());
    id = addNew(l);
    l->setOwnerId(tid);
    t->adoptId(id);
    m_layerLtypes.push_back({l, L"Continuous"});
  }
  m_layerCache[name] = id;
  return id;
}

uint32_t DxfDrawingReader::laterName(std::wstring name) {
  // Looked up before anything is built: most entities name a style or block named before.
  auto [it, added] = m_laterNumbers.try_emplace(std::move(name), (uint32_t)m_laterNames.size());
  if (added) m_laterNames.push_back(it->first);
  return it->second;
}

const std::wstring& DxfDrawingReader::repeatedText(std::string_view s) {
  if (s.size() <= kRepeatedTextBytes) {
    auto it = m_repeatedTexts.find(s);
    if (it != m_repeatedTexts.end()) return it->second;
    if (m_repeatedTexts.size() < kRepeatedTexts) return m_repeatedTexts.emplace(std::string(s), text(s)).first->second;
  }
  m_oneText = text(s);
  return m_oneText;
}

uint32_t DxfDrawingReader::laterNameIn(const DxfRecord& r, int code) {
  const DxfTag* t = r.find(code);
  if (!t) {
    if (m_laterNoName < 0) m_laterNoName = laterName(std::wstring());
    return (uint32_t)m_laterNoName;
  }
  std::string_view raw = r.valueOf(*t);
  auto it = m_laterRaw.find(raw);
  if (it == m_laterRaw.end()) it = m_laterRaw.emplace(std::string(raw), laterName(text(raw))).first;
  return it->second;
}

AcDbObjectId DxfDrawingReader::namedNow(int slot, uint32_t number) {
  std::vector<AcDbObjectId>& found = slot == DxfTableKind::kBlockSlot ? m_blocksNow : m_stylesNow;
  if (found.size() <= number) found.resize(number + 1);
  AcDbObjectId& id = found[number];
  if (!id.isNull()) return id;
  // A text naming no style is drawn in "Standard", as the end of the read would find it.
  static const std::wstring kStandard = L"Standard";
  const std::wstring& given = m_laterNames[number];
  const bool standard = given.empty() && slot == DxfTableKind::kTextStyleSlot;
  const std::wstring& name = storedName(slot, standard ? kStandard : given);
  const AcDbStub* s = m_tables[slot].stub();
  auto* table = s && !name.empty() ? AcDbSymbolTable::cast(s->object) : nullptr;
  if (table) table->getAt(name.c_str(), id);
  return id;
}

void DxfDrawingReader::laterBlock(AcDbBlockReference* b, const DxfRecord& r, int code) {
  const uint32_t number = laterNameIn(r, code);
  if (const AcDbObjectId id = namedNow(DxfTableKind::kBlockSlot, number); !id.isNull())
    b->setBlockTableRecord(id);
  else
    m_inserts.push_back({b, number});
}

void DxfDrawingReader::laterTextStyle(AcDbEntity* e, const DxfRecord& r, int code) {
  const uint32_t number = laterNameIn(r, code);
  const AcDbObjectId id = namedNow(DxfTableKind::kTextStyleSlot, number);
  if (id.isNull()) {
    m_styles.push_back({e, number});
  } else if (auto* t = AcDbText::cast(e)) {
    t->setTextStyle(id);
  } else if (auto* m = AcDbMText::cast(e)) {
    m->setTextStyle(id);
  }
}

void DxfDrawingReader::applyCommon(AcDbEntity* e, const DxfRecord::Common& c) {
  // Set directly: the entity is not yet open in the database.
  // Records in a row mostly name the same layer: the name the reader holds for it, seen last,
  // gives the same layer again.
  if (m_lastLayer.isNull() || c.layer != m_lastLayerName) {
    // A name's layer, once found, stays the one it gives.
    AcDbObjectId& known = m_layerIds[c.layer];
    if (known.isNull()) {
      static const std::wstring kNoLayer;
      known = layerNamed(c.layer ? *c.layer : kNoLayer);
    }
    m_lastLayer = known;
    m_lastLayerName = c.layer;
  }
  e->setLayer(m_lastLayer);
  int color = c.color;
  if (c.trueColor >= 0) color = DxfColorIndex::nearest((uint32_t)c.trueColor);
  e->setColorIndex((Adesk::UInt16)(color < 0 || color > 256 ? 256 : color));
  if (c.lineweight != -1) e->setLineWeight((AcDb::LineWeight)c.lineweight);
  if (c.ltscale != 1 && c.ltscale > 0) e->setLinetypeScale(c.ltscale);
  if (c.invisible) e->setVisibility(AcDb::kInvisible);
  if (!c.linetype.empty()) {
    m_entLtypes.push_back({e, laterName(c.linetype)});
  } else if (const AcDbObjectId byLayer = byLayerNow(); !byLayer.isNull()) {
    // Naming none, it draws "by layer": given here, while it is at hand, rather than found
    // again among all the drawing's objects at the end.
    e->setLinetype(byLayer);
  } else {
    m_withoutLinetype = true;
  }
}

AcDbObjectId DxfDrawingReader::byLayerNow() {
  // Sought once the drawing's line type table is there (its first is its own from then on, and
  // its records are only added to); a table without it leaves the entities to the end.
  if (!m_byLayerSought && !m_tables[DxfTableKind::kLinetypeSlot].isNull()) {
    m_byLayerSought = true;
    const AcDbStub* s = m_tables[DxfTableKind::kLinetypeSlot].stub();
    if (auto* t = s ? AcDbSymbolTable::cast(s->object) : nullptr) t->getAt(L"ByLayer", m_byLayer);
  }
  return m_byLayer;
}

void DxfDrawingReader::entity(AcDbObjectId block) {
  size_t start = m_pos;
  DxfRecord r = nextRecord();
  const DxfEntityKind* kind = DxfKindRegistry::entity(r.type());
  AcDbEntity* e = kind ? kind->read(*this, r) : nullptr;
  if (!e) {
    // A kind the host has no class for (or a form of one it does not model): kept whole, with
    // the records that belong to it (a mesh's vertices, an insert's attributes).
    m_pos = start;
    r = nextRecord();
    kind = nullptr;
    e = new AcDbProxyEntity();
  }
  // Held here until stored: a layer or space made for it may find no handle left (HandlesSpent).
  std::unique_ptr<AcDbEntity> unstored(e);
  applyCommon(e, r.common);
  noteDropped(r, L"图元");
  AcDbObjectId owner = block;
  if (owner.isNull()) {
    // Every entity outside a block lies in one of the two spaces: each is looked up once.
    AcDbObjectId& space = m_spaces[r.common.paper ? 1 : 0];
    if (space.isNull()) space = blockNamed(r.common.paper ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE);
    owner = space;
  }
  if (!r.common.owner.isNull() && r.common.owner != owner) {
    // The owner the record names is not the block it stands in: it is that block's now.
    const AcDbStub* named = r.common.owner.stub();
    auto* space = AcDbBlockTableRecord::cast(owner.stub()->object);
    m_notes.push_back(L"图元 " + CodePage::FromUtf8(r.type()) + L" (句柄 " + shownText(r.common.handleText) +
                      L") 的所有者 (句柄 " + hex(r.common.owner.handle()) +
                      (named && named->object ? L") 不是它所在的块" : L") 不存在") + L"，已归入块 " +
                      (space ? space->name() : std::wstring()));
  }
  AcDbObjectId id = store(unstored.release(), r.common);
  CadKeptGroupsPtr k = kept(r, kind);
  if (kind && r.type() == "TRACE") {
    // A trace is held as a solid and written back as a trace.
    CadKeptGroups t = k ? *k : CadKeptGroups();
    t.type = "TRACE";
    k = CadKeptGroupsPtr::make(std::move(t));
  }
  e->setKeptGroups(std::move(k));
  e->setOwnerId(owner);
  static_cast<AcDbBlockTableRecord*>(owner.stub()->object)->adoptEntityId(id);
  if (kind) {
    kind->readFollowing(*this, e, id, r);
    return;
  }
  if (r.integer(kEntitiesFollow) == 0) return;
  std::vector<CadKeptGroups::Record> records;
  while (m_tags.has(m_pos) && m_tags.code(m_pos) == kStart && (at("VERTEX") || at("ATTRIB") || at("SEQEND"))) {
    bool end = at("SEQEND");
    records.push_back(rawRecord());
    if (end) break;
  }
  keepRecords(e, std::move(records));
}

// ---- objects

size_t DxfDrawingReader::objects(size_t i) {
  bool first = true;
  while (m_tags.has(i)) {
    if (sectionEnds(i)) return endOfSection(i);
    if (m_tags.code(i) != kStart) {
      ++i;
      continue;
    }
    m_pos = i;
    DxfRecord r = nextRecord();
    i = m_pos;
    const DxfObjectKind* kind = DxfKindRegistry::object(r.type());
    AcDbObject* obj = kind ? kind->read(*this, r) : new AcDbProxyObject();
    noteDropped(r, L"对象");
    AcDbObjectId id = store(obj, r.common);
    obj->setKeptGroups(kept(r, kind));
    obj->setOwnerId(r.common.owner);
    if (first && AcDbDictionary::cast(obj)) m_nod = id;
    first = false;
    m_tags.releaseBefore(i);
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
  if (s) {
    s->writer = true;
    s->touch();
  }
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
  // What every drawing holds could not all be made: no handle was left for it.
  if (m_db->handseed().isNull() &&
      (m_db->modelSpaceId().isNull() || m_db->paperSpaceId().isNull() || m_db->layerZero().isNull() ||
       m_db->namedObjectsDictionaryId().isNull() || m_db->textStyleTableId().isNull() ||
       m_db->dimStyleTableId().isNull() || m_db->linetypeTableId().isNull() || m_db->regAppTableId().isNull() ||
       m_db->viewTableId().isNull() || m_db->viewportTableId().isNull()))
    throw HandlesSpent{};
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
  // Entities that name no line type draw "by layer": those read before the drawing's "ByLayer"
  // was there get it now (and those given another that is not the one the drawing ends with).
  const AcDbObjectId givenEarly = byLayer == m_byLayer ? AcDbObjectId() : m_byLayer;
  if (m_withoutLinetype || !givenEarly.isNull())
    m_db->forEachSlot([&](AcDbStub* s) {
      auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr;
      if (e && (e->linetypeId().isNull() || (!givenEarly.isNull() && e->linetypeId() == givenEarly)))
        change(e, [&](AcDbEntity* x) { x->setLinetype(byLayer); });
    });
  for (auto& [e, number] : m_entLtypes) {
    const std::wstring& name = m_laterNames[number];
    AcDbObjectId id = name.empty() ? byLayer : lookup(m_db->linetypeTableId(), name);
    change(e, [&](AcDbEntity* x) { x->setLinetype(id.isNull() ? byLayer : id); });
  }
  AcDbObjectId standard = lookup(m_db->textStyleTableId(), L"Standard");
  for (auto& [e, number] : m_styles) {
    const std::wstring& name = m_laterNames[number];
    AcDbObjectId id = lookup(m_db->textStyleTableId(), name);
    if (id.isNull()) id = standard;
    change(e, [&](AcDbEntity* x) {
      if (auto* t = AcDbText::cast(x)) t->setTextStyle(id);
      if (auto* m = AcDbMText::cast(x)) m->setTextStyle(id);
    });
  }
  // Many inserts name few blocks: each name is looked up once.
  std::vector<AcDbObjectId> blocks(m_laterNames.size());
  std::vector<bool> looked(m_laterNames.size());
  for (auto& [b, number] : m_inserts) {
    if (!looked[number]) {
      blocks[number] = lookup(m_db->blockTableId(), m_laterNames[number]);
      looked[number] = true;
    }
    AcDbObjectId id = blocks[number];
    if (!id.isNull()) change(b, [id](AcDbBlockReference* x) { x->setBlockTableRecord(id); });
  }
  for (auto& d : m_dims) {
    change(d.dim, [&](AcDbDimension* x) {
      x->setDimensionStyle(lookup(m_db->dimStyleTableId(), d.style));
      x->setDimBlockId(lookup(m_db->blockTableId(), d.block));
    });
  }
  for (auto& [l, name] : m_leaders) {
    AcDbObjectId style = lookup(m_db->dimStyleTableId(), name);
    change(l, [&](AcDbLeader* x) { x->setDimensionStyle(style); });
  }
  for (auto& member : m_groupMembers) {
    AcDbObjectId id = member.second;
    if (id.isValid()) change(member.first, [&](AcDbGroup* x) { x->append(id); });
  }
  if (!m_seed.isNull()) m_db->setHandseed(m_seed);
  // Handles kept for records the database holds no object for are never given out again.
  if (m_maxHandle) m_db->setHandseedAbove(AcDbHandle(m_maxHandle));
  renumberKeptRecords();
}

void DxfDrawingReader::renumberKeptRecords() {
  // The records kept with objects (a block's begin and end, a polyline's vertices) and in the
  // tables the database has none of are written with the handles they came with: one that an
  // object or another such record has already is given a new handle, and so is one kept with an
  // object that came without any (the writer writes a handle for each of those).
  std::unordered_set<uint64_t> seen;
  // Handles run from the seed up to the largest one; none left (a null seed) refuses the drawing.
  uint64_t next = m_db->handseed().value(), top = 0;
  // Whether the record keeps its handle (taken then as seen).
  auto keeps = [&](const CadKeptGroups::Record& rec, bool needsOne) {
    uint64_t h = rec.handle.value();
    if (h == 0) return !needsOne;
    AcDbObjectId id;
    bool object = m_db->getAcDbObjectId(id, false, rec.handle) == Acad::eOk && id.stub() && id.stub()->object;
    return !object && seen.insert(h).second;
  };
  // Gives the record a new handle.
  auto renew = [&](CadKeptGroups::Record& rec) {
    uint64_t h = rec.handle.value();
    if (next == 0) throw HandlesSpent{};
    top = next;
    next = next == UINT64_MAX ? 0 : next + 1;
    rec.handle = AcDbHandle(top);
    // A drawing of the first versions gives its records no handles: nothing to tell of.
    if (h == 0) return;
    m_notes.push_back(L"记录 " + CodePage::FromUtf8(rec.type) + L" 的句柄 " + hex(AcDbHandle(h)) +
                      L" 与另一记录的句柄重复，已改为 " + hex(rec.handle));
    // The record's own handle group, when it was kept with it, says the same.
    for (auto& g : rec.groups)
      if (g.code == kHandle && g.subclass.empty()) {
        g.value = hex(rec.handle);
        break;
      }
  };
  // Only the objects given records by this read hold any: the others' slots are passed over
  // without a look at their objects.
  const bool all = m_recordsOnUnstored;
  m_db->forEachSlot([&](AcDbStub* s) {
    if (!all && !(s->added < m_holdsRecords.size() && m_holdsRecords[s->added])) return;
    // A block's begin and end records whose handles are kept on the block, as the records
    // kept with an object below.
    if (auto* b = AcDbBlockTableRecord::cast(s->object); b && !b->beginRecordHandle().isNull()) {
      CadKeptGroups::Record begin{"BLOCK", b->beginRecordHandle(), {}}, end{"ENDBLK", b->endRecordHandle(), {}};
      const bool keepsBegin = keeps(begin, true);
      if (!keepsBegin) renew(begin);
      const bool keepsEnd = keeps(end, true);
      if (!keepsEnd) renew(end);
      if (!keepsBegin || !keepsEnd) b->setRecordHandles(begin.handle, end.handle);
    }
    const CadKeptGroups* k = s->object ? s->object->keptGroups() : nullptr;
    if (!k || k->following.empty()) return;
    // Nearly every record keeps its handle: what is kept is copied only for one that does not.
    size_t first = 0;
    while (first < k->following.size() && keeps(k->following[first], true)) ++first;
    if (first == k->following.size()) return;
    CadKeptGroups copy = *k;
    renew(copy.following[first]);
    for (size_t i = first + 1; i < copy.following.size(); ++i)
      if (!keeps(copy.following[i], true)) renew(copy.following[i]);
    s->object->setKeptGroups(CadKeptGroupsPtr::make(std::move(copy)));
  });
  // A table's records are written group for group as they came: one without a handle stays so.
  for (auto& table : m_db->keptGroups().tables)
    for (auto& rec : table.following)
      if (!keeps(rec, false)) renew(rec);
  if (top) m_db->setHandseedAbove(AcDbHandle(top));
}
