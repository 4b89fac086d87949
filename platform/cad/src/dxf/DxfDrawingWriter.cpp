/*
 * Writes one database as DXF text. run() emits the sections in a fixed order: header, classes,
 * tables, blocks, entities, objects, then any sections kept whole from the drawing read, then EOF.
 * Each entity, table record and object is written by the writer its kind registers in
 * DxfKindRegistry. The position where each record starts is noted so that keep() can take the
 * record back and merge in groups kept from the read drawing. Records the database does not hold
 * get handles from fresh(), counting up from the database's seed. $HANDSEED is written as a
 * placeholder and patched once that count is final, so header() must run first.
 */
#include "DxfDrawingWriter.h"

#include <algorithm>
#include <vector>

#include "DxfCode.h"
#include "DxfEntityKind.h"
#include "DxfKeptPlacement.h"
#include "DxfKindRegistry.h"
#include "DxfObjectKind.h"
#include "DxfTableKind.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadRbChain.h"

using namespace DxfCode;

namespace {
// True for header variables whose kPoint values are written with X and Y only. The names match
// exactly, case included.
bool isPlanar(const std::wstring& name) {
  for (const wchar_t* n :
       {L"LIMMIN", L"LIMMAX", L"PLIMMIN", L"PLIMMAX", L"VIEWCTR", L"SNAPBASE", L"SNAPUNIT", L"GRIDUNIT"})
    if (name == n) return true;
  return false;
}

template <class T>
T* objectOf(AcDbObjectId id) {
  // Null for an invalid or erased id, and otherwise whatever T::cast gives for the slot's object.
  return id.isValid() && !id.isErased() ? T::cast(id.stub()->object) : nullptr;
}
}  // namespace

bool DxfDrawingWriter::run() {
  size_t seedAt = header();
  classes();
  tables();
  blocks();
  entities();
  objects();
  // Sections kept whole from the drawing read go after OBJECTS, record by record, as they came.
  for (const auto& s : m_db->keptGroups().sections)
    for (const auto& r : s.following) rawRecord(r);
  m_out.str(kStart, "EOF");
  // The handle seed is known only now: it takes the place kept for it (the largest handle when
  // every one is taken: the format has no seed beyond it).
  char buf[24];
  // m_next is 0 only once fresh() has handed out UINT64_MAX and the counter has wrapped. Sixteen
  // hex digits fill the placeholder exactly; for example, a seed of 0x2A and three fresh handles
  // patch in 000000000000002D.
  std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)(m_next == 0 ? UINT64_MAX : m_next));
  m_out.patch(seedAt, buf);
  // Fails when the last flush or the stream failed, or when a record asked fresh() for a handle
  // after none was left.
  return m_out.maybeFlush(true) && m_out.ok() && !m_handlesSpent;
}

std::wstring DxfDrawingWriter::nameOf(AcDbObjectId id, const wchar_t* dflt) {
  // Erasure is not checked here, only validity and whether the object is a symbol table record.
  auto* r = id.isValid() ? AcDbSymbolTableRecord::cast(id.stub()->object) : nullptr;
  return r ? r->name() : dflt;
}

// Writes the three fixed variables first, then the database's own variables, and returns where the
// seed placeholder starts so run() can patch it.
size_t DxfDrawingWriter::header() {
  DxfTagWriter& w = m_out;
  w.str(kStart, "SECTION");
  w.str(kName, "HEADER");
  w.str(kVariable, "$ACADVER");
  w.str(kText, "AC1015");
  w.str(kVariable, "$DWGCODEPAGE");
  w.str(kText2, "ANSI_936");
  w.str(kVariable, "$HANDSEED");
  w.code(kHandle);
  size_t seedAt = w.position();
  w.raw("0000000000000000\n");  // replaced at the end
  for (const auto& [name, v] : m_db->headerVars()) {
    // The database's own copies of these three are skipped so each variable appears once, with the
    // writer's values.
    if (name == L"ACADVER" || name == L"DWGCODEPAGE" || name == L"HANDSEED") continue;
    w.str(kVariable, L"$" + name);
    for (const resbuf* r = v.head(); r; r = r->rbnext) {
      // The limits, the view centre and the snap and grid settings are points in the plane.
      if (cadValueKind(r->restype) == CadValueKind::Point && r->restype == kPoint && isPlanar(name)) {
        w.real(kPoint, r->resval.rpoint[0]);
        w.real(kPoint + kY, r->resval.rpoint[1]);
        continue;
      }
      value(r);
    }
  }
  w.str(kStart, "ENDSEC");
  return seedAt;
}

// Writes one resbuf by the kind its code has. A point takes three groups (c, c + kY, c + kZ). A
// null string is written as empty. An entity name is turned into an id and written as its handle.
// Kind None writes nothing.
void DxfDrawingWriter::value(const resbuf* r) {
  DxfTagWriter& w = m_out;
  int c = r->restype;
  switch (cadValueKind(c)) {
    case CadValueKind::Real:
      w.real(c, r->resval.rreal);
      break;
    case CadValueKind::Point:
      w.real(c, r->resval.rpoint[0]);
      w.real(c + kY, r->resval.rpoint[1]);
      w.real(c + kZ, r->resval.rpoint[2]);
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
      acdbGetObjectId(id, r->resval.rlname);
      w.handle(c, id.handle());
      break;
    }
    case CadValueKind::Binary:
      w.hex(c, r->resval.rbinary.buf, r->resval.rbinary.clen);
      break;
    case CadValueKind::None:
      break;
  }
}

void DxfDrawingWriter::classes() {
  m_out.str(kStart, "SECTION");
  m_out.str(kName, "CLASSES");
  // The database itself contributes nothing here; only class records kept from the drawing read
  // are written.
  for (const auto& r : m_db->keptGroups().classes) rawRecord(r);
  m_out.str(kStart, "ENDSEC");
}

void DxfDrawingWriter::rawRecord(const CadKeptGroups::Record& r) {
  m_out.str(kStart, r.type.c_str());
  // Values go out exactly as stored, without being parsed by their code's kind.
  for (const auto& g : r.groups) m_out.str(g.code, g.value);
}

void DxfDrawingWriter::keep(const std::vector<CadKeptGroups::Group>& groups, size_t at) {
  // With nothing kept, the record stays as written and nothing is taken back from the writer.
  if (groups.empty()) return;
  // The record goes back out with the groups in, handed to the file as it grows: every position
  // taken before this one is done with.
  std::string written = m_out.takeFrom(at);
  // The record text from at on has been removed from the writer; place() puts it back with the
  // kept groups merged in.
  DxfKeptPlacement::place(written, groups, m_out);
}

void DxfDrawingWriter::xdata(const AcDbObject* obj) {
  obj->xDataChain().forEach([this](const resbuf* r) { value(r); });
}

void DxfDrawingWriter::objectStart(const char* type, const AcDbObject* obj, AcDbHandle h, bool dimstyle) {
  DxfTagWriter& w = m_out;
  w.str(kStart, type);
  // DIMSTYLE records carry their handle under kDimStyleHandle rather than kHandle.
  w.handle(dimstyle ? kDimStyleHandle : kHandle, h);
  // The reactor group is written only when reactors were kept; an extension dictionary that is
  // null or erased is left out.
  if (const CadKeptGroups* k = obj->keptGroups(); k && !k->reactors.empty()) {
    w.str(kGroup, "{ACAD_REACTORS");
    for (AcDbHandle r : k->reactors) w.handle(kSoftPointer, r);
    w.str(kGroup, "}");
  }
  if (!obj->extensionDictionary().isNull() && !obj->extensionDictionary().isErased()) {
    w.str(kGroup, "{ACAD_XDICTIONARY");
    w.handle(kHardOwner, obj->extensionDictionary());
    w.str(kGroup, "}");
  }
  w.handle(kSoftPointer, obj->ownerId());
}

// ---- tables

void DxfDrawingWriter::tables() {
  m_out.str(kStart, "SECTION");
  m_out.str(kName, "TABLES");
  // A table the database has none of (UCS) is written as the drawing read held it, else empty.
  for (const char* name : {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"}) {
    const CadKeptGroups* kept = nullptr;
    for (const auto& t : m_db->keptGroups().tables)
      if (t.type == name) kept = &t;
    if (kept)
      keptTable(*kept);
    else
      table(name);
  }
  // Kept tables of any other type follow the standard nine.
  for (const auto& t : m_db->keptGroups().tables) {
    bool known = false;
    for (const char* name : {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"})
      known |= t.type == name;
    if (!known) keptTable(t);
  }
  m_out.str(kStart, "ENDSEC");
}

void DxfDrawingWriter::keptTable(const CadKeptGroups& t) {
  for (const auto& r : t.following) rawRecord(r);
  m_out.str(kStart, "ENDTAB");
}

// Writes the table header, then every live record of the table. A table the database lacks is
// written empty, under a fresh handle.
void DxfDrawingWriter::table(const char* name) {
  DxfTagWriter& w = m_out;
  const DxfTableKind* kind = DxfKindRegistry::table(name);
  AcDbObjectId tableId = kind ? kind->tableId(*m_db) : AcDbObjectId();
  auto* t = objectOf<AcDbSymbolTable>(tableId);
  // For example, a table the database has no object for (UCS) takes a handle from fresh().
  AcDbHandle th = t ? tableId.handle() : fresh();
  size_t at = w.position();
  w.str(kStart, "TABLE");
  w.str(kName, name);
  w.handle(kHandle, th);
  if (t) {
    if (const CadKeptGroups* k = t->keptGroups(); k && !k->reactors.empty()) {
      w.str(kGroup, "{ACAD_REACTORS");
      for (AcDbHandle r : k->reactors) w.handle(kSoftPointer, r);
      w.str(kGroup, "}");
    }
    if (!t->extensionDictionary().isNull() && !t->extensionDictionary().isErased()) {
      w.str(kGroup, "{ACAD_XDICTIONARY");
      w.handle(kHardOwner, t->extensionDictionary());
      w.str(kGroup, "}");
    }
  }
  // A table's owner is always written as 0.
  w.str(kSoftPointer, "0");
  w.str(kSubclass, "AcDbSymbolTable");
  std::vector<AcDbObjectId> ids;
  if (t)
    for (const auto& id : t->recordIds())
      if (id.isValid() && !id.isErased()) ids.push_back(id);
  // The count is a 16-bit group (readers that follow the format refuse more); readers go by the
  // records themselves, all of which follow.
  w.integer(kFlags, (long long)std::min<size_t>(ids.size(), 32767));
  if (kind && kind->isDimStyle()) w.str(kSubclass, "AcDbDimStyleTable");
  // Groups kept on the table header are merged before its extended data and before any record is
  // written.
  if (t && t->keptGroups()) keep(t->keptGroups()->groups, at);
  if (t) xdata(t);
  for (const auto& id : ids) {
    auto* r = static_cast<AcDbSymbolTableRecord*>(id.stub()->object);
    size_t rat = w.position();
    // kind is never null here: ids is filled only when t exists, and t needs a table id, which
    // only a kind gives.
    objectStart(name, r, r->getDbHandle(), kind->isDimStyle());
    w.str(kSubclass, "AcDbSymbolTableRecord");
    w.str(kSubclass, kind->recordClass());
    w.str(kName, r->name());
    kind->writeRecord(*this, r);
    // As with entities, kept groups go back in before the record's extended data.
    if (r->keptGroups()) keep(r->keptGroups()->groups, rat);
    xdata(r);
  }
  w.str(kStart, "ENDTAB");
}

// ---- blocks and entities

namespace {
// The first record of this type among those kept as following obj, or null.
const CadKeptGroups::Record* keptRecord(const AcDbObject* obj, const char* type) {
  if (const CadKeptGroups* k = obj->keptGroups())
    for (const auto& r : k->following)
      if (r.type == type) return &r;
  return nullptr;
}
}  // namespace

// Writes a BLOCK and ENDBLK pair for every live block record. Model space's entities are left to
// ENTITIES; a layout's entities are marked as in paper space.
void DxfDrawingWriter::blocks() {
  DxfTagWriter& w = m_out;
  w.str(kStart, "SECTION");
  w.str(kName, "BLOCKS");
  auto* t = objectOf<AcDbBlockTable>(m_db->blockTableId());
  if (t)
    for (const auto& id : t->recordIds()) {
      auto* b = objectOf<AcDbBlockTableRecord>(id);
      if (!b) continue;
      bool model = cadNameEqual(b->name(), ACDB_MODEL_SPACE);
      const CadKeptGroups::Record* begin = keptRecord(b, "BLOCK");
      const CadKeptGroups::Record* end = keptRecord(b, "ENDBLK");
      // Records read that kept nothing but their handles keep those on the block.
      const bool readBegin = begin || !b->beginRecordHandle().isNull();
      const bool readEnd = end || !b->endRecordHandle().isNull();
      size_t at = w.position();
      w.str(kStart, "BLOCK");
      w.handle(kHandle, begin ? begin->handle : readBegin ? b->beginRecordHandle() : fresh());
      w.handle(kSoftPointer, id);
      w.str(kSubclass, "AcDbEntity");
      // A block read from a drawing says it is in paper space as that drawing did.
      if (b->isLayout() && !model && !readBegin) w.integer(kPaperSpace, 1);
      w.str(kLayer, "0");
      w.str(kSubclass, "AcDbBlockBegin");
      w.str(kName, b->name());
      // For example, an anonymous block with attribute definitions gets flags 3.
      int flags = b->isAnonymous() ? 1 : 0;
      if (b->hasAttributeDefinitions()) flags |= 2;
      w.integer(kFlags, flags);
      w.point(kPoint, b->origin());
      w.str(kText2, b->name());
      w.str(kText, "");
      // Groups kept on BLOCK are merged before the block's entities are written, since keep()
      // takes text only from at on.
      if (begin) keep(begin->groups, at);
      if (!model) {
        bool paper = b->isLayout();
        for (const auto& eid : b->entityIds()) {
          entity(eid, paper);
          m_out.maybeFlush();
        }
      }
      // at moves to ENDBLK so that its kept groups merge only into that record.
      at = w.position();
      w.str(kStart, "ENDBLK");
      w.handle(kHandle, end ? end->handle : readEnd ? b->endRecordHandle() : fresh());
      w.handle(kSoftPointer, id);
      w.str(kSubclass, "AcDbEntity");
      if (b->isLayout() && !model && !readEnd) w.integer(kPaperSpace, 1);
      w.str(kLayer, "0");
      w.str(kSubclass, "AcDbBlockEnd");
      if (end) keep(end->groups, at);
    }
  w.str(kStart, "ENDSEC");
}

// Only model space's entities are written here, none of them marked as paper space.
void DxfDrawingWriter::entities() {
  m_out.str(kStart, "SECTION");
  m_out.str(kName, "ENTITIES");
  if (auto* ms = objectOf<AcDbBlockTableRecord>(m_db->modelSpaceId()))
    for (const auto& eid : ms->entityIds()) {
      entity(eid, false);
      m_out.maybeFlush();
    }
  m_out.str(kStart, "ENDSEC");
}

// Writes the groups common to all entities and leaves out those at their default: colour 256,
// ByLayer lineweight, ByLayer linetype (compared by cadNameEqual), scale 1.0 and visible. The
// layer falls back to "0". When own is false, reactors and the extension dictionary are left out.
void DxfDrawingWriter::entityStart(const char* type, const AcDbEntity* e, bool paper, AcDbHandle h, AcDbObjectId owner,
                                   bool own) {
  DxfTagWriter& w = m_out;
  w.str(kStart, type);
  w.handle(kHandle, h);
  if (const CadKeptGroups* k = e->keptGroups(); own && k && !k->reactors.empty()) {
    w.str(kGroup, "{ACAD_REACTORS");
    for (AcDbHandle r : k->reactors) w.handle(kSoftPointer, r);
    w.str(kGroup, "}");
  }
  if (own && !e->extensionDictionary().isNull() && !e->extensionDictionary().isErased()) {
    w.str(kGroup, "{ACAD_XDICTIONARY");
    w.handle(kHardOwner, e->extensionDictionary());
    w.str(kGroup, "}");
  }
  w.handle(kSoftPointer, owner);
  w.str(kSubclass, "AcDbEntity");
  if (paper) w.integer(kPaperSpace, 1);
  w.str(kLayer, nameOf(e->layerId(), L"0"));
  std::wstring lt = nameOf(e->linetypeId(), L"ByLayer");
  if (!cadNameEqual(lt, L"ByLayer")) w.str(kLinetype, lt);
  if (e->colorIndex() != 256) w.integer(kColor, e->colorIndex());
  if (e->lineWeight() != AcDb::kLnWtByLayer) w.integer(kLineWeight, e->lineWeight());
  if (e->linetypeScale() != 1.0) w.real(kLinetypeScale, e->linetypeScale());
  if (e->visibility() == AcDb::kInvisible) w.integer(kInvisible, 1);
}

void DxfDrawingWriter::recordStart(const char* type, AcDbHandle h, AcDbObjectId owner) {
  m_out.str(kStart, type);
  m_out.handle(kHandle, h);
  m_out.handle(kSoftPointer, owner);
  m_out.str(kSubclass, "AcDbEntity");
}

// An invalid or erased id, an object that is not an entity, or a class with no registered kind
// writes nothing. The order is the record, then its kept groups merged from at, then extended
// data, then the records that follow it.
void DxfDrawingWriter::entity(AcDbObjectId id, bool paper) {
  if (!id.isValid() || id.isErased()) return;
  auto* e = AcDbEntity::cast(id.stub()->object);
  if (!e) return;
  const DxfEntityKind* kind = DxfKindRegistry::entityFor(e->isA());
  if (!kind) return;
  size_t at = m_out.position();
  kind->write(*this, e, id, paper);
  if (e->keptGroups()) keep(e->keptGroups()->groups, at);
  xdata(e);
  kind->writeFollowing(*this, e, id, paper);
}

// ---- objects

void DxfDrawingWriter::objects() {
  m_out.str(kStart, "SECTION");
  m_out.str(kName, "OBJECTS");
  AcDbObjectId nodId = m_db->namedObjectsDictionaryId();
  // Objects with no registered kind are skipped. Otherwise the pattern matches entity(): the
  // record, then kept groups, then extended data.
  auto write = [&](const AcDbObject* o, AcDbHandle h) {
    const DxfObjectKind* kind = DxfKindRegistry::objectFor(o->isA());
    if (!kind) return;
    size_t at = m_out.position();
    kind->write(*this, o, h);
    if (o->keptGroups()) keep(o->keptGroups()->groups, at);
    xdata(o);
  };
  if (auto* nod = objectOf<AcDbDictionary>(nodId)) write(nod, nodId.handle());
  // The others by handle: the same order in every save, whatever order they were made in.
  std::vector<AcDbStub*> stubs;
  m_db->forEachSlot([&](AcDbStub* s) {
    if (!s->object || s->erased || AcDbObjectId(s) == nodId) return;
    if (AcDbEntity::cast(s->object) || AcDbSymbolTable::cast(s->object) || AcDbSymbolTableRecord::cast(s->object))
      return;
    stubs.push_back(s);
  });
  // Sorting by handle makes the order of objects independent of the order in which they were
  // created.
  std::sort(stubs.begin(), stubs.end(), [](const AcDbStub* a, const AcDbStub* b) { return a->handle < b->handle; });
  for (AcDbStub* s : stubs) {
    write(s->object, s->handle);
    m_out.maybeFlush();
  }
  m_out.str(kStart, "ENDSEC");
}
