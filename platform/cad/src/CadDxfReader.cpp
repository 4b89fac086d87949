/*
 * Reads a text DXF drawing into an AcDbDatabase. readFile loads the whole file into one string.
 * readString rejects binary DWG and binary DXF input, drops a UTF-8 byte-order mark and hands the
 * bytes to a Reader. The Reader first splits the text into code/value tags that keep only an
 * offset into those bytes, then walks the sections in file order, turning header variables, table
 * records, blocks, entities and a few object kinds into database objects. Names that point at
 * other objects (line types, text styles, block names, dimension styles, group members) are queued
 * while reading and resolved in finish, once every table exists.
 */
#include "cad/CadDxfReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "cad/AcDbEntities.h"

namespace {

// One group: its code and where its value lies in the file's text (kept small: a drawing
// holds millions of them).
const char* g_text = nullptr;
// g_text and g_textEnd bound the bytes the latest tokenize saw, and every Tag::value reads through
// them, so tags can be read only while those bytes live and until another Reader tokenizes.
const char* g_textEnd = nullptr;
struct Tag {
  // The group code as parsed from the code line, e.g. 10 for a point's x.
  int32_t code;
  // Byte offset of the value line's first character within the tokenized text; it has 32 bits,
  // which is why tokenize refuses input above 0xFFFFFFF0 bytes.
  uint32_t offset;
  // The value runs to the end of its line.
  std::string_view value() const {
    const char* b = g_text + offset;
    // The value ends at the next newline, or at the text's end on a last line without one; a
    // trailing carriage return is dropped so CRLF files give the same values.
    const char* e = static_cast<const char*>(std::memchr(b, '\n', g_textEnd - b));
    if (!e) e = g_textEnd;
    if (e > b && e[-1] == '\r') --e;
    return std::string_view(b, e - b);
  }
};

// DXF stores angles in degrees; e.g. 90 gives about 1.5708.
double rad(double deg) { return deg * M_PI / 180.0; }

class Reader {
 public:
  Reader(AcDbDatabase* db, std::string_view data) : m_db(db), m_data(data) {}

  // Splits the text into tags, two lines per group (a code line, then a value line); returns false
  // with an error message for an oversized file or for a code line that is not a whole integer.
  bool tokenize(std::wstring& error) {
    size_t pos = 0, n = m_data.size();
    if (n > 0xFFFFFFF0u) {
      error = L"DXF 文件太大";
      return false;
    }
    g_text = m_data.data();
    g_textEnd = m_data.data() + n;
    // Counting newlines first lets the tag vector be reserved once at half the line count, so a
    // drawing with millions of groups is not regrown.
    size_t lines = 0;
    for (const char* p = m_data.data(); (p = static_cast<const char*>(std::memchr(p, '\n', m_data.data() + n - p)));
         ++p)
      ++lines;
    m_tags.reserve(lines / 2 + 1);
    // Gives the next line without its newline or trailing carriage return and moves pos past the
    // newline; returns false once pos reaches the end.
    auto line = [&](std::string_view& out) -> bool {
      if (pos >= n) return false;
      size_t e = m_data.find('\n', pos);
      if (e == std::string_view::npos) e = n;
      size_t end = e;
      if (end > pos && m_data[end - 1] == '\r') --end;
      out = m_data.substr(pos, end - pos);
      pos = e + 1;
      return true;
    };
    std::string_view c, v;
    while (line(c)) {
      // A code line with no value line after it ends the scan without an error.
      if (!line(v)) break;
      // The code may be padded with spaces or tabs on both sides, e.g. '  10 ' parses as 10; an
      // empty or blank code line is an error.
      size_t b = c.find_first_not_of(" \t");
      if (b == std::string_view::npos) {
        error = L"DXF 文件格式错误：组码为空";
        return false;
      }
      c = c.substr(b);
      while (!c.empty() && (c.back() == ' ' || c.back() == '\t')) c.remove_suffix(1);
      int code = 0;
      auto r = std::from_chars(c.data(), c.data() + c.size(), code);
      // from_chars must consume the whole trimmed code, so '1O' or '10x' is rejected rather than
      // read as 1 or 10.
      if (r.ec != std::errc() || r.ptr != c.data() + c.size()) {
        error = L"DXF 文件格式错误：无效的组码";
        return false;
      }
      // Only the value line's offset is kept; its text is read back through Tag::value when
      // needed.
      m_tags.push_back({code, (uint32_t)(v.data() - m_data.data())});
      // Tags after '0 EOF' are not tokenized.
      if (code == 0 && v == "EOF") break;
    }
    return true;
  }

  // Clears the database, then dispatches each '0 SECTION' to its reader by the name in the next
  // tag; each reader returns the index just past its section, and tags outside sections are
  // stepped over.
  void run() {
    m_db->clearAll();
    // The code page comes from the header before any text is decoded.
    detectEncoding();
    size_t i = 0;
    while (i < m_tags.size()) {
      // The tag after SECTION is taken as the name whatever its code.
      if (m_tags[i].code == 0 && m_tags[i].value() == "SECTION" && i + 1 < m_tags.size()) {
        std::string_view name = m_tags[i + 1].value();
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
    // Name fix-ups run only after all sections are read, since a reference may come before what it
    // names.
    finish();
  }

 private:
  // ---- text
  void detectEncoding() {
    // Scans the header, at most the first 4000 tags and stopping at the first ENDSEC, for $ACADVER
    // and $DWGCODEPAGE; each value is the tag that follows the variable name.
    std::string ver, cp;
    for (size_t i = 0; i + 1 < m_tags.size() && i < 4000; ++i) {
      if (m_tags[i].code == 0 && m_tags[i].value() == "ENDSEC") break;
      if (m_tags[i].code == 9 && m_tags[i].value() == "$ACADVER") ver = std::string(trim(m_tags[i + 1].value()));
      if (m_tags[i].code == 9 && m_tags[i].value() == "$DWGCODEPAGE") cp = std::string(trim(m_tags[i + 1].value()));
    }
    for (auto& ch : cp) ch = (char)std::toupper((unsigned char)ch);
    // Version strings compare as text: 'AC1024' >= 'AC1021' selects UTF-8, while 'AC1018' does
    // not; an absent version compares as empty and does not either.
    m_utf8 = ver >= "AC1021";
    // Latin-1 is used only for these two code page names; any other older file goes to the GBK
    // attempt in text.
    m_latin1 = !m_utf8 && (cp == "ANSI_1252" || cp == "ISO8859-1");
  }

  static std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }

  // Pure ASCII is widened byte by byte. Other bytes are decoded as UTF-8, Latin-1 or GBK, as
  // detectEncoding chose, with UTF-8 as the fallback when GBK decoding fails.
  std::wstring text(std::string_view s) const {
    std::wstring w;
    bool ascii = true;
    for (char c : s)
      if ((unsigned char)c >= 0x80) {
        ascii = false;
        break;
      }
    if (ascii) {
      w.assign(s.begin(), s.end());
    } else if (m_utf8) {
      w = CodePage::FromUtf8(s);
    } else if (m_latin1) {
      for (char c : s) w += (wchar_t)(unsigned char)c;
    } else if (!CodePage::Decode(CP_GBK, s, w)) {
      w = CodePage::FromUtf8(s);
    }
    // Strings with no \U+ escape are returned without the second pass.
    if (w.find(L"\\U+") == std::wstring::npos) return w;
    std::wstring out;
    for (size_t i = 0; i < w.size(); ++i) {
      // A '\U+' followed by four hex digits becomes that one character and skips the six escape
      // characters, e.g. '\U+0041' gives 'A'; anything else is copied as it stands, backslash
      // included.
      if (w[i] == L'\\' && i + 6 < w.size() + 0 && w[i + 1] == L'U' && w[i + 2] == L'+') {
        std::wstring hex = w.substr(i + 3, 4);
        bool ok = hex.size() == 4;
        for (wchar_t h : hex) ok = ok && std::iswxdigit(h);
        if (ok) {
          out += (wchar_t)std::wcstoul(hex.c_str(), nullptr, 16);
          i += 6;
          continue;
        }
      }
      out += w[i];
    }
    return out;
  }
  // Blanks are trimmed first; text that from_chars cannot read as a number gives 0, which callers
  // then treat like a missing value.
  static double real(std::string_view s) {
    s = trim(s);
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc()) return 0;
    return d;
  }
  // The from_chars result is not checked: v stays 0 when nothing parses, and a value such as
  // '12abc' gives 12.
  static long long integer(std::string_view s) {
    s = trim(s);
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  }
  // Handles are hexadecimal, e.g. '1A' gives handle 26; an unparsable handle stays 0, the null
  // handle.
  static AcDbHandle handle(std::string_view s) {
    s = trim(s);
    unsigned long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return AcDbHandle(v);
  }
  // A null handle gives a null id. Otherwise the true flag asks the database for an id even when
  // no object with that handle has been read yet, so references to objects later in the file still
  // resolve.
  AcDbObjectId idFor(std::string_view s) {
    AcDbHandle h = handle(s);
    AcDbObjectId id;
    if (!h.isNull()) m_db->getAcDbObjectId(id, true, h);
    return id;
  }

  // One object's tags: from its "0 TYPE" to the next code 0.
  struct Obj {
    std::string_view type;
    size_t begin, end;  // tag range after the type
  };
  // Takes the object starting at the code-0 tag i: its type is that tag's value, and its range
  // runs to the next code-0 tag, where i is left; e.g. '0 LINE', '8 0', '10 1', then '0 CIRCLE'
  // gives begin at '8 0' and end at '0 CIRCLE'.
  Obj next(size_t& i) {
    Obj o{m_tags[i].value(), i + 1, i + 1};
    size_t j = i + 1;
    while (j < m_tags.size() && m_tags[j].code != 0) ++j;
    o.end = j;
    i = j;
    return o;
  }
  // Returns the index just past ENDSEC; without one it returns one past the end, which ends run's
  // loop.
  size_t skipSection(size_t i) {
    while (i < m_tags.size() && !(m_tags[i].code == 0 && m_tags[i].value() == "ENDSEC")) ++i;
    return i + 1;
  }

  // ---- header
  size_t header(size_t i) {
    // Each header variable is a code-9 name followed by its value tags up to the next code 9 or
    // code 0; tags before the first name are stepped over.
    while (i < m_tags.size() && !(m_tags[i].code == 0 && m_tags[i].value() == "ENDSEC")) {
      if (m_tags[i].code != 9) {
        ++i;
        continue;
      }
      std::wstring name = text(m_tags[i].value());
      // The leading '$' is removed, so '$INSUNITS' is stored as 'INSUNITS'.
      if (!name.empty() && name[0] == L'$') name.erase(0, 1);
      ++i;
      CadRbChain value;
      // valueAt advances i past every tag it consumes, including a point's y and z, so this loop
      // always moves forward.
      while (i < m_tags.size() && m_tags[i].code != 9 && m_tags[i].code != 0) {
        resbuf* r = valueAt(i);
        if (r) value.append(r);
      }
      // HANDSEED is held back and applied in finish, after every object has its handle.
      if (name == L"HANDSEED") {
        if (value.head() && value.head()->resval.rstring) m_seed = AcDbHandle(value.head()->resval.rstring);
        continue;
      }
      // These two were needed only by detectEncoding and are not stored.
      if (name == L"ACADVER" || name == L"DWGCODEPAGE") continue;
      // The chain is released from value and handed to the database with the variable's name.
      m_db->setHeaderVar(name, value.release());
    }
    return i + 1;
  }

  // The value at tag i as one resbuf; points take their y and z tags. Advances i.
  resbuf* valueAt(size_t& i) {
    // Builds one resbuf whose field is chosen by the code's value kind. A point reads x from tag i
    // and takes the following tags only when their codes are the x code plus 10 and plus 20, e.g.
    // 10, 20, 30.
    const Tag& t = m_tags[i];
    int c = t.code;
    CadValueKind k = cadValueKind(c);
    resbuf* r = acutNewRb(c);
    switch (k) {
      case CadValueKind::Real:
        r->resval.rreal = real(t.value());
        break;
      case CadValueKind::Point: {
        r->resval.rpoint[0] = real(t.value());
        int base = c >= 1010 ? c : c;
        if (i + 1 < m_tags.size() && m_tags[i + 1].code == base + 10) {
          r->resval.rpoint[1] = real(m_tags[++i].value());
          if (i + 1 < m_tags.size() && m_tags[i + 1].code == base + 20) r->resval.rpoint[2] = real(m_tags[++i].value());
        }
        break;
      }
      case CadValueKind::Short:
        r->resval.rint = (short)integer(t.value());
        break;
      case CadValueKind::Long:
        r->resval.rlong = (Adesk::Int32)integer(t.value());
        break;
      case CadValueKind::Int64:
        r->resval.mnInt64 = integer(t.value());
        break;
      case CadValueKind::String:
        r->resval.rstring = acad_strdup(text(t.value()).c_str());
        break;
      case CadValueKind::Name: {
        AcDbObjectId id = idFor(t.value());
        acdbGetAdsName(r->resval.rlname, id);
        break;
      }
      case CadValueKind::Binary: {
        std::string_view hx = trim(t.value());
        // Binary data is hex text, two characters per byte, e.g. '0A1B' gives the bytes 0x0A and
        // 0x1B; an odd last character is ignored.
        short n = (short)(hx.size() / 2);
        r->resval.rbinary.clen = n;
        r->resval.rbinary.buf = n > 0 ? static_cast<char*>(std::malloc(n)) : nullptr;
        for (short b = 0; b < n; ++b) {
          unsigned v = 0;
          std::from_chars(hx.data() + 2 * b, hx.data() + 2 * b + 2, v, 16);
          r->resval.rbinary.buf[b] = (char)v;
        }
        break;
      }
      // A code with no value kind gives no resbuf, but i still advances.
      case CadValueKind::None:
        acutRelRb(r);
        r = nullptr;
        break;
    }
    // i advances at least one tag on every path, which the loops that call valueAt rely on.
    ++i;
    return r;
  }

  // ---- common object tags
  struct Common {
    // The tags any object may carry, with the values used when a tag is absent.
    AcDbHandle handle;
    AcDbObjectId owner, xdict;
    std::wstring layer, linetype;
    int color = 256, lineweight = -1;
    double ltscale = 1;
    bool invisible = false, paper = false;
    CadRbChain xdata;
  };
  // Reads the common tags and xdata; returns the other tags in order.
  void split(const Obj& o, Common& c, std::vector<Tag>& rest) {
    // Reactor handles inside a '{ACAD_REACTORS' group are dropped, and only a 360 inside
    // '{ACAD_XDICTIONARY' is taken as the extension dictionary.
    bool inReactors = false, inXdict = false;
    for (size_t i = o.begin; i < o.end; ++i) {
      const Tag& t = m_tags[i];
      // Xdata starts at the first 1001 application name and runs to the object's end, so every
      // later tag goes to the xdata chain and none to rest.
      if (t.code == 1001) {
        size_t j = i;
        while (j < o.end) {
          resbuf* r = valueAt(j);
          if (r) c.xdata.append(r);
        }
        break;
      }
      if (t.code == 102) {
        std::string_view v = trim(t.value());
        inXdict = v == "{ACAD_XDICTIONARY";
        inReactors = v == "{ACAD_REACTORS";
        // A closing '}' ends either group; a 102 tag is not added to rest.
        if (v == "}") inXdict = inReactors = false;
        continue;
      }
      if (inXdict && t.code == 360) {
        c.xdict = idFor(t.value());
        continue;
      }
      if (inReactors) continue;
      switch (t.code) {
        case 5:
        case 105:
          c.handle = handle(t.value());
          continue;
        case 330:
          // Only the first 330 counts as the owner; reactor 330 tags were already skipped inside
          // their group.
          if (c.owner.isNull()) c.owner = idFor(t.value());
          continue;
        case 8:
          c.layer = text(t.value());
          continue;
        case 6:
          c.linetype = text(t.value());
          continue;
        case 62:
          c.color = (int)integer(t.value());
          continue;
        case 370:
          c.lineweight = (int)integer(t.value());
          continue;
        case 48:
          c.ltscale = real(t.value());
          continue;
        case 60:
          c.invisible = integer(t.value()) != 0;
          continue;
        case 67:
          c.paper = integer(t.value()) != 0;
          continue;
        // Subclass markers carry no data here.
        case 100:
          continue;
        default:
          // Anything not common, e.g. a LINE's 10/20/30/11/21/31, goes to rest in file order,
          // which the build helpers depend on.
          rest.push_back(t);
      }
    }
  }

  AcDbObjectId store(AcDbObject* obj, const Common& c) {
    AcDbObjectId id;
    AcDbHandle h = c.handle;
    // Adds the object under its file handle; a missing handle or a refused add falls back to a
    // null handle, leaving the database to choose one.
    if (h.isNull() || m_db->addAcDbObjectWithHandle(id, obj, h, false) != Acad::eOk)
      m_db->addAcDbObjectWithHandle(id, obj, AcDbHandle(), false);
    // Xdata and the extension dictionary are attached after the add.
    obj->setXDataChain(c.xdata);
    if (!c.xdict.isNull()) obj->setExtensionDictionaryId(c.xdict);
    return id;
  }

  // ---- tables
  size_t tables(size_t i) {
    // Each '0 TABLE' header is stored as the matching symbol table, then the records up to ENDTAB
    // are read into it; records of an unknown table type are stepped over by next and dropped.
    while (i < m_tags.size()) {
      const Tag& t = m_tags[i];
      if (t.code == 0 && t.value() == "ENDSEC") return i + 1;
      if (t.code == 0 && t.value() == "TABLE") {
        Obj o = next(i);
        Common c;
        std::vector<Tag> rest;
        split(o, c, rest);
        std::string_view name;
        // The table name is the last code-2 tag in its header.
        for (auto& r : rest)
          if (r.code == 2) name = trim(r.value());
        AcDbSymbolTable* table = makeTable(name);
        AcDbObjectId tid;
        if (table) tid = store(table, c);
        while (i < m_tags.size() && !(m_tags[i].code == 0 && m_tags[i].value() == "ENDTAB")) {
          Obj ro = next(i);
          if (table) record(ro, table, tid);
        }
        // Steps over the ENDTAB tag itself.
        ++i;
        continue;
      }
      ++i;
    }
    return i;
  }

  // Maps a DXF table name to a new empty table and remembers which table-id member it fills; an
  // unknown name gives null and clears the pending slot.
  AcDbSymbolTable* makeTable(std::string_view name) {
    AcDbSymbolTable* t = nullptr;
    AcDbObjectId* slot = nullptr;
    if (name == "BLOCK_RECORD") t = new AcDbBlockTable(), slot = &m_tBlock;
    if (name == "LAYER") t = new AcDbLayerTable(), slot = &m_tLayer;
    if (name == "LTYPE") t = new AcDbLinetypeTable(), slot = &m_tLtype;
    if (name == "STYLE") t = new AcDbTextStyleTable(), slot = &m_tStyle;
    if (name == "DIMSTYLE") t = new AcDbDimStyleTable(), slot = &m_tDim;
    if (name == "APPID") t = new AcDbRegAppTable(), slot = &m_tApp;
    if (name == "VIEW") t = new AcDbViewTable(), slot = &m_tView;
    if (name == "VPORT") t = new AcDbViewportTable(), slot = &m_tVport;
    m_pendingSlot = slot;
    return t;
  }

  AcDbObjectId tableSlot(AcDbSymbolTable* t) { return t->objectId(); }

  void record(const Obj& o, AcDbSymbolTable* table, AcDbObjectId tid) {
    // The first record read into a table writes the table's id into the member makeTable chose.
    if (m_pendingSlot) {
      *m_pendingSlot = tid;
      m_pendingSlot = nullptr;
    }
    Common c;
    std::vector<Tag> rest;
    split(o, c, rest);
    std::wstring name;
    int flags = 0;
    for (auto& r : rest) {
      if (r.code == 2) name = text(r.value());
      if (r.code == 70) flags = (int)integer(r.value());
    }
    // Records without a name are dropped, and a record whose name the table already holds is
    // skipped, so the first one wins.
    if (name.empty() || table->has(name.c_str())) return;
    AcDbSymbolTableRecord* rec = nullptr;
    if (o.type == "LAYER") {
      auto* l = new AcDbLayerTableRecord();
      // Colour, line type and line weight came with the common tags.
      l->setIsOff(c.color < 0);
      l->setColorIndex((Adesk::Int16)(c.color == 256 ? 7 : std::abs(c.color)));
      // A lineweight of -1 in the file is stored as -3.
      l->setLineWeight((AcDb::LineWeight)(c.lineweight == -1 ? -3 : c.lineweight));
      for (auto& r : rest)
        if (r.code == 290) l->setIsPlottable(integer(r.value()) != 0);
      // Flag bit 1 means frozen and bit 4 means locked.
      l->setIsFrozen(flags & 1);
      l->setIsLocked(flags & 4);
      // The line type name is resolved in finish, after all LTYPE records are read.
      m_layerLtypes.push_back({l, c.linetype});
      rec = l;
    } else if (o.type == "LTYPE") {
      auto* l = new AcDbLinetypeTableRecord();
      std::vector<double> dashes;
      for (auto& r : rest) {
        if (r.code == 3) l->setComments(text(r.value()).c_str());
        if (r.code == 40) l->setPatternLength(real(r.value()));
        // Dash lengths are kept in the order of their 49 tags.
        if (r.code == 49) dashes.push_back(real(r.value()));
      }
      l->setNumDashes((int)dashes.size());
      for (size_t k = 0; k < dashes.size(); ++k) l->setDashLengthAt((int)k, dashes[k]);
      rec = l;
    } else if (o.type == "STYLE") {
      auto* s = new AcDbTextStyleTableRecord();
      for (auto& r : rest) {
        if (r.code == 3) s->setFileName(text(r.value()).c_str());
        if (r.code == 4) s->setBigFontFileName(text(r.value()).c_str());
        if (r.code == 40) s->setTextSize(real(r.value()));
        if (r.code == 41) s->setXScale(real(r.value()));
        if (r.code == 50) s->setObliquingAngle(rad(real(r.value())));
        if (r.code == 42) s->setPriorSize(real(r.value()));
      }
      rec = s;
    } else if (o.type == "DIMSTYLE") {
      auto* d = new AcDbDimStyleTableRecord();
      for (auto& r : rest) {
        if (r.code == 40) d->setDimscale(real(r.value()));
        if (r.code == 41) d->setDimasz(real(r.value()));
        if (r.code == 140) d->setDimtxt(real(r.value()));
      }
      rec = d;
    } else if (o.type == "APPID") {
      rec = new AcDbRegAppTableRecord();
    } else if (o.type == "VIEW" || o.type == "VPORT") {
      AcDbAbstractViewTableRecord* v = o.type == "VIEW" ? (AcDbAbstractViewTableRecord*)new AcDbViewTableRecord()
                                                        : new AcDbViewportTableRecord();
      // VIEW gives the width in code 41, with the centre in 10/20 and the direction in 11/21/31.
      // VPORT gives an aspect ratio in 41, with the centre in 12/22 and the direction in 16/26/36.
      double h = 1, aspectOrWidth = 1;
      AcGePoint2d ctr;
      AcGeVector3d dir = AcGeVector3d::kZAxis;
      bool isView = o.type == "VIEW";
      for (size_t k = 0; k < rest.size(); ++k) {
        const Tag& r = rest[k];
        if (r.code == 40) h = real(r.value());
        if (r.code == 41) aspectOrWidth = real(r.value());
        if ((isView && r.code == 10) || (!isView && r.code == 12)) ctr.x = real(r.value());
        if ((isView && r.code == 20) || (!isView && r.code == 22)) ctr.y = real(r.value());
        if ((isView && r.code == 11) || (!isView && r.code == 16)) dir.x = real(r.value());
        if ((isView && r.code == 21) || (!isView && r.code == 26)) dir.y = real(r.value());
        if ((isView && r.code == 31) || (!isView && r.code == 36)) dir.z = real(r.value());
      }
      v->setHeight(h);
      // For a viewport the width is aspect times height, e.g. height 100 and aspect 1.5 give 150.
      v->setWidth(isView ? aspectOrWidth : aspectOrWidth * h);
      v->setCenterPoint(ctr);
      v->setViewDirection(dir);
      rec = v;
    } else if (o.type == "BLOCK_RECORD") {
      rec = new AcDbBlockTableRecord();
    } else {
      return;
    }
    rec->setName(name.c_str());
    rec->setFlags((Adesk::Int16)flags);
    AcDbObjectId id = store(rec, c);
    // The owner is set after store, then the table adopts the new id.
    rec->setOwnerId(tid);
    table->adoptId(id);
  }

  // ---- blocks
  AcDbBlockTable* blockTable() {
    // Creates an empty block table when none was read from the file, so blocks and entities have
    // one to name records in.
    if (m_tBlock.isNull()) {
      auto* t = new AcDbBlockTable();
      AcDbObjectId id;
      m_db->addAcDbObjectWithHandle(id, t, AcDbHandle(), false);
      m_tBlock = id;
    }
    return AcDbBlockTable::cast(m_tBlock.stub()->object);
  }
  // Finds the block record by name, or creates and adopts an empty one; model and paper space are
  // found or made the same way.
  AcDbObjectId blockNamed(const std::wstring& name) {
    AcDbBlockTable* t = blockTable();
    AcDbObjectId id;
    if (t->getAt(name.c_str(), id) == Acad::eOk) return id;
    auto* b = new AcDbBlockTableRecord();
    b->setName(name.c_str());
    m_db->addAcDbObjectWithHandle(id, b, AcDbHandle(), false);
    b->setOwnerId(m_tBlock);
    t->adoptId(id);
    return id;
  }

  size_t blocks(size_t i) {
    while (i < m_tags.size()) {
      const Tag& t = m_tags[i];
      if (t.code == 0 && t.value() == "ENDSEC") return i + 1;
      // Each '0 BLOCK' header gives the record's name and base point; its entities follow up to
      // ENDBLK and go into that record.
      if (t.code == 0 && t.value() == "BLOCK") {
        Obj o = next(i);
        Common c;
        std::vector<Tag> rest;
        split(o, c, rest);
        std::wstring name;
        AcGePoint3d origin;
        for (auto& r : rest) {
          if (r.code == 2) name = text(r.value());
          if (r.code == 10) origin.x = real(r.value());
          if (r.code == 20) origin.y = real(r.value());
          if (r.code == 30) origin.z = real(r.value());
        }
        AcDbObjectId bid = blockNamed(name);
        if (auto* b = AcDbBlockTableRecord::cast(bid.stub()->object)) b->setOrigin(origin);
        // entities consumes the ENDBLK object, so i points at the next BLOCK or at ENDSEC.
        i = entities(i, bid, true);
        continue;
      }
      ++i;
    }
    return i;
  }

  // Reads entities up to ENDSEC (or ENDBLK inside a block) into the given block (model space when null).
  size_t entities(size_t i, AcDbObjectId block, bool inBlock = false) {
    while (i < m_tags.size()) {
      const Tag& t = m_tags[i];
      if (t.code != 0) {
        ++i;
        continue;
      }
      // At top level ENDSEC is consumed; inside a block it is left for blocks to see, so a block
      // that lacks ENDBLK still ends with the section.
      if (t.value() == "ENDSEC") return inBlock ? i : i + 1;
      if (inBlock && t.value() == "ENDBLK") {
        // next steps over ENDBLK's own tags.
        next(i);
        return i;
      }
      Obj o = next(i);
      // entity may advance i further, past a POLYLINE's vertices or an INSERT's attributes.
      entity(o, i, block);
    }
    return i;
  }

  AcDbObjectId layerNamed(const std::wstring& name) {
    // An empty layer name means layer '0'. Results are cached by name, and a missing layer (or
    // layer table) is created with Continuous queued as its line type.
    std::wstring n = name.empty() ? L"0" : name;
    auto it = m_layerCache.find(n);
    if (it != m_layerCache.end()) return it->second;
    if (m_tLayer.isNull()) {
      auto* t = new AcDbLayerTable();
      m_db->addAcDbObjectWithHandle(m_tLayer, t, AcDbHandle(), false);
    }
    auto* t = AcDbLayerTable::cast(m_tLayer.stub()->object);
    AcDbObjectId id;
    if (t->getAt(n.c_str(), id) != Acad::eOk) {
      auto* l = new AcDbLayerTableRecord();
      l->setName(n.c_str());
      m_db->addAcDbObjectWithHandle(id, l, AcDbHandle(), false);
      l->setOwnerId(m_tLayer);
      t->adoptId(id);
      m_layerLtypes.push_back({l, L"Continuous"});
    }
    m_layerCache[n] = id;
    return id;
  }

  void applyCommon(AcDbEntity* e, const Common& c) {
    // Set directly: the entity is not yet open in the database.
    e->setLayer(layerNamed(c.layer));
    // A negative colour, which on a layer means off, is stored as 256 (by layer) on an entity.
    e->setColorIndex((Adesk::UInt16)(c.color < 0 ? 256 : c.color));
    if (c.lineweight != -1) e->setLineWeight((AcDb::LineWeight)c.lineweight);
    // The scale is set only when it is positive and not 1; zero or negative file values leave the
    // default.
    if (c.ltscale != 1 && c.ltscale > 0) e->setLinetypeScale(c.ltscale);
    if (c.invisible) e->setVisibility(AcDb::kInvisible);
    // The line type name is kept and resolved in finish.
    if (!c.linetype.empty()) m_entLtypes.push_back({e, c.linetype});
  }

  // Reads a point from a code and the codes 10 and 20 above it. A later tag overrides an earlier
  // one, and parts missing from the tags keep dflt.
  static AcGePoint3d pt(const std::vector<Tag>& r, int code, const AcGePoint3d& dflt = AcGePoint3d()) {
    AcGePoint3d p = dflt;
    for (const auto& t : r) {
      if (t.code == code) p.x = real(t.value());
      if (t.code == code + 10) p.y = real(t.value());
      if (t.code == code + 20) p.z = real(t.value());
    }
    return p;
  }
  // rl, in and st take the first tag with the code, unlike pt, which takes the last.
  static double rl(const std::vector<Tag>& r, int code, double dflt = 0) {
    for (const auto& t : r)
      if (t.code == code) return real(t.value());
    return dflt;
  }
  static long long in(const std::vector<Tag>& r, int code, long long dflt = 0) {
    for (const auto& t : r)
      if (t.code == code) return integer(t.value());
    return dflt;
  }
  std::wstring st(const std::vector<Tag>& r, int code) const {
    for (const auto& t : r)
      if (t.code == code) return text(t.value());
    return L"";
  }
  // The extrusion direction from 210/220/230, made unit length; it is the Z axis when absent or of
  // zero length.
  static AcGeVector3d nrm(const std::vector<Tag>& r) {
    AcGePoint3d p = pt(r, 210, AcGePoint3d(0, 0, 1));
    AcGeVector3d n(p.x, p.y, p.z);
    return n.isZeroLength() ? AcGeVector3d::kZAxis : n.normal();
  }
  // Object coordinates to world: unchanged for the Z-axis normal, otherwise mapped through the
  // plane-to-world matrix of that normal.
  static AcGePoint3d wcs(const AcGeVector3d& n, const AcGePoint3d& p) {
    return n.isEqualTo(AcGeVector3d::kZAxis) ? p : AcGeMatrix3d::planeToWorld(n) * p;
  }

  // Shared by TEXT, ATTDEF and ATTRIB; vmode73 picks code 73 for the vertical mode, the others use
  // 74.
  void readText(AcDbText* t, const std::vector<Tag>& r, bool vmode73) {
    AcGeVector3d n = nrm(r);
    t->setNormal(n);
    t->setPosition(wcs(n, pt(r, 10)));
    // The height is 2.5 when absent, zero or negative.
    t->setHeight(rl(r, 40, 2.5) > 0 ? rl(r, 40, 2.5) : 2.5);
    t->setTextString(st(r, 1).c_str());
    t->setRotation(rad(rl(r, 50)));
    // The width factor is set only when positive.
    if (rl(r, 41, 1) > 0) t->setWidthFactor(rl(r, 41, 1));
    t->setOblique(rad(rl(r, 51)));
    t->setMirrorFlags((int)in(r, 71));
    t->setHorizontalMode((AcDb::TextHorzMode)in(r, 72));
    t->setVerticalMode((AcDb::TextVertMode)in(r, vmode73 ? 73 : 74));
    bool hasAlign = false;
    for (auto& x : r) hasAlign |= x.code == 11;
    // The alignment point is set only when a code-11 tag is present, so texts without one keep
    // their own.
    if (hasAlign) t->setAlignmentPoint(wcs(n, pt(r, 11)));
    m_styles.push_back({t, st(r, 7)});
  }

  // Builds one entity from its non-common tags; an unhandled type, a 3DSOLID, a BODY or another
  // kind of dimension gives null, which entity then drops.
  AcDbEntity* build(std::string_view type, const std::vector<Tag>& r) {
    if (type == "LINE") {
      // LINE end points are used as read, without the wcs mapping.
      auto* l = new AcDbLine(pt(r, 10), pt(r, 11));
      l->setNormal(nrm(r));
      l->setThickness(rl(r, 39));
      return l;
    }
    if (type == "CIRCLE" || type == "ARC") {
      AcGeVector3d n = nrm(r);
      // Circle and arc centres are in object coordinates and are moved to world.
      AcGePoint3d c = wcs(n, pt(r, 10));
      if (type == "CIRCLE") {
        auto* ci = new AcDbCircle(c, n, rl(r, 40));
        ci->setThickness(rl(r, 39));
        return ci;
      }
      auto* a = new AcDbArc(c, n, rl(r, 40), rad(rl(r, 50)), rad(rl(r, 51)));
      a->setThickness(rl(r, 39));
      return a;
    }
    if (type == "LWPOLYLINE") {
      auto* p = new AcDbPolyline();
      auto& v = p->vertices();
      // Each 10 starts a new vertex; 20, 40, 41 and 42 fill the latest one, and any of them before
      // the first 10 is ignored.
      for (const auto& t : r) {
        switch (t.code) {
          case 10:
            v.emplace_back();
            v.back().pt.x = real(t.value());
            break;
          case 20:
            if (!v.empty()) v.back().pt.y = real(t.value());
            break;
          case 40:
            if (!v.empty()) v.back().startWidth = real(t.value());
            break;
          case 41:
            if (!v.empty()) v.back().endWidth = real(t.value());
            break;
          case 42:
            if (!v.empty()) v.back().bulge = real(t.value());
            break;
          default:
            break;
        }
      }
      p->setClosed(in(r, 70) & 1);
      p->setElevation(rl(r, 38));
      p->setThickness(rl(r, 39));
      p->setNormal(nrm(r));
      double cw = rl(r, 43, -1);
      // The constant width from 43 is applied only when no vertex has a start or end width of zero
      // or more.
      if (cw >= 0) {
        bool explicitWidths = false;
        for (auto& x : v) explicitWidths |= x.startWidth >= 0 || x.endWidth >= 0;
        if (!explicitWidths) p->setConstantWidth(cw);
      }
      return p;
    }
    if (type == "POINT") return new AcDbPoint(pt(r, 10));
    if (type == "TEXT") {
      auto* t = new AcDbText();
      readText(t, r, true);
      return t;
    }
    if (type == "ATTDEF") {
      auto* t = new AcDbAttributeDefinition();
      readText(t, r, false);
      t->setTag(st(r, 2).c_str());
      t->setPrompt(st(r, 3).c_str());
      t->setAttFlags((int)in(r, 70));
      return t;
    }
    if (type == "ATTRIB") {
      auto* t = new AcDbAttribute();
      readText(t, r, false);
      t->setTag(st(r, 2).c_str());
      t->setAttFlags((int)in(r, 70));
      return t;
    }
    if (type == "INSERT") {
      auto* b = new AcDbBlockReference();
      AcGeVector3d n = nrm(r);
      b->setNormal(n);
      b->setPosition(wcs(n, pt(r, 10)));
      AcGeVector3d s(rl(r, 41, 1), rl(r, 42, 1), rl(r, 43, 1));
      if (s.x == 0) s.x = 1;
      if (s.y == 0) s.y = 1;
      if (s.z == 0) s.z = 1;
      b->setScaleFactors(s);
      b->setRotation(rad(rl(r, 50)));
      m_inserts.push_back({b, st(r, 2)});
      return b;
    }
    if (type == "MTEXT") {
      auto* m = new AcDbMText();
      std::wstring s;
      // MTEXT text is the code-3 chunks in order, followed by the code-1 remainder.
      for (const auto& t : r)
        if (t.code == 3) s += text(t.value());
      s += st(r, 1);
      m->setContents(s.c_str());
      m->setLocation(pt(r, 10));
      if (rl(r, 40) > 0) m->setTextHeight(rl(r, 40));
      m->setWidth(std::max(0.0, rl(r, 41)));
      long long at = in(r, 71, 1);
      // Attachment codes outside 1 to 9 fall back to 1.
      m->setAttachment((AcDbMText::AttachmentPoint)(at >= 1 && at <= 9 ? at : 1));
      m->setNormal(nrm(r));
      double rot = rl(r, 50);
      bool hasDir = false;
      for (auto& x : r) hasDir |= x.code == 11;
      // A direction vector overrides code 50, e.g. direction (0,1) gives a rotation of about
      // 1.5708.
      if (hasDir) {
        AcGePoint3d d = pt(r, 11);
        rot = std::atan2(d.y, d.x);
      }
      m->setRotation(rot);
      m_styles.push_back({m, st(r, 7)});
      return m;
    }
    if (type == "HATCH") {
      auto* h = new AcDbHatch();
      // The pattern type defaults to 1 and the name to SOLID when absent.
      h->setPattern((AcDbHatch::HatchPatternType)in(r, 76, 1), st(r, 2).empty() ? L"SOLID" : st(r, 2).c_str());
      h->setAssociative(in(r, 71) != 0);
      h->setElevation(pt(r, 10).z);
      h->setNormal(nrm(r));
      if (rl(r, 41, 1) > 0) h->setPatternScale(rl(r, 41, 1));
      h->setPatternAngle(rad(rl(r, 52)));
      readLoops(h, r);
      return h;
    }
    if (type == "REGION" || type == "3DSOLID" || type == "BODY") {
      if (type != "REGION") return nullptr;
      auto* g = new AcDbRegion();
      for (const auto& t : r) {
        if (t.code != 1) continue;
        // Only code-1 lines starting with KTNLOOP or KTNPLANE are read; other lines are ignored.
        std::string line(trim(t.value()));
        if (line.rfind("KTNLOOP", 0) == 0) {
          AcDbHatch::Loop l;
          const char* p = line.c_str() + 7;
          char* endp;
          // A loop line is its type followed by x, y, bulge triples until a number fails to parse,
          // e.g. 'KTNLOOP 1 0 0 0 10 0 0' gives type 1 with vertices (0,0) and (10,0), both with
          // bulge 0.
          l.type = (int)std::strtol(p, &endp, 10);
          p = endp;
          while (true) {
            double x = std::strtod(p, &endp);
            if (endp == p) break;
            p = endp;
            double y = std::strtod(p, &endp);
            p = endp;
            double b = std::strtod(p, &endp);
            p = endp;
            l.vertices.append(AcGePoint2d(x, y));
            l.bulges.append(b);
          }
          g->loops().push_back(l);
        } else if (line.rfind("KTNPLANE", 0) == 0) {
          double a[4] = {0, 0, 1, 0};
          // Normal x, y, z, then elevation; values sscanf cannot read keep the defaults (0,0,1)
          // and 0.
          std::sscanf(line.c_str() + 8, "%lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3]);
          g->setNormal(AcGeVector3d(a[0], a[1], a[2]));
          g->setElevation(a[3]);
        }
      }
      return g;
    }
    if (type == "DIMENSION") {
      // The low three bits of 70 choose the kind: 0 rotated, 1 aligned.
      int kind = (int)(in(r, 70) & 7);
      AcDbAlignedDimension* d;
      if (kind == 0)
        d = new AcDbRotatedDimension(rad(rl(r, 50)), pt(r, 13), pt(r, 14), pt(r, 10), nullptr);
      else if (kind == 1)
        d = new AcDbAlignedDimension(pt(r, 13), pt(r, 14), pt(r, 10), nullptr);
      else
        return nullptr;  // other dimension kinds are not kept
      d->setDimensionText(st(r, 1).c_str());
      d->setTextPosition(pt(r, 11));
      d->setNormal(nrm(r));
      // The style (3) and block (2) names wait for finish.
      m_dims.push_back({d, st(r, 3), st(r, 2)});
      return d;
    }
    if (type == "SOLID" || type == "TRACE") {
      // The four corners come from 10, 11, 12 and 13.
      auto* s = new AcDbSolid(pt(r, 10), pt(r, 11), pt(r, 12), pt(r, 13));
      s->setNormal(nrm(r));
      s->setThickness(rl(r, 39));
      return s;
    }
    if (type == "VIEWPORT") {
      auto* v = new AcDbViewport();
      v->setCenterPoint(pt(r, 10));
      v->setWidth(rl(r, 40));
      v->setHeight(rl(r, 41));
      v->setNumber((Adesk::Int16)in(r, 69, 1));
      v->setViewCenter(AcGePoint2d(rl(r, 12), rl(r, 22)));
      v->setViewHeight(rl(r, 45));
      return v;
    }
    return nullptr;
  }

  // The loop count comes from 91, and each loop starts at a 92 type tag. Polyline loops give their
  // vertices directly; edge loops are turned into vertices with bulges.
  void readLoops(AcDbHatch* h, const std::vector<Tag>& r) {
    size_t k = 0;
    while (k < r.size() && r[k].code != 91) ++k;
    if (k == r.size()) return;
    long long loops = integer(r[k].value());
    ++k;
    for (long long n = 0; n < loops && k < r.size(); ++n) {
      while (k < r.size() && r[k].code != 92) ++k;
      if (k >= r.size()) break;
      int type = (int)integer(r[k++].value());
      AcGePoint2dArray v;
      AcGeDoubleArray b;
      if (type & AcDbHatch::kPolyline) {
        bool hasBulge = false;
        long long count = 0;
        for (; k < r.size(); ++k) {
          // 72 says whether vertices carry bulges; 93 gives the vertex count and ends this header
          // scan.
          if (r[k].code == 72) hasBulge = integer(r[k].value()) != 0;
          if (r[k].code == 93) {
            count = integer(r[k].value());
            ++k;
            break;
          }
        }
        // A vertex starts with its x; the count of a damaged file may claim more than follow.
        for (long long c = 0; c < count && k < r.size() && r[k].code == 10; ++c) {
          double x = real(r[k++].value()), y = 0, bg = 0;
          if (k < r.size() && r[k].code == 20) y = real(r[k++].value());
          if (hasBulge && k < r.size() && r[k].code == 42) bg = real(r[k++].value());
          v.append(AcGePoint2d(x, y));
          b.append(bg);
        }
      } else {
        // Edge loops: lines and arcs become vertices with bulges.
        long long edges = 0;
        while (k < r.size() && r[k].code != 93) ++k;
        if (k < r.size()) edges = integer(r[k++].value());
        for (long long e = 0; e < edges && k < r.size(); ++e) {
          while (k < r.size() && r[k].code != 72) ++k;
          if (k >= r.size()) break;
          int et = (int)integer(r[k++].value());
          // get skips to the wanted code but stops at the next edge (72), a source count (97) or
          // the next loop (92), and gives 0 when the code is not found before them.
          auto get = [&](int code) {
            while (k < r.size() && r[k].code != code && r[k].code != 72 && r[k].code != 97 && r[k].code != 92) ++k;
            return k < r.size() && r[k].code == code ? real(r[k++].value()) : 0.0;
          };
          // A line edge adds only its start point; its end is the next edge's start and is stepped
          // over.
          if (et == 1) {
            double x = get(10), y = get(20);
            get(11);
            get(21);
            v.append(AcGePoint2d(x, y));
            b.append(0);
          } else if (et == 2) {
            double cx = get(10), cy = get(20), rr = get(40), sa = rad(get(50)), ea = rad(get(51));
            bool ccw = get(73) != 0;
            // Clockwise arcs negate their angles so the sweep is measured the same way, and their
            // bulge is negated.
            if (!ccw) {
              sa = -sa;
              ea = -ea;
            }
            double sw = ea - sa;
            while (sw <= 0) sw += 2 * M_PI;
            v.append(AcGePoint2d(cx + rr * std::cos(sa), cy + rr * std::sin(sa)));
            // The bulge is tan of a quarter of the sweep, e.g. counter-clockwise 0 to 90 degrees
            // gives a sweep of pi/2 and a bulge of tan(pi/8), about 0.414, starting at (cx+r, cy).
            // Edge types other than 1 and 2 add no vertex.
            b.append(std::tan(sw / 4) * (ccw ? 1 : -1));
          }
        }
      }
      // Loops with fewer than two vertices are dropped, and the polyline bit is cleared from the
      // type.
      if (v.length() >= 2) h->appendLoop(type & ~AcDbHatch::kPolyline, v, b);
    }
  }

  // Reads one entity and places it. POLYLINE is handled here because its VERTEX and SEQEND objects
  // follow it and are consumed through i.
  void entity(const Obj& o, size_t& i, AcDbObjectId block) {
    Common c;
    std::vector<Tag> rest;
    split(o, c, rest);
    AcDbEntity* e = nullptr;
    if (o.type == "POLYLINE") {
      long long flags = in(rest, 70);
      if (flags & (8 | 16 | 64)) {  // 3D polylines and meshes are not kept
        skipTo(i, "SEQEND");
        return;
      }
      auto* p = new AcDb2dPolyline();
      AcGeVector3d n = nrm(rest);
      p->setNormal(n);
      p->setElevation(pt(rest, 10).z);
      p->setClosed(flags & 1);
      p->setDefaultWidths(rl(rest, 40), rl(rest, 41));
      if (flags & 2) p->setPolyType(AcDb::k2dFitCurvePoly);
      // Bit 4 marks a spline-fit polyline; a smoothing type 75 of 5 selects quadratic, anything
      // else cubic.
      if (flags & 4) p->setPolyType(in(rest, 75) == 5 ? AcDb::k2dQuadSplinePoly : AcDb::k2dCubicSplinePoly);
      // Consumes the VERTEX objects that follow; each vertex's widths default to the polyline's
      // default widths.
      while (i < m_tags.size() && m_tags[i].code == 0 && m_tags[i].value() == "VERTEX") {
        Obj vo = next(i);
        Common vc;
        std::vector<Tag> vr;
        split(vo, vc, vr);
        if (in(vr, 70) & 16) continue;  // spline frame points
        AcDbPolyline::Vertex v;
        AcGePoint3d q = pt(vr, 10);
        // Only x and y are kept; the elevation came from the z of the polyline's own point.
        v.pt = AcGePoint2d(q.x, q.y);
        v.startWidth = rl(vr, 40, p->defaultStartWidth());
        v.endWidth = rl(vr, 41, p->defaultEndWidth());
        v.bulge = rl(vr, 42);
        p->vertices().push_back(v);
      }
      // SEQEND is consumed only when present.
      if (i < m_tags.size() && m_tags[i].code == 0 && m_tags[i].value() == "SEQEND") next(i);
      e = p;
    } else {
      e = build(o.type, rest);
    }
    if (!e) {
      // A dropped entity takes its attribute sequence with it when 66 marks one.
      if (o.type == "INSERT" && in(rest, 66)) skipTo(i, "SEQEND");
      return;
    }
    applyCommon(e, c);
    AcDbObjectId owner = block;
    // With no block given this is the entities section: code 67 sends the entity to paper space,
    // otherwise it goes to model space.
    if (owner.isNull()) owner = c.paper ? blockNamed(ACDB_PAPER_SPACE) : blockNamed(ACDB_MODEL_SPACE);
    AcDbObjectId id = store(e, c);
    e->setOwnerId(owner);
    // The owner comes from blocks or blockNamed and is always a block record, which this unchecked
    // cast relies on.
    static_cast<AcDbBlockTableRecord*>(owner.stub()->object)->adoptEntityId(id);
    // Attributes follow only when 66 is nonzero; each ATTRIB gets the reference as its owner and
    // is adopted by it.
    if (auto* br = AcDbBlockReference::cast(e); br && in(rest, 66)) {
      while (i < m_tags.size() && m_tags[i].code == 0 && m_tags[i].value() == "ATTRIB") {
        Obj ao = next(i);
        Common ac;
        std::vector<Tag> ar;
        split(ao, ac, ar);
        AcDbEntity* a = build("ATTRIB", ar);
        applyCommon(a, ac);
        AcDbObjectId aid = store(a, ac);
        a->setOwnerId(id);
        br->adoptAttributeId(aid);
      }
      if (i < m_tags.size() && m_tags[i].code == 0 && m_tags[i].value() == "SEQEND") next(i);
    }
  }

  // Skips to the named object and consumes it, but stops before ENDSEC or ENDBLK, so a missing
  // SEQEND does not swallow the end of the section or block.
  void skipTo(size_t& i, std::string_view type) {
    while (i < m_tags.size() && !(m_tags[i].code == 0 && (m_tags[i].value() == type || m_tags[i].value() == "ENDSEC" ||
                                                          m_tags[i].value() == "ENDBLK")))
      ++i;
    if (i < m_tags.size() && m_tags[i].value() == type) next(i);
  }

  // ---- objects
  size_t objects(size_t i) {
    // Only the section's very first object can become the named objects dictionary, and only if it
    // is a DICTIONARY; objects of other types are read over and dropped.
    bool first = true;
    while (i < m_tags.size()) {
      const Tag& t = m_tags[i];
      if (t.code == 0 && t.value() == "ENDSEC") return i + 1;
      if (t.code != 0) {
        ++i;
        continue;
      }
      Obj o = next(i);
      Common c;
      std::vector<Tag> rest;
      split(o, c, rest);
      if (o.type == "DICTIONARY") {
        auto* d = new AcDbDictionary();
        std::wstring key;
        for (const auto& r : rest) {
          if (r.code == 3) key = text(r.value());
          // An entry needs a preceding code-3 key; the key is cleared after use, so an id without
          // a key before it is ignored.
          if ((r.code == 350 || r.code == 360) && !key.empty()) {
            d->adoptEntry(key, idFor(r.value()));
            key.clear();
          }
          if (r.code == 280) d->setTreatElementsAsHard(integer(r.value()) != 0);
        }
        AcDbObjectId id = store(d, c);
        d->setOwnerId(c.owner);
        if (first) m_nod = id;
      } else if (o.type == "GROUP") {
        // The description comes from 300, selectable from 71 (default 1) and anonymous from 70;
        // members are queued for finish.
        auto* g = new AcDbGroup(st(rest, 300).c_str(), in(rest, 71, 1) != 0);
        g->setAnonymousFlag(in(rest, 70) != 0);
        std::vector<AcDbObjectId> ids;
        for (const auto& r : rest)
          if (r.code == 340) m_groupMembers.push_back({g, idFor(r.value())});
        store(g, c);
        g->setOwnerId(c.owner);
      } else if (o.type == "XRECORD") {
        auto* x = new AcDbXrecord();
        CadRbChain data;
        size_t k = 0;
        if (k < rest.size() && rest[k].code == 280) ++k;  // the duplicate-record cloning flag
        // Data tags from the original range, to keep their order with points assembled.
        std::vector<Tag> saved = rest;
        // valueAt indexes m_tags, so the xrecord's own tags are swapped in for it to walk and
        // swapped back afterwards.
        std::swap(m_tags, saved);
        for (size_t j = k; j < m_tags.size();) {
          resbuf* r = valueAt(j);
          if (r) data.append(r);
        }
        std::swap(m_tags, saved);
        x->setFromRbChain(data.head());
        store(x, c);
        x->setOwnerId(c.owner);
      }
      first = false;
    }
    return i;
  }

  // ---- after reading: names to ids, the tables and defaults every drawing has
  // Runs a change on an object already stored (not open), as its reader may.
  template <class T, class F>
  static void change(T* obj, F f) {
    AcDbStub* s = obj->stub();
    // The stub's writer flag is set for the call and restored to its previous value, so a nested
    // change does not clear an outer one.
    bool was = s ? s->writer : false;
    if (s) s->writer = true;
    f(obj);
    if (s) s->writer = was;
  }

  // Hands the tables to the database, fills in defaults, then resolves every queued name against
  // the finished tables.
  void finish() {
    m_db->setTableIds(m_tBlock, m_tLayer, m_tLtype, m_tStyle, m_tDim, m_tApp, m_tView, m_tVport);
    if (!m_nod.isNull()) m_db->setNamedObjectsDictionaryId(m_nod);
    // Defaults are ensured before the lookups below, so anything they add can be found.
    m_db->ensureDefaults();
    // An invalid table id or an empty name gives a null id.
    auto lookup = [&](AcDbObjectId table, const std::wstring& name) {
      AcDbObjectId id;
      auto* t = table.isValid() ? AcDbSymbolTable::cast(table.stub()->object) : nullptr;
      if (t && !name.empty()) t->getAt(name.c_str(), id);
      return id;
    };
    AcDbObjectId continuous = m_db->continuousLinetype();
    for (auto& [l, name] : m_layerLtypes) {
      AcDbObjectId id = lookup(m_db->linetypeTableId(), name);
      // A layer whose line type is not found gets Continuous.
      l->setLinetypeObjectId(id.isNull() ? continuous : id);
    }
    AcDbObjectId byLayer = m_db->byLayerLinetype();
    // Entities that name no line type draw "by layer".
    m_db->forEachSlot([&](AcDbStub* s) {
      auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr;
      if (e && e->linetypeId().isNull()) change(e, [&](AcDbEntity* x) { x->setLinetype(byLayer); });
    });
    // Entities that named a line type then get it, or by layer when the name is unknown.
    for (auto& [e, name] : m_entLtypes) {
      AcDbObjectId id = name.empty() ? byLayer : lookup(m_db->linetypeTableId(), name);
      change(e, [&](AcDbEntity* x) { x->setLinetype(id.isNull() ? byLayer : id); });
    }
    AcDbObjectId standard = lookup(m_db->textStyleTableId(), L"Standard");
    for (auto& [e, name] : m_styles) {
      AcDbObjectId id = lookup(m_db->textStyleTableId(), name);
      // Unknown or empty style names fall back to Standard.
      if (id.isNull()) id = standard;
      change(e, [&](AcDbEntity* x) {
        if (auto* t = AcDbText::cast(x)) t->setTextStyle(id);
        if (auto* m = AcDbMText::cast(x)) m->setTextStyle(id);
      });
    }
    for (auto& [b, name] : m_inserts) {
      AcDbObjectId id = lookup(m_db->blockTableId(), name);
      // An unknown block name leaves the reference as built.
      if (!id.isNull()) change(b, [&](AcDbBlockReference* x) { x->setBlockTableRecord(id); });
    }
    for (auto& d : m_dims) {
      change(d.dim, [&](AcDbDimension* x) {
        // A missing style or block gives a null id here.
        x->setDimensionStyle(lookup(m_db->dimStyleTableId(), d.style));
        x->setDimBlockId(lookup(m_db->blockTableId(), d.block));
      });
    }
    for (auto& [g, member] : m_groupMembers)
      if (member.isValid()) change(g, [&, id = member](AcDbGroup* x) { x->append(id); });
    // The seed is set last, after every object from the file has been added.
    if (!m_seed.isNull()) m_db->setHandseed(m_seed);
  }

  AcDbDatabase* m_db;
  std::string_view m_data;
  std::vector<Tag> m_tags;
  bool m_utf8 = false, m_latin1 = false;
  AcDbObjectId m_tBlock, m_tLayer, m_tLtype, m_tStyle, m_tDim, m_tApp, m_tView, m_tVport, m_nod;
  // Set by makeTable and filled by the first record of that table.
  AcDbObjectId* m_pendingSlot = nullptr;
  AcDbHandle m_seed;
  // Maps a layer name to its id, so each name's layer is found or created once.
  std::map<std::wstring, AcDbObjectId> m_layerCache;
  std::vector<std::pair<AcDbLayerTableRecord*, std::wstring>> m_layerLtypes;
  // Fix-ups queued while reading and applied in finish; the pointers are to objects already added
  // to the database.
  std::vector<std::pair<AcDbEntity*, std::wstring>> m_entLtypes, m_styles;
  std::vector<std::pair<AcDbBlockReference*, std::wstring>> m_inserts;
  struct DimFix {
    AcDbDimension* dim;
    std::wstring style, block;
  };
  std::vector<DimFix> m_dims;
  std::vector<std::pair<AcDbGroup*, AcDbObjectId>> m_groupMembers;
};

}  // namespace

// Checks signatures before tokenizing: 'AC10' plus a digit marks a DWG file, and the binary DXF
// sentinel marks binary DXF. Each sets an error message and returns eDwgNotRecognized.
Acad::ErrorStatus CadDxfReader::readString(const std::string& bytes) {
  m_error.clear();
  std::string_view data(bytes);
  if (data.size() >= 6 && data.substr(0, 4) == "AC10" && std::isdigit((unsigned char)data[4])) {
    m_error = L"无法打开二进制 DWG 图形文件（仅支持 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  if (data.substr(0, 18) == "AutoCAD Binary DXF") {
    m_error = L"无法打开二进制 DXF 文件（仅支持文本 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  // A UTF-8 byte-order mark is dropped so the first code line parses.
  if (data.size() >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB &&
      (unsigned char)data[2] == 0xBF)
    data.remove_prefix(3);
  Reader r(m_db, data);
  // Tokenize errors also return eDwgNotRecognized, with the message in m_error; once tokenizing
  // succeeds, the result is eOk.
  if (!r.tokenize(m_error)) return Acad::eDwgNotRecognized;
  r.run();
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfReader::readFile(const ACHAR* fileName) {
  // A null name is treated as an empty one.
  FILE* f = std::fopen(ktn::paths::Native(fileName ? fileName : L"").c_str(), "rb");
  if (!f) {
    m_error = L"找不到图形文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFileNotFound;
  }
  // Read in one piece of the file's size: growing a buffer would hold two copies at once.
  std::string data;
  // When the size is known, the file is read in one call into a buffer of that size.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // If ftell fails (-1) or gives 0, this step is skipped and the loop below reads the whole
    // file.
    if (size > 0) {
      data.resize((size_t)size);
      data.resize(std::fread(data.data(), 1, (size_t)size, f));
    }
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  return readString(data);
}
