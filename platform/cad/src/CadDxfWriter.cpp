/*
 * Serializes an in-memory drawing database as DXF text, either into a string or streamed to a
 * file. Out formats group-code/value pairs into a growing buffer and, when it has a file, hands
 * that buffer to the file in chunks. Writer walks the database in fixed section order (header,
 * classes, tables, blocks, entities, objects) and feeds everything through one Out. Records the
 * database does not store, such as block begin/end markers, vertices and sequence ends, get
 * handles from a counter that starts at the database's handle seed. For that reason the header's
 * seed slot is written as a placeholder and patched once the last handle is known.
 */
#include "cad/CadDxfWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "cad/AcDbEntities.h"

namespace {

// Formats DXF tag pairs into the caller's string. With a file, the string is a bounded buffer and
// m_flushed counts the bytes already handed to the file, so positions stay absolute across
// flushes.
class Out {
 public:
  explicit Out(std::string& s, FILE* f = nullptr) : m_s(s), m_f(f) {}
  // Hands what is written so far to the file when it grows large (a drawing is not kept whole).
  bool maybeFlush(bool force = false) {
    // Without a file nothing is written out and the call reports success, so the whole text stays
    // in the string. The threshold 1u << 22 is 4,194,304 bytes.
    if (!m_f || (!force && m_s.size() < (1u << 22))) return true;
    bool ok = std::fwrite(m_s.data(), 1, m_s.size(), m_f) == m_s.size();
    // Counted even after a short write, so position() and patch() keep using the same offsets; the
    // failure is kept in m_ok.
    m_flushed += m_s.size();
    m_s.clear();
    m_ok = m_ok && ok;
    return ok;
  }
  // Absolute offset of the next byte in the finished output; writeHeader uses it to remember where
  // the seed placeholder starts.
  size_t position() const { return m_flushed + m_s.size(); }
  void raw(const char* text) { m_s += text; }
  // Overwrites bytes written earlier (same length).
  void patch(size_t at, const std::string& bytes) {
    // If the bytes are still buffered they are replaced in place. Otherwise they are already in
    // the file, so it seeks there, writes, and returns to the saved end so later flushes keep
    // appending.
    if (at >= m_flushed) {
      m_s.replace(at - m_flushed, bytes.size(), bytes);
      return;
    }
    long end = std::ftell(m_f);
    std::fseek(m_f, (long)at, SEEK_SET);
    m_ok = m_ok && std::fwrite(bytes.data(), 1, bytes.size(), m_f) == bytes.size();
    std::fseek(m_f, end, SEEK_SET);
  }
  bool ok() const { return m_ok; }
  // Examples: 5 becomes "  5", 70 becomes " 70", and 330 or 1001 get no padding.
  void code(int c) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, c);
    // Group codes are right-aligned in three columns, as the host writes them.
    int n = (int)(r.ptr - buf);
    for (int i = n; i < 3; ++i) m_s += ' ';
    m_s.append(buf, r.ptr);
    m_s += '\n';
  }
  // Wide strings go through text() for code-page conversion; the narrow overload below appends its
  // bytes unchanged.
  void str(int c, const std::wstring& v) {
    code(c);
    text(v);
    m_s += '\n';
  }
  void str(int c, const char* v) {
    code(c);
    m_s += v;
    m_s += '\n';
  }
  void integer(int c, long long v) {
    code(c);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_s.append(buf, r.ptr);
    m_s += '\n';
  }
  void real(int c, double v) {
    code(c);
    // -0.0 compares equal to 0, so it is replaced by +0; magnitudes below 1e-300 also print as 0.
    if (v == 0 || std::fabs(v) < 1e-300) v = 0;  // no "-0"
    char buf[32];
    // to_chars without a format gives the shortest text that reads back to the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view sv(buf, r.ptr - buf);
    m_s.append(sv);
    // Integral values print without a point, so 3 becomes "3.0"; exponent forms such as 1e+20 and
    // infinities are left as they are.
    if (sv.find_first_of(".eE") == std::string_view::npos && sv.find("inf") == std::string_view::npos) m_s += ".0";
    m_s += '\n';
  }
  // Coordinates use codes c, c+10 and c+20, so point(10, p) writes 10/20/30; z=false drops the
  // third.
  void point(int c, const AcGePoint3d& p, bool z = true) {
    real(c, p.x);
    real(c + 10, p.y);
    if (z) real(c + 20, p.z);
  }
  void vec(int c, const AcGeVector3d& v) { point(c, AcGePoint3d(v.x, v.y, v.z)); }
  void handle(int c, AcDbHandle h) {
    code(c);
    char buf[20];
    // Handles are uppercase hex without leading zeros, so 255 prints as FF; lowercase digits are
    // shifted down by 32.
    auto r = std::to_chars(buf, buf + sizeof buf, (unsigned long long)h.value(), 16);
    for (char* p = buf; p < r.ptr; ++p)
      if (*p >= 'a') *p -= 32;
    m_s.append(buf, r.ptr);
    m_s += '\n';
  }
  void handle(int c, AcDbObjectId id) { handle(c, id.handle()); }
  // Each byte becomes two uppercase hex digits, high nibble first, so the bytes 0x0A 0xFF give
  // 0AFF.
  void hex(int c, const char* buf, int len) {
    code(c);
    static const char* d = "0123456789ABCDEF";
    for (int i = 0; i < len; ++i) {
      unsigned char b = (unsigned char)buf[i];
      m_s += d[b >> 4];
      m_s += d[b & 15];
    }
    m_s += '\n';
  }
  // Pure ASCII text without line breaks is copied byte for byte. Otherwise each CR or LF becomes
  // ^J (so CRLF gives ^J^J), other ASCII passes through, and each non-ASCII character is encoded
  // in the GBK code page. A character whose encoding fails, is empty or comes back as "?" is
  // written as \U+ with at least four hex digits, e.g. \U+00E9.
  void text(const std::wstring& v) {
    bool ascii = true;
    for (wchar_t ch : v)
      if (ch >= 0x80 || ch == L'\n' || ch == L'\r') {
        ascii = false;
        break;
      }
    if (ascii) {
      for (wchar_t ch : v) m_s += (char)ch;
      return;
    }
    for (wchar_t ch : v) {
      if (ch == L'\n' || ch == L'\r') {
        m_s += "^J";
        continue;
      }
      if (ch < 0x80) {
        m_s += (char)ch;
        continue;
      }
      std::string enc;
      if (CodePage::Encode(CP_GBK, std::wstring_view(&ch, 1), enc) && !enc.empty() && enc != "?") {
        m_s += enc;
      } else {
        char buf[12];
        std::snprintf(buf, sizeof buf, "\\U+%04X", (unsigned)ch);
        m_s += buf;
      }
    }
  }

 private:
  std::string& m_s;
  FILE* m_f;
  // Bytes already written to the file; m_s holds only what follows them.
  size_t m_flushed = 0;
  // Sticky: once any write fails it stays false, and run() reports it.
  bool m_ok = true;
};

// Converts radians to degrees for angle tags; pi/2 gives 90.
double deg(double rad) { return rad * 180.0 / M_PI; }

// Name of the symbol-table record an id points at, or dflt when the id is invalid or its object is
// not such a record.
std::wstring nameOf(AcDbObjectId id, const wchar_t* dflt = L"") {
  auto* r = id.isValid() ? AcDbSymbolTableRecord::cast(id.stub()->object) : nullptr;
  return r ? r->name() : dflt;
}

template <class T>
T* objectOf(AcDbObjectId id) {
  return id.isValid() && !id.isErased() ? T::cast(id.stub()->object) : nullptr;
}

// Walks one database in DXF section order and writes through the shared Out. m_next is the next
// handle fresh() gives out, starting at the database's handle seed.
class Writer {
 public:
  Writer(AcDbDatabase* db, Out& out) : m_db(db), o(out), m_next(db->handseed().value()) {}

  bool run() {
    // Sections must come in this order; the CLASSES section is always written empty.
    size_t seedAt = writeHeader(o);
    o.str(0, "SECTION");
    o.str(2, "CLASSES");
    o.str(0, "ENDSEC");
    writeTables(o);
    writeBlocks(o);
    writeEntities(o);
    writeObjects(o);
    o.str(0, "EOF");
    // The handle seed is known only now: it takes the place kept for it.
    char buf[24];
    // %016llX gives sixteen digits for any 64-bit value, the same length as the placeholder, which
    // patch requires.
    std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)m_next);
    o.patch(seedAt, buf);
    // The forced flush writes the last partial buffer; the result is false if any earlier write
    // failed.
    return o.maybeFlush(true) && o.ok();
  }

 private:
  // Post-increment: returns the current value and then advances, so the first call yields the seed
  // itself.
  AcDbHandle fresh() { return AcDbHandle(m_next++); }

  // Returns the absolute offset of the $HANDSEED value so run() can overwrite it. ACADVER,
  // DWGCODEPAGE and HANDSEED are written here and skipped in the loop so they don't appear twice.
  // ANSI_936 names the same GBK code page that text() encodes to.
  size_t writeHeader(Out& w) {
    w.str(0, "SECTION");
    w.str(2, "HEADER");
    w.str(9, "$ACADVER");
    w.str(1, "AC1015");
    w.str(9, "$DWGCODEPAGE");
    w.str(3, "ANSI_936");
    w.str(9, "$HANDSEED");
    w.code(5);
    size_t seedAt = w.position();
    w.raw("0000000000000000\n");  // replaced at the end

    for (const auto& [name, value] : m_db->headerVars()) {
      if (name == L"ACADVER" || name == L"DWGCODEPAGE" || name == L"HANDSEED") continue;
      w.str(9, L"$" + name);
      // A header variable may hold a chain of values; each one becomes its own tag.
      for (const resbuf* r = value.head(); r; r = r->rbnext) value1(w, r);
    }
    w.str(0, "ENDSEC");
    return seedAt;
  }

  // One resbuf as DXF tags (points split into their coordinates).
  void value1(Out& w, const resbuf* r) {
    // restype doubles as the group code, and cadValueKind picks how the value is printed.
    int c = r->restype;
    switch (cadValueKind(c)) {
      case CadValueKind::Real:
        w.real(c, r->resval.rreal);
        break;
      case CadValueKind::Point:
        // A point whose restype is 10 prints as 10, 20, 30.
        w.real(c, r->resval.rpoint[0]);
        w.real(c + 10, r->resval.rpoint[1]);
        w.real(c + 20, r->resval.rpoint[2]);
        break;
      case CadValueKind::Short:
        w.integer(c, r->resval.rint);
        break;
      case CadValueKind::Long:
        w.integer(c, r->resval.rlong);
        break;
      case CadValueKind::Int64:
        w.integer(c, r->resval.mnInt64);
        break;
      case CadValueKind::String:
        w.str(c, r->resval.rstring ? r->resval.rstring : L"");
        break;
      case CadValueKind::Name: {
        AcDbObjectId id;
        // The entity name is resolved to an object id so it can be written as a handle.
        acdbGetObjectId(id, r->resval.rlname);
        w.handle(c, id.handle());
        break;
      }
      case CadValueKind::Binary:
        w.hex(c, r->resval.rbinary.buf, r->resval.rbinary.clen);
        break;
      // Values of no known kind produce no tag at all, not even the code.
      case CadValueKind::None:
        break;
    }
  }

  // Extended data is emitted under the same rules as any other resbuf chain, after the object's
  // own tags.
  void xdata(Out& w, const AcDbObject* obj) {
    for (const resbuf* r = obj->xDataChain().head(); r; r = r->rbnext) {
      value1(w, r);
    }
  }

  // Common opening of non-entity objects: type, handle, an optional extension-dictionary reference
  // wrapped in 102 braces, then the owner. Dimension style records carry their handle under 105
  // instead of 5.
  void objectStart(Out& w, const char* type, const AcDbObject* obj, AcDbHandle h, bool dimstyle = false) {
    w.str(0, type);
    w.handle(dimstyle ? 105 : 5, h);
    if (!obj->extensionDictionary().isNull() && !obj->extensionDictionary().isErased()) {
      w.str(102, "{ACAD_XDICTIONARY");
      w.handle(360, obj->extensionDictionary());
      w.str(102, "}");
    }
    w.handle(330, obj->ownerId());
  }

  // ---- tables
  template <class Fn>
  void table(Out& w, const char* name, AcDbObjectId tableId, Fn recordFn) {
    // A table the database lacks still gets a header, with a fresh handle and no records; UCS is
    // always written this way.
    auto* t = objectOf<AcDbSymbolTable>(tableId);
    AcDbHandle th = t ? tableId.handle() : fresh();
    w.str(0, "TABLE");
    w.str(2, name);
    w.handle(5, th);
    w.str(330, "0");
    w.str(100, "AcDbSymbolTable");
    // Invalid and erased records are filtered first, so the count in tag 70 matches the records
    // written after it.
    std::vector<AcDbObjectId> ids;
    if (t)
      for (const auto& id : t->recordIds())
        if (id.isValid() && !id.isErased()) ids.push_back(id);
    w.integer(70, (long long)ids.size());
    if (std::string(name) == "DIMSTYLE") w.str(100, "AcDbDimStyleTable");
    // The callback receives the table's handle as its third argument.
    for (const auto& id : ids) recordFn(w, static_cast<AcDbSymbolTableRecord*>(id.stub()->object), th);
    w.str(0, "ENDTAB");
  }

  void recordStart(Out& w, const char* type, const char* sub, AcDbSymbolTableRecord* r, bool dimstyle = false) {
    objectStart(w, type, r, r->getDbHandle(), dimstyle);
    w.str(100, "AcDbSymbolTableRecord");
    w.str(100, sub);
    w.str(2, r->name());
  }

  void writeTables(Out& w) {
    w.str(0, "SECTION");
    w.str(2, "TABLES");
    table(w, "VPORT", m_db->viewportTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* v = static_cast<AcDbViewportTableRecord*>(r);
      recordStart(w, "VPORT", "AcDbViewportTableRecord", r);
      w.integer(70, 0);
      // The lower-left and upper-right corners are fixed at 0,0 and 1,1 rather than read from the
      // record.
      w.real(10, 0);
      w.real(20, 0);
      w.real(11, 1);
      w.real(21, 1);
      w.real(12, v->centerPoint().x);
      w.real(22, v->centerPoint().y);
      w.vec(16, v->viewDirection());
      w.point(17, v->target());
      w.real(40, v->height());
      // Aspect ratio: a width of 20 over a height of 10 gives 2; a height of zero or less falls
      // back to 1.
      w.real(41, v->height() > 0 ? v->width() / v->height() : 1);
    });
    table(w, "LTYPE", m_db->linetypeTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* l = static_cast<AcDbLinetypeTableRecord*>(r);
      recordStart(w, "LTYPE", "AcDbLinetypeTableRecord", r);
      w.integer(70, 0);
      w.str(3, l->comments());
      w.integer(72, 65);
      w.integer(73, l->numDashes());
      w.real(40, l->patternLength());
      // Each dash gets its length under 49, followed by a 74 of 0.
      for (int i = 0; i < l->numDashes(); ++i) {
        w.real(49, l->dashLengthAt(i));
        w.integer(74, 0);
      }
    });
    table(w, "LAYER", m_db->layerTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* l = static_cast<AcDbLayerTableRecord*>(r);
      recordStart(w, "LAYER", "AcDbLayerTableRecord", r);
      // Frozen adds 1 and locked adds 4, so a layer that is both frozen and locked gets 5.
      w.integer(70, (l->isFrozen() ? 1 : 0) | (l->isLocked() ? 4 : 0));
      // An off layer is written with its color negated: color 3 becomes -3.
      w.integer(62, l->isOff() ? -l->colorIndex() : l->colorIndex());
      w.str(6, nameOf(l->linetypeObjectId(), L"Continuous"));
      // The plot flag is written only when plotting is off.
      if (!l->isPlottable()) w.integer(290, 0);
      w.integer(370, l->lineWeight());
      w.str(390, "0");
    });
    table(w, "STYLE", m_db->textStyleTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* s = static_cast<AcDbTextStyleTableRecord*>(r);
      recordStart(w, "STYLE", "AcDbTextStyleTableRecord", r);
      const ACHAR *f, *b;
      s->fileName(f);
      s->bigFontFileName(b);
      w.integer(70, r->flags());
      w.real(40, s->textSize());
      w.real(41, s->xScale());
      w.real(50, deg(s->obliquingAngle()));
      w.integer(71, 0);
      w.real(42, s->priorSize());
      w.str(3, f);
      w.str(4, b);
    });
    table(w, "VIEW", m_db->viewTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* v = static_cast<AcDbViewTableRecord*>(r);
      recordStart(w, "VIEW", "AcDbViewTableRecord", r);
      w.integer(70, 0);
      w.real(40, v->height());
      w.real(10, v->centerPoint().x);
      w.real(20, v->centerPoint().y);
      w.real(41, v->width());
      w.vec(11, v->viewDirection());
      w.point(12, v->target());
    });
    table(w, "UCS", AcDbObjectId(), [&](Out&, AcDbSymbolTableRecord*, AcDbHandle) {});
    table(w, "APPID", m_db->regAppTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      recordStart(w, "APPID", "AcDbRegAppTableRecord", r);
      w.integer(70, 0);
    });
    table(w, "DIMSTYLE", m_db->dimStyleTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      auto* d = static_cast<AcDbDimStyleTableRecord*>(r);
      // Passing true makes objectStart write the handle under 105.
      recordStart(w, "DIMSTYLE", "AcDbDimStyleTableRecord", r, true);
      w.integer(70, 0);
      w.real(40, d->dimscale());
      w.real(41, d->dimasz());
      w.real(140, d->dimtxt());
    });
    table(w, "BLOCK_RECORD", m_db->blockTableId(), [&](Out& w, AcDbSymbolTableRecord* r, AcDbHandle) {
      recordStart(w, "BLOCK_RECORD", "AcDbBlockTableRecord", r);
      auto* b = static_cast<AcDbBlockTableRecord*>(r);
      // The layout link is written only for records that have one.
      if (!b->layoutId().isNull() && b->layoutId().isValid()) w.handle(340, b->layoutId());
    });
    w.str(0, "ENDSEC");
  }

  // ---- blocks and entities
  void writeBlocks(Out& w) {
    w.str(0, "SECTION");
    w.str(2, "BLOCKS");
    auto* t = objectOf<AcDbBlockTable>(m_db->blockTableId());
    if (t)
      for (const auto& id : t->recordIds()) {
        auto* b = objectOf<AcDbBlockTableRecord>(id);
        if (!b) continue;
        // Model space gets a BLOCK/ENDBLK pair but no entities here; its contents go to the
        // ENTITIES section instead.
        bool model = cadNameEqual(b->name(), ACDB_MODEL_SPACE);
        w.str(0, "BLOCK");
        // Begin and end markers are not stored objects, so each gets a new handle from fresh() and
        // names the block record as its owner.
        w.handle(5, fresh());
        w.handle(330, id);
        w.str(100, "AcDbEntity");
        // Layouts other than model space are flagged as paper space with 67 = 1.
        if (b->isLayout() && !model) w.integer(67, 1);
        w.str(8, "0");
        w.str(100, "AcDbBlockBegin");
        w.str(2, b->name());
        // Anonymous adds 1 and attribute definitions add 2.
        int flags = b->isAnonymous() ? 1 : 0;
        if (b->hasAttributeDefinitions()) flags |= 2;
        w.integer(70, flags);
        w.point(10, b->origin());
        w.str(3, b->name());
        w.str(1, "");
        if (!model) {
          bool paper = b->isLayout();
          // Entities of a layout block carry the paper flag, so common() writes 67 for them.
          for (const auto& eid : b->entityIds()) entity(w, eid, paper);
        }
        w.str(0, "ENDBLK");
        w.handle(5, fresh());
        w.handle(330, id);
        w.str(100, "AcDbEntity");
        if (b->isLayout() && !model) w.integer(67, 1);
        w.str(8, "0");
        w.str(100, "AcDbBlockEnd");
      }
    w.str(0, "ENDSEC");
  }

  void writeEntities(Out& w) {
    w.str(0, "SECTION");
    w.str(2, "ENTITIES");
    if (auto* ms = objectOf<AcDbBlockTableRecord>(m_db->modelSpaceId()))
      for (const auto& eid : ms->entityIds()) {
        entity(w, eid, false);
        // Flushing between entities keeps the buffer near 4 MiB plus one entity; no other section
        // flushes before run() finishes.
        w.maybeFlush();
      }
    w.str(0, "ENDSEC");
  }

  // Entity header shared by all types. The owner is passed in rather than read, so VERTEX and
  // SEQEND records can name the polyline as owner. Values equal to their default (ByLayer
  // linetype, color 256, ByLayer weight, scale 1, visible) are omitted, and the layer falls back
  // to 0.
  void common(Out& w, const char* type, const AcDbEntity* e, bool paper, AcDbHandle h, AcDbObjectId owner) {
    w.str(0, type);
    w.handle(5, h);
    if (!e->extensionDictionary().isNull() && !e->extensionDictionary().isErased()) {
      w.str(102, "{ACAD_XDICTIONARY");
      w.handle(360, e->extensionDictionary());
      w.str(102, "}");
    }
    w.handle(330, owner);
    w.str(100, "AcDbEntity");
    if (paper) w.integer(67, 1);
    w.str(8, nameOf(e->layerId(), L"0"));
    std::wstring lt = nameOf(e->linetypeId(), L"ByLayer");
    if (!cadNameEqual(lt, L"ByLayer")) w.str(6, lt);
    if (e->colorIndex() != 256) w.integer(62, e->colorIndex());
    if (e->lineWeight() != AcDb::kLnWtByLayer) w.integer(370, e->lineWeight());
    if (e->linetypeScale() != 1.0) w.real(48, e->linetypeScale());
    if (e->visibility() == AcDb::kInvisible) w.integer(60, 1);
  }

  void normal(Out& w, const AcGeVector3d& n) {
    // The extrusion is written only when it differs from +Z.
    if (!n.isEqualTo(AcGeVector3d::kZAxis)) w.vec(210, n);
  }
  static AcGePoint3d ocs(const AcGeVector3d& n, const AcGePoint3d& p) {
    // Points of planar entities are moved into the plane's coordinate system through worldToPlane;
    // with a +Z normal they are returned unchanged.
    return n.isEqualTo(AcGeVector3d::kZAxis) ? p : AcGeMatrix3d::worldToPlane(n) * p;
  }

  // Shared by TEXT, ATTDEF and ATTRIB. Thickness is always 0. Rotation, width factor, oblique,
  // mirror and horizontal mode are written only when they differ from their defaults, and the
  // alignment point only for non-default alignment.
  void textBody(Out& w, const AcDbText* t) {
    w.str(100, "AcDbText");
    w.real(39, 0);
    w.point(10, ocs(t->normal(), t->position()));
    w.real(40, t->height());
    w.str(1, t->textStringConst());
    if (t->rotation() != 0) w.real(50, deg(t->rotation()));
    if (t->widthFactor() != 1) w.real(41, t->widthFactor());
    if (t->oblique() != 0) w.real(51, deg(t->oblique()));
    w.str(7, nameOf(t->textStyle(), L"Standard"));
    if (t->mirrorFlags()) w.integer(71, t->mirrorFlags());
    if (t->horizontalMode() != AcDb::kTextLeft) w.integer(72, t->horizontalMode());
    if (!t->isDefaultAlignment()) w.point(11, ocs(t->normal(), t->alignmentPoint()));
    normal(w, t->normal());
  }

  // Writes one entity. Ids that are invalid, erased or not entities produce nothing, and so do
  // entity types with no branch below. ATTDEF and ATTRIB are passed to textBody as AcDbText, so
  // they sit ahead of the plain TEXT branch and keep their own type tag.
  void entity(Out& w, AcDbObjectId id, bool paper) {
    if (!id.isValid() || id.isErased()) return;
    auto* e = AcDbEntity::cast(id.stub()->object);
    if (!e) return;
    AcDbHandle h = id.handle();
    AcDbObjectId owner = e->ownerId();
    if (auto* l = AcDbLine::cast(e)) {
      common(w, "LINE", e, paper, h, owner);
      w.str(100, "AcDbLine");
      if (l->thickness() != 0) w.real(39, l->thickness());
      w.point(10, l->startPoint());
      w.point(11, l->endPoint());
      normal(w, l->normal());
    } else if (auto* a = AcDbArc::cast(e)) {
      common(w, "ARC", e, paper, h, owner);
      w.str(100, "AcDbCircle");
      if (a->thickness() != 0) w.real(39, a->thickness());
      w.point(10, ocs(a->normal(), a->center()));
      w.real(40, a->radius());
      normal(w, a->normal());
      w.str(100, "AcDbArc");
      w.real(50, deg(a->startAngle()));
      w.real(51, deg(a->endAngle()));
    } else if (auto* c = AcDbCircle::cast(e)) {
      common(w, "CIRCLE", e, paper, h, owner);
      w.str(100, "AcDbCircle");
      if (c->thickness() != 0) w.real(39, c->thickness());
      w.point(10, ocs(c->normal(), c->center()));
      w.real(40, c->radius());
      normal(w, c->normal());
    } else if (auto* p = AcDbPolyline::cast(e)) {
      common(w, "LWPOLYLINE", e, paper, h, owner);
      w.str(100, "AcDbPolyline");
      w.integer(90, p->numVerts());
      w.integer(70, p->isClosed() ? 1 : 0);
      double cw = 0;
      // With one constant width, it is written once as 43 and per-vertex widths are skipped;
      // otherwise each vertex gets 40/41, with negative widths replaced by cw.
      bool constant = p->getConstantWidth(cw) == Acad::eOk;
      if (constant) w.real(43, cw);
      if (p->elevation() != 0) w.real(38, p->elevation());
      if (p->thickness() != 0) w.real(39, p->thickness());
      for (const auto& v : p->vertices()) {
        w.real(10, v.pt.x);
        w.real(20, v.pt.y);
        if (!constant) {
          w.real(40, v.startWidth < 0 ? cw : v.startWidth);
          w.real(41, v.endWidth < 0 ? cw : v.endWidth);
        }
        if (v.bulge != 0) w.real(42, v.bulge);
      }
      normal(w, p->normal());
    } else if (auto* p2 = AcDb2dPolyline::cast(e)) {
      common(w, "POLYLINE", e, paper, h, owner);
      w.str(100, "AcDb2dPolyline");
      // 66 = 1 announces that VERTEX records and a SEQEND follow.
      w.integer(66, 1);
      w.point(10, AcGePoint3d(0, 0, p2->elevation()));
      // Closed adds 1, fit curve adds 2 and either spline type adds 4; tag 75 then gives the
      // spline kind (5 quadratic, 6 cubic).
      int flags = p2->isClosed() ? 1 : 0;
      if (p2->polyType() == AcDb::k2dFitCurvePoly) flags |= 2;
      if (p2->polyType() == AcDb::k2dQuadSplinePoly || p2->polyType() == AcDb::k2dCubicSplinePoly) flags |= 4;
      w.integer(70, flags);
      if (p2->defaultStartWidth() != 0) w.real(40, p2->defaultStartWidth());
      if (p2->defaultEndWidth() != 0) w.real(41, p2->defaultEndWidth());
      if (p2->polyType() == AcDb::k2dQuadSplinePoly) w.integer(75, 5);
      if (p2->polyType() == AcDb::k2dCubicSplinePoly) w.integer(75, 6);
      normal(w, p2->normal());
      for (const auto& v : p2->vertices()) {
        // Vertices are not stored objects: each gets a fresh handle, the polyline's header
        // properties and the polyline id as owner, and takes its z from the polyline elevation.
        common(w, "VERTEX", e, paper, fresh(), id);
        w.str(100, "AcDbVertex");
        w.str(100, "AcDb2dVertex");
        w.point(10, AcGePoint3d(v.pt.x, v.pt.y, p2->elevation()));
        // Widths are written only when positive.
        if (v.startWidth > 0) w.real(40, v.startWidth);
        if (v.endWidth > 0) w.real(41, v.endWidth);
        if (v.bulge != 0) w.real(42, v.bulge);
        w.integer(70, 0);
      }
      common(w, "SEQEND", e, paper, fresh(), id);
    } else if (auto* pt = AcDbPoint::cast(e)) {
      common(w, "POINT", e, paper, h, owner);
      w.str(100, "AcDbPoint");
      w.point(10, pt->position());
    } else if (auto* ad = AcDbAttributeDefinition::cast(e)) {
      common(w, "ATTDEF", e, paper, h, owner);
      textBody(w, ad);
      w.str(100, "AcDbAttributeDefinition");
      w.str(3, ad->promptConst());
      w.str(2, ad->tagConst());
      w.integer(70, ad->attFlags());
      if (ad->verticalMode() != AcDb::kTextBase) w.integer(74, ad->verticalMode());
    } else if (auto* at = AcDbAttribute::cast(e)) {
      common(w, "ATTRIB", e, paper, h, owner);
      textBody(w, at);
      w.str(100, "AcDbAttribute");
      w.str(2, at->tagConst());
      w.integer(70, at->attFlags());
      if (at->verticalMode() != AcDb::kTextBase) w.integer(74, at->verticalMode());
    } else if (auto* t = AcDbText::cast(e)) {
      common(w, "TEXT", e, paper, h, owner);
      textBody(w, t);
      w.str(100, "AcDbText");
      if (t->verticalMode() != AcDb::kTextBase) w.integer(73, t->verticalMode());
    } else if (auto* br = AcDbBlockReference::cast(e)) {
      common(w, "INSERT", e, paper, h, owner);
      w.str(100, "AcDbBlockReference");
      // Only live attributes count; 66 = 1 tells readers that ATTRIB records and a SEQEND follow.
      std::vector<AcDbObjectId> atts;
      for (const auto& a : br->attributeIds())
        if (a.isValid() && !a.isErased()) atts.push_back(a);
      if (!atts.empty()) w.integer(66, 1);
      w.str(2, nameOf(br->blockTableRecord()));
      w.point(10, ocs(br->normal(), br->position()));
      AcGeVector3d s = br->scaleFactors();
      if (s.x != 1) w.real(41, s.x);
      if (s.y != 1) w.real(42, s.y);
      if (s.z != 1) w.real(43, s.z);
      if (br->rotation() != 0) w.real(50, deg(br->rotation()));
      normal(w, br->normal());
      // Extended data goes before the attributes, and the early return keeps it from being written
      // a second time at the end.
      xdata(w, e);
      for (const auto& a : atts) entity(w, a, paper);
      if (!atts.empty()) common(w, "SEQEND", e, paper, fresh(), id);
      return;
    } else if (auto* mt = AcDbMText::cast(e)) {
      common(w, "MTEXT", e, paper, h, owner);
      w.str(100, "AcDbMText");
      w.point(10, mt->location());
      w.real(40, mt->textHeight());
      w.real(41, mt->width());
      w.integer(71, mt->attachment());
      w.integer(72, 1);
      // Contents longer than 250 characters are split: all full chunks go out as 3 and the rest as
      // 1. 600 characters give 250 and 250 as 3, then 100 as 1; exactly 500 give one 3 and a final
      // 1 of 250. The count is in wide characters, before encoding.
      std::wstring s = mt->contentsConst();
      while (s.size() > 250) {
        w.str(3, s.substr(0, 250));
        s = s.substr(250);
      }
      w.str(1, s);
      w.str(7, nameOf(mt->textStyle(), L"Standard"));
      normal(w, mt->normal());
      if (mt->rotation() != 0) w.real(50, mt->rotation());
    } else if (auto* ha = AcDbHatch::cast(e)) {
      common(w, "HATCH", e, paper, h, owner);
      w.str(100, "AcDbHatch");
      // Elevation travels as the z of tag 10; unlike other entities, the normal is always written.
      w.point(10, AcGePoint3d(0, 0, ha->elevation()));
      w.vec(210, ha->normal());
      w.str(2, ha->patternName());
      w.integer(70, ha->isSolidFill() ? 1 : 0);
      w.integer(71, ha->associative() ? 1 : 0);
      w.integer(91, ha->numLoops());
      for (const auto& l : ha->loops()) loop(w, l);
      w.integer(75, 0);
      w.integer(76, ha->patternType());
      if (!ha->isSolidFill()) {
        w.real(52, deg(ha->patternAngle()));
        w.real(41, ha->patternScale());
        w.integer(77, 0);
        w.integer(78, 0);
      }
      w.integer(98, 0);
    } else if (auto* rg = AcDbRegion::cast(e)) {
      common(w, "REGION", e, paper, h, owner);
      w.str(100, "AcDbModelerGeometry");
      w.integer(70, 1);
      // The outline in a form of our own, one line per vertex group.
      for (const auto& l : rg->loops()) {
        // One 1 tag per loop: its type, then an x, y, bulge triple per vertex, with 0 for a vertex
        // past the end of the bulge list. %.17g lets each double read back exactly.
        std::wstring line = L"KTNLOOP " + std::to_wstring(l.type);
        for (int i = 0; i < l.vertices.length(); ++i) {
          char buf[96];
          std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", l.vertices[i].x, l.vertices[i].y,
                        i < l.bulges.length() ? l.bulges[i] : 0.0);
          // snprintf output is ASCII, so widening each byte to wchar_t is enough.
          for (char* q = buf; *q; ++q) line += (wchar_t)*q;
        }
        w.str(1, line);
      }
      char buf[160];
      AcGeVector3d n = rg->normal();
      // The last line holds the normal and the elevation.
      std::snprintf(buf, sizeof buf, "KTNPLANE %.17g %.17g %.17g %.17g", n.x, n.y, n.z, rg->elevation());
      w.str(1, buf);
    } else if (auto* dm = AcDbAlignedDimension::cast(e)) {
      // A rotated dimension is also handled in this branch; rd tells it apart, giving it type 32
      // and a rotation angle instead of type 33.
      auto* rd = AcDbRotatedDimension::cast(e);
      common(w, "DIMENSION", e, paper, h, owner);
      w.str(100, "AcDbDimension");
      w.str(2, nameOf(dm->dimBlockId()));
      w.point(10, dm->dimLinePoint());
      w.point(11, dm->textPosition());
      w.integer(70, rd ? 32 : 33);
      w.str(1, dm->dimensionTextConst());
      w.str(3, nameOf(dm->dimensionStyle(), L"Standard"));
      normal(w, dm->normal());
      w.str(100, "AcDbAlignedDimension");
      w.point(13, dm->xLine1Point());
      w.point(14, dm->xLine2Point());
      if (rd) {
        w.real(50, deg(rd->rotation()));
        w.str(100, "AcDbRotatedDimension");
      }
    } else if (auto* so = AcDbSolid::cast(e)) {
      common(w, "SOLID", e, paper, h, owner);
      w.str(100, "AcDbTrace");
      // Corners 0–3 use codes 10 to 13, so corner 1 prints as 11, 21, 31.
      for (int i = 0; i < 4; ++i) {
        AcGePoint3d q;
        so->getPointAt(i, q);
        w.point(10 + i, q);
      }
      if (so->thickness() != 0) w.real(39, so->thickness());
      normal(w, so->normal());
    } else if (auto* vp = AcDbViewport::cast(e)) {
      common(w, "VIEWPORT", e, paper, h, owner);
      w.str(100, "AcDbViewport");
      w.point(10, vp->centerPoint());
      w.real(40, vp->width());
      w.real(41, vp->height());
      w.integer(69, vp->number());
      w.real(12, vp->viewCenter().x);
      w.real(22, vp->viewCenter().y);
      w.real(45, vp->viewHeight());
    } else {
      // Unsupported types are skipped entirely, including their extended data.
      return;
    }
    xdata(w, e);
  }

  // Every boundary loop is written as a polyline loop, with the kPolyline bit ORed into its type.
  // 72 tells whether any bulge is nonzero, and only then does each vertex get a 42, with 0 for
  // vertices past the bulge list.
  void loop(Out& w, const AcDbHatch::Loop& l) {
    w.integer(92, l.type | AcDbHatch::kPolyline);
    bool bulges = false;
    for (int i = 0; i < l.bulges.length(); ++i) bulges |= l.bulges[i] != 0;
    w.integer(72, bulges ? 1 : 0);
    w.integer(73, 1);
    w.integer(93, l.vertices.length());
    for (int i = 0; i < l.vertices.length(); ++i) {
      w.real(10, l.vertices[i].x);
      w.real(20, l.vertices[i].y);
      if (bulges) w.real(42, i < l.bulges.length() ? l.bulges[i] : 0);
    }
    w.integer(97, 0);
  }

  // ---- objects
  void writeObjects(Out& w) {
    // The named objects dictionary is written first and skipped in the slot walk. Of the remaining
    // live objects, only dictionaries, groups and xrecords are written, in the order forEachSlot
    // visits them.
    w.str(0, "SECTION");
    w.str(2, "OBJECTS");
    if (auto* nod = objectOf<AcDbDictionary>(m_db->namedObjectsDictionaryId())) dictionary(w, nod);
    m_db->forEachSlot([&](AcDbStub* s) {
      if (!s->object || s->erased) return;
      AcDbObjectId id(s);
      if (id == m_db->namedObjectsDictionaryId()) return;
      if (auto* d = AcDbDictionary::cast(s->object)) {
        dictionary(w, d);
      } else if (auto* g = AcDbGroup::cast(s->object)) {
        objectStart(w, "GROUP", g, s->handle);
        w.str(100, "AcDbGroup");
        w.str(300, g->description());
        w.integer(70, g->isAnonymous() ? 1 : 0);
        w.integer(71, g->isSelectable() ? 1 : 0);
        AcDbObjectIdArray ids;
        g->allEntityIds(ids);
        // Each member entity is listed by handle under 340.
        for (const auto& e : ids) w.handle(340, e);
        xdata(w, g);
      } else if (auto* x = AcDbXrecord::cast(s->object)) {
        objectStart(w, "XRECORD", x, s->handle);
        w.str(100, "AcDbXrecord");
        w.integer(280, 1);
        for (const resbuf* r = x->data().head(); r; r = r->rbnext) value1(w, r);
        xdata(w, x);
      }
    });
    w.str(0, "ENDSEC");
  }

  // 280 = 1 only for hard-owned entries, while 281 is always 1. Each live entry becomes a key (3)
  // and handle (350) pair; invalid or erased entries are skipped.
  void dictionary(Out& w, AcDbDictionary* d) {
    objectStart(w, "DICTIONARY", d, d->getDbHandle());
    w.str(100, "AcDbDictionary");
    if (d->treatElementsAsHard()) w.integer(280, 1);
    w.integer(281, 1);
    for (const auto& e : d->entries()) {
      if (!e.id.isValid() || e.id.isErased()) continue;
      w.str(3, e.key);
      w.handle(350, e.id);
    }
    xdata(w, d);
  }

  AcDbDatabase* m_db;
  Out& o;
  uint64_t m_next;
};

}  // namespace

// Without a file Out never flushes, so the whole document ends up in out; eOk is returned whatever
// run() reports.
Acad::ErrorStatus CadDxfWriter::writeString(std::string& out) {
  out.clear();
  Out o(out);
  Writer w(m_db, o);
  w.run();
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfWriter::writeFile(const ACHAR* fileName, int) {
  // Written beside the target and renamed over it: a failed save leaves the old file whole.
  std::string target = ktn::paths::Native(fileName ? fileName : L""), tmp = target + ".ktn-tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    m_error = L"无法写入文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFilerError;
  }
  std::string buffer;
  // Reserving the flush threshold up front keeps the buffer from regrowing before its first flush.
  buffer.reserve(1u << 22);
  Out o(buffer, f);
  Writer w(m_db, o);
  bool ok = w.run();
  // fclose can fail while writing out its own buffer, so its result joins ok.
  ok = std::fclose(f) == 0 && ok;
  // On any failure the temporary file is removed and m_error names the file; the target is changed
  // only by a successful rename.
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::remove(tmp.c_str());
    m_error = L"无法写入文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFilerError;
  }
  return Acad::eOk;
}
