/*
 * Holds one drawing: a store of stubs, one per handle, with a map from handle to stub; the header
 * variables as resbuf chains keyed by upper-case name; and the undo and change logs.
 * addAcDbObjectWithHandle gives each new object a stub, a handle taken from the seed unless one is
 * given, an undo record and a notice to each reactor. The symbol tables and the named objects
 * dictionary are known by ids held in members. Model space and the group dictionary are found by
 * lookups whose results are kept and checked against their table's state. Copies into and out of
 * other databases go through CadDatabaseCloner, and files are read and written as DXF.
 */
#include "cad/AcDbDatabase.h"
#include "cad/AcDbDatabaseReactor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwchar>
#include <set>

#include "selection/CadHighlights.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbEntities.h"
#include "cad/AcGsManager.h"
#include "cad/CadDatabaseCloner.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include "cad/CadLinetypeFile.h"
#include "cad/AcDbStub.h"
#include "cad/CadChangeLog.h"
#include "cad/CadHandleMap.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadRbChain.h"
#include "cad/CadUndoLog.h"

namespace {
// Takes ownership of rec in every case. rec is deleted when the table cannot be opened, when a
// record of that name already exists (that record's id is then returned), or when adding fails.
// Only a record that is actually added is closed and kept. A null id comes back when the table
// could not be opened.
template <class Rec>
AcDbObjectId addRecord(AcDbDatabase* db, AcDbObjectId table, const ACHAR* name, Rec* rec) {
  AcDbObjectPointer<AcDbSymbolTable> t(table, AcDb::kForWrite);
  AcDbObjectId id;
  if (t.openStatus() != Acad::eOk) {
    delete rec;
    return id;
  }
  rec->setName(name);
  if (t->getAt(name, id) == Acad::eOk) {
    delete rec;
  } else if (t->add(id, rec) == Acad::eOk) {
    rec->close();
  } else {
    delete rec;
  }
  return id;
}

// The new table is closed once it is added. On failure it is deleted and a null id comes back.
template <class Table>
AcDbObjectId addTable(AcDbDatabase* db, AcDbObjectId nod) {
  AcDbObjectId id;
  auto* t = new Table();
  if (db->addAcDbObject(id, t) != Acad::eOk) {
    delete t;
    return AcDbObjectId();
  }
  t->close();
  return id;
}
}  // namespace

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool)
    : m_stubs(std::make_unique<CadStubStore>()),
      m_byHandle(std::make_unique<CadHandleMap>()),
      m_header(std::make_unique<std::map<std::wstring, CadRbChain, std::less<>>>()),
      m_kept(std::make_unique<CadKeptDrawingGroups>()),
      m_undo(std::make_unique<CadUndoLog>()),
      m_changes(std::make_unique<CadChangeLog>()) {
  // One counter is shared by every database in the process: the first database made gets 1, the
  // next gets 2, and so on.
  static std::atomic<uint64_t> made{0};
  m_serial = ++made;
  // The undo log is tied to this database before ensureDefaults runs, because the objects it adds
  // are recorded through that log.
  m_undo->attachDatabase(this);
  if (buildDefaultDrawing) ensureDefaults();
}

AcDbDatabase::~AcDbDatabase() {
  // The reactors still listening are told the drawing goes, and are no longer listed.
  const std::vector<AcDbDatabaseReactor*> reactors = std::move(m_reactors);
  m_reactors.clear();
  for (AcDbDatabaseReactor* r : reactors) r->goodbye(this);
  abandon();
  // The undo log is cleared before any object is deleted. Then each stub's object is deleted and
  // its pointer nulled; the stubs themselves go with the store.
  m_undo->clear();
  m_stubs->forEach([](const AcDbStub* c) {
    AcDbStub* s = const_cast<AcDbStub*>(c);
    delete s->object;
    s->object = nullptr;
  });
}

const std::map<std::wstring, CadRbChain, std::less<>>& AcDbDatabase::headerVars() const { return *m_header; }

// Counts every stub made, including those of erased objects and the empty stubs made for handles
// not yet filled.
size_t AcDbDatabase::numSlots() const { return m_stubs->size(); }

void AcDbDatabase::reserveObjects(size_t n, uint64_t largestHandle) {
  m_byHandle->reserve(n, largestHandle);
  m_stubs->reserve(n);
}

// Tells host services, the graphics system and the highlights that this drawing is ending, without
// deleting anything.
void AcDbDatabase::abandon() {
  acdbHostApplicationServices()->databaseEnding(this);
  AcGsManager::databaseEnding(this);
  cadhighlights::databaseEnding(this);
}

void AcDbDatabase::clearAll() {
  AcGsManager::databaseEnding(this);
  cadhighlights::databaseEnding(this);
  m_undo->clear();
  // Undo entries are dropped first, before the objects they could point at are deleted.
  m_stubs->forEach([](const AcDbStub* s) { delete s->object; });
  m_stubs->clear();
  // The slots noted are gone: nothing from before can be brought up to date.
  m_changes->restart();
  m_byHandle->clear();
  // The handle seed restarts at 1, so the objects added next are numbered from the start.
  m_nextHandle = AcDbHandle(1);
  m_blockTable = m_layerTable = m_ltypeTable = m_styleTable = m_dimstyleTable = m_appidTable = m_viewTable =
      m_vportTable = m_nod = AcDbObjectId();
  m_header->clear();
  // The header is now empty, so these calls set the mirrored color and tile mode back to their
  // defaults: 256, and on.
  headerChanged(L"CECOLOR");
  headerChanged(L"TILEMODE");
  m_modelSpace = m_groupDictionary = FoundRecord();
  *m_kept = CadKeptDrawingGroups();
}

// Only stores the ids, without checking them. The named objects dictionary is not among them.
void AcDbDatabase::setTableIds(AcDbObjectId block, AcDbObjectId layer, AcDbObjectId ltype, AcDbObjectId style,
                               AcDbObjectId dimstyle, AcDbObjectId appid, AcDbObjectId view, AcDbObjectId vport) {
  m_blockTable = block;
  m_layerTable = layer;
  m_ltypeTable = ltype;
  m_styleTable = style;
  m_dimstyleTable = dimstyle;
  m_appidTable = appid;
  m_viewTable = view;
  m_vportTable = vport;
}

// Creates only what is missing: each table and the named objects dictionary only while its id is
// null, each record only when its name is absent, and each header variable only when it is unset.
// After a file read it therefore fills gaps without touching what the file brought. At the end,
// the undo log's enabled state is set back to what it was on entry.
void AcDbDatabase::ensureDefaults() {
  bool undoWas = m_undo->enabled();
  if (m_blockTable.isNull()) m_blockTable = addTable<AcDbBlockTable>(this, m_nod);
  if (m_layerTable.isNull()) m_layerTable = addTable<AcDbLayerTable>(this, m_nod);
  if (m_ltypeTable.isNull()) m_ltypeTable = addTable<AcDbLinetypeTable>(this, m_nod);
  if (m_styleTable.isNull()) m_styleTable = addTable<AcDbTextStyleTable>(this, m_nod);
  if (m_dimstyleTable.isNull()) m_dimstyleTable = addTable<AcDbDimStyleTable>(this, m_nod);
  if (m_appidTable.isNull()) m_appidTable = addTable<AcDbRegAppTable>(this, m_nod);
  if (m_viewTable.isNull()) m_viewTable = addTable<AcDbViewTable>(this, m_nod);
  if (m_vportTable.isNull()) m_vportTable = addTable<AcDbViewportTable>(this, m_nod);
  if (m_nod.isNull()) {
    auto* d = new AcDbDictionary();
    if (addAcDbObject(m_nod, d) == Acad::eOk)
      d->close();
    else
      delete d;
  }
  AcDbObjectPointer<AcDbDictionary> nod(m_nod, AcDb::kForWrite);
  if (nod.openStatus() == Acad::eOk && !nod->has(L"ACAD_GROUP")) {
    auto* g = new AcDbDictionary();
    AcDbObjectId gid;
    if (nod->setAt(L"ACAD_GROUP", g, gid) == Acad::eOk)
      g->close();
    else
      delete g;
  }
  nod.close();
  addRecord(this, m_ltypeTable, L"ByBlock", new AcDbLinetypeTableRecord());
  addRecord(this, m_ltypeTable, L"ByLayer", new AcDbLinetypeTableRecord());
  // A drawing's own Continuous keeps its description, even an empty one.
  auto* cont0 = new AcDbLinetypeTableRecord();
  cont0->setComments(L"Solid line");
  AcDbObjectId cont = addRecord(this, m_ltypeTable, L"Continuous", cont0);
  AcDbObjectId zero = addRecord(this, m_layerTable, L"0", new AcDbLayerTableRecord());
  // Layer 0 gets Continuous only when it has no linetype, so a layer 0 read from a file keeps its
  // own.
  if (auto* l = zero.isValid() ? AcDbLayerTableRecord::cast(zero.stub()->object) : nullptr)
    if (l->linetypeObjectId().isNull()) l->setLinetypeObjectId(cont);
  addRecord(this, m_styleTable, L"Standard", new AcDbTextStyleTableRecord());
  addRecord(this, m_dimstyleTable, L"Standard", new AcDbDimStyleTableRecord());
  addRecord(this, m_appidTable, L"ACAD", new AcDbRegAppTableRecord());
  addRecord(this, m_vportTable, L"*Active", new AcDbViewportTableRecord());
  addRecord(this, m_blockTable, ACDB_MODEL_SPACE, new AcDbBlockTableRecord());
  addRecord(this, m_blockTable, ACDB_PAPER_SPACE, new AcDbBlockTableRecord());

  // Writes the map directly rather than through setHeaderVar, so no undo is recorded. v is
  // released when the name is already set, and otherwise passes to the stored chain.
  auto dflt = [&](const wchar_t* name, resbuf* v) {
    if (m_header->count(name)) {
      acutRelRb(v);
    } else {
      (*m_header)[name] = CadRbChain(v);
      headerChanged(name);
    }
  };
  dflt(L"ACADVER", cadRbText(1, L"AC1015"));
  dflt(L"DWGCODEPAGE", cadRbText(3, L"ANSI_936"));
  dflt(L"INSBASE", cadRbPoint(10, 0, 0, 0));
  // EXTMIN starts above EXTMAX in every coordinate, so the extents hold no point yet.
  dflt(L"EXTMIN", cadRbPoint(10, 1e20, 1e20, 1e20));
  dflt(L"EXTMAX", cadRbPoint(10, -1e20, -1e20, -1e20));
  dflt(L"LIMMIN", cadRbPoint(10, 0, 0, 0));
  dflt(L"LIMMAX", cadRbPoint(10, 420, 297, 0));
  dflt(L"CLAYER", cadRbText(8, L"0"));
  dflt(L"CELTYPE", cadRbText(6, L"ByLayer"));
  dflt(L"CECOLOR", cadRbShort(62, 256));
  dflt(L"TEXTSTYLE", cadRbText(7, L"Standard"));
  dflt(L"DIMSTYLE", cadRbText(2, L"Standard"));
  dflt(L"TEXTSIZE", cadRbReal(40, 2.5));
  dflt(L"ELEVATION", cadRbReal(38, 0));
  dflt(L"THICKNESS", cadRbReal(39, 0));
  dflt(L"ANGBASE", cadRbReal(50, 0));
  dflt(L"ANGDIR", cadRbShort(70, 0));
  dflt(L"FILLETRAD", cadRbReal(40, 0));
  dflt(L"PLINEWID", cadRbReal(40, 0));
  dflt(L"TILEMODE", cadRbShort(70, 1));
  dflt(L"LTSCALE", cadRbReal(40, 1));
  dflt(L"PDMODE", cadRbShort(70, 0));
  dflt(L"INSUNITS", cadRbShort(70, 4));
  dflt(L"MEASUREMENT", cadRbShort(70, 1));
  m_undo->setEnabled(undoWas);
}

Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR* ltName, const ACHAR* fileName) {
  return CadLinetypeFile::load(this, ltName, fileName);
}

AcDbStub* AcDbDatabase::newStub(AcDbHandle h) {
  // The stub's address becomes the object id, so the store must keep each slot at the address
  // where it was made.
  AcDbStub* s = &m_stubs->emplace_back();
  s->db = this;
  s->handle = h;
  m_byHandle->insert(s);
  // Past the largest handle the seed is null, for good: no handle is left above it.
  if (!m_nextHandle.isNull() && !(h < m_nextHandle)) m_nextHandle = AcDbHandle(h.value() + 1);
  return s;
}

// When top is the largest value, no handle is left above it. The seed becomes null, and
// addAcDbObject then refuses any object that comes without a handle.
void AcDbDatabase::setHandseedAbove(AcDbHandle top) {
  if (top.value() == UINT64_MAX)
    m_nextHandle = AcDbHandle();
  else
    setHandseed(AcDbHandle(top.value() + 1));
}

// With create true, an unknown handle gets an empty stub with no object. A later
// addAcDbObjectWithHandle for that handle fills the same stub, so ids handed out earlier stay
// good.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool create, const AcDbHandle& h, Adesk::UInt32) {
  id.setNull();
  if (h.isNull()) return Acad::eNullHandle;
  if (AcDbStub* s = m_byHandle->find(h.value())) {
    id = AcDbObjectId(s);
    return Acad::eOk;
  }
  if (!create) return Acad::eUnknownHandle;
  id = AcDbObjectId(newStub(h));
  return Acad::eOk;
}

// These reactor notices do nothing unless a reactor overrides them.
AcDbDatabaseReactor::~AcDbDatabaseReactor() = default;
void AcDbDatabaseReactor::objectAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectModified(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectErased(const AcDbDatabase*, const AcDbObject*, bool) {}
void AcDbDatabaseReactor::goodbye(const AcDbDatabase*) {}

// A null reactor, or one already listed, is ignored. The database never deletes a reactor.
void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) {
  if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
    m_reactors.push_back(reactor);
}

// Removes every entry equal to reactor; a reactor that is not listed is ignored.
void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) { std::erase(m_reactors, reactor); }

namespace {
// Tells each reactor in turn; one removed while the others are told is not told after.
template <class Tell>
void tellReactors(const std::vector<AcDbDatabaseReactor*>& reactors, Tell tell) {
  if (reactors.empty()) return;
  // The walk goes over a copy, and each reactor is checked against the live list before it is
  // told. A reactor added during the walk is not told this time.
  const std::vector<AcDbDatabaseReactor*> now = reactors;
  for (AcDbDatabaseReactor* r : now)
    if (std::find(reactors.begin(), reactors.end(), r) != reactors.end()) tell(r);
}
}  // namespace

void AcDbDatabase::notifyAppended(const AcDbObject* obj) {
  tellReactors(m_reactors, [&](AcDbDatabaseReactor* r) { r->objectAppended(this, obj); });
}

void AcDbDatabase::notifyModified(const AcDbObject* obj) {
  tellReactors(m_reactors, [&](AcDbDatabaseReactor* r) { r->objectModified(this, obj); });
}

void AcDbDatabase::notifyErased(const AcDbObject* obj, bool erased) {
  tellReactors(m_reactors, [&](AcDbDatabaseReactor* r) { r->objectErased(this, obj, erased); });
}

// The object gets the next handle and stays open for write.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
  return addAcDbObjectWithHandle(id, obj, AcDbHandle(), true);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObjectWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle h,
                                                        bool leaveOpen) {
  id.setNull();
  if (!obj) return Acad::eNullEntityPointer;
  if (!obj->isNewObject()) return Acad::eAlreadyInDb;
  AcDbStub* s = nullptr;
  bool fresh = true;
  // With the seed at 0x2A, the object gets handle 0x2A, and newStub moves the seed to 0x2B.
  if (h.isNull()) {
    // The largest handle is taken: a new object is refused rather than given one in use.
    if (m_nextHandle.isNull()) return Acad::eHandleExists;
    s = newStub(m_nextHandle);
  } else {
    // A stub that getAcDbObjectId made earlier without an object is filled in place. fresh false
    // tells undo that the stub existed before.
    if (AcDbStub* known = m_byHandle->find(h.value())) {
      if (known->object) return Acad::eHandleExists;
      s = known;
      fresh = false;
    } else {
      s = newStub(h);
    }
  }
  s->object = obj;
  // added numbers the objects in the order they joined, whatever their handles.
  s->added = ++m_lastAdded;
  obj->attachStub(s);
  s->touch();
  s->writer = leaveOpen;
  m_undo->recordCreated(s, fresh);
  id = AcDbObjectId(s);
  // Reactors hear of the object only after it is fully attached and recorded with undo.
  notifyAppended(obj);
  return Acad::eOk;
}

AcDbObjectId AcDbDatabase::groupDictionaryId() const {
  // Asked for with every group made. The entry found last stands while the named objects
  // dictionary is the same one in the same state: its version is renewed whenever it is opened
  // for change or given back by undo, and what is read in without opening it adds entries.
  AcDbStub* s = m_nod.stub();
  auto* d = s ? AcDbDictionary::cast(s->object) : nullptr;
  if (!d) return AcDbObjectId();
  const FoundRecord& found = m_groupDictionary;
  // The cached entry is used only when the dictionary has a nonzero version, is not open for write
  // and still has the same number of entries. A cached record that is gone or erased forces a new
  // lookup.
  if (found.table == m_nod && s->version != 0 && found.tableVersion == s->version && !s->writer &&
      found.records == d->numEntries()) {
    const AcDbStub* r = found.record.stub();
    if (r->object && !r->erased) return found.record;
  }
  AcDbObjectId id;
  d->getAt(L"ACAD_GROUP", id);
  m_groupDictionary = FoundRecord();
  // Nothing is cached while the dictionary is open for write or has version 0, so the next call
  // looks again.
  if (const AcDbStub* r = id.stub(); r && r->object && !r->erased && s->version != 0 && !s->writer)
    m_groupDictionary = FoundRecord{m_nod, id, d->numEntries(), s->version};
  return id;
}

// Each getter opens the id held in its member through acdbOpenObject; what a null id gives is up
// to that call.
#define GET_TABLE(Fn, Type, member) \
  Acad::ErrorStatus AcDbDatabase::Fn(Type*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, member, mode); }
GET_TABLE(getBlockTable, AcDbBlockTable, m_blockTable)
GET_TABLE(getLayerTable, AcDbLayerTable, m_layerTable)
GET_TABLE(getLinetypeTable, AcDbLinetypeTable, m_ltypeTable)
GET_TABLE(getTextStyleTable, AcDbTextStyleTable, m_styleTable)
GET_TABLE(getDimStyleTable, AcDbDimStyleTable, m_dimstyleTable)
GET_TABLE(getRegAppTable, AcDbRegAppTable, m_appidTable)
GET_TABLE(getViewTable, AcDbViewTable, m_viewTable)
GET_TABLE(getViewportTable, AcDbViewportTable, m_vportTable)
GET_TABLE(getNamedObjectsDictionary, AcDbDictionary, m_nod)

Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& d, AcDb::OpenMode mode) {
  return acdbOpenObject(d, groupDictionaryId(), mode);
}

// Gives a null id when the table id is not a symbol table or the table has no record of that name.
AcDbObjectId AcDbDatabase::lookup(AcDbObjectId table, const ACHAR* name) const {
  AcDbStub* s = table.stub();
  auto* t = s ? AcDbSymbolTable::cast(s->object) : nullptr;
  AcDbObjectId id;
  if (t) t->getAt(name, id);
  return id;
}

AcDbObjectId AcDbDatabase::modelSpaceId() const {
  // Asked for with every entity a program adds. The record found last stands while the table
  // has the same records (one added opens the table for change or adds to its list) and the
  // record is there under that name still: live names are one to a record, so no other record
  // can come before it. (Its version is no guide: each entity added changes the record.)
  static const std::wstring kName = ACDB_MODEL_SPACE;
  const AcDbStub* table = m_blockTable.stub();
  const auto* blocks = table ? AcDbSymbolTable::cast(table->object) : nullptr;
  if (!blocks) return AcDbObjectId();
  const FoundRecord& found = m_modelSpace;
  // The record's name is checked again, so a record no longer named model space is not answered
  // from the cache.
  if (found.table == m_blockTable && found.tableVersion == table->version &&
      found.records == blocks->recordIds().size()) {
    const AcDbStub* r = found.record.stub();
    if (r->object && !r->erased && cadNameEqual(static_cast<const AcDbSymbolTableRecord*>(r->object)->name(), kName))
      return found.record;
  }
  const AcDbObjectId id = lookup(m_blockTable, ACDB_MODEL_SPACE);
  m_modelSpace = FoundRecord();
  if (const AcDbStub* r = id.stub(); r && r->object && !r->erased)
    m_modelSpace = FoundRecord{m_blockTable, id, blocks->recordIds().size(), table->version};
  return id;
}
// Looked up on every call, with no cache.
AcDbObjectId AcDbDatabase::paperSpaceId() const { return lookup(m_blockTable, ACDB_PAPER_SPACE); }
bool AcDbDatabase::tileMode() const { return m_tileMode; }
// Follows the TILEMODE mirror: nonzero gives model space, zero gives paper space.
AcDbObjectId AcDbDatabase::currentSpaceId() const { return tileMode() ? modelSpaceId() : paperSpaceId(); }

// A CLAYER that names no layer falls back to layer 0.
AcDbObjectId AcDbDatabase::clayer() const {
  AcDbObjectId id = lookup(m_layerTable, headerText(L"CLAYER", L"0").c_str());
  return id.isNull() ? layerZero() : id;
}
AcDbObjectId AcDbDatabase::layerZero() const { return lookup(m_layerTable, L"0"); }

static std::wstring recordName(AcDbObjectId id) {
  auto* r = id.isValid() ? AcDbSymbolTableRecord::cast(id.stub()->object) : nullptr;
  return r ? r->name() : L"";
}

// Refuses a layer that is erased, missing, from another database or frozen. The layer is stored by
// name, and clayer finds it again through the layer table.
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
  auto* l = id.isValid() && !id.isErased() ? AcDbLayerTableRecord::cast(id.stub()->object) : nullptr;
  if (!l || id.database() != this) return Acad::eInvalidLayer;
  if (l->isFrozen()) return Acad::eInvalidLayer;
  setHeaderVar(L"CLAYER", cadRbText(8, l->name().c_str()));
  return Acad::eOk;
}
AcDbObjectId AcDbDatabase::celtype() const {
  // A CELTYPE that names no linetype falls back to ByLayer.
  AcDbObjectId id = lookup(m_ltypeTable, headerText(L"CELTYPE", L"ByLayer").c_str());
  return id.isNull() ? byLayerLinetype() : id;
}
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId id) {
  if (!id.isValid() || !AcDbLinetypeTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  setHeaderVar(L"CELTYPE", cadRbText(6, recordName(id).c_str()));
  return Acad::eOk;
}
AcDbObjectId AcDbDatabase::textstyle() const {
  AcDbObjectId id = lookup(m_styleTable, headerText(L"TEXTSTYLE", L"Standard").c_str());
  // A TEXTSTYLE that names no style falls back to Standard.
  return id.isNull() ? lookup(m_styleTable, L"Standard") : id;
}
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
  if (!id.isValid() || !AcDbTextStyleTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  setHeaderVar(L"TEXTSTYLE", cadRbText(7, recordName(id).c_str()));
  return Acad::eOk;
}
AcDbObjectId AcDbDatabase::dimstyle() const {
  // There is no fallback here: a DIMSTYLE that names no style gives a null id.
  return lookup(m_dimstyleTable, headerText(L"DIMSTYLE", L"Standard").c_str());
}
AcCmColor AcDbDatabase::cecolor() const {
  AcCmColor c;
  // Read from m_cecolor, which headerChanged keeps in step with CECOLOR.
  c.setColorIndex(m_cecolor);
  return c;
}
Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& c) {
  // Only the color index is stored, so a color set by RGB comes back as the nearest index that
  // setRGB chose.
  setHeaderVar(L"CECOLOR", cadRbShort(62, c.colorIndex()));
  return Acad::eOk;
}
AcDbObjectId AcDbDatabase::byLayerLinetype() const { return lookup(m_ltypeTable, L"ByLayer"); }
AcDbObjectId AcDbDatabase::byBlockLinetype() const { return lookup(m_ltypeTable, L"ByBlock"); }
AcDbObjectId AcDbDatabase::continuousLinetype() const { return lookup(m_ltypeTable, L"Continuous"); }

const resbuf* AcDbDatabase::headerVar(std::wstring_view name) const {
  // The names asked for are mostly in capitals already: found as given, without a string made.
  const bool capitals = std::none_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; });
  auto it = capitals ? m_header->find(name) : m_header->find(cadUpper(std::wstring(name)));
  return it == m_header->end() ? nullptr : it->second.head();
}
void AcDbDatabase::setHeaderVar(const std::wstring& name, resbuf* v) {
  std::wstring key = cadUpper(name);
  auto it = m_header->find(key);
  // The old value goes to undo before it is replaced, null for a variable that is new. v passes to
  // the stored chain.
  m_undo->recordHeader(key, it == m_header->end() ? nullptr : it->second.head());
  (*m_header)[key] = CadRbChain(v);
  headerChanged(key);
}
// Only these two variables are mirrored in members; every other one is read from the map when
// asked for.
void AcDbDatabase::headerChanged(const std::wstring& name) {
  if (name == L"CECOLOR") m_cecolor = (Adesk::UInt16)headerInt(L"CECOLOR", 256);
  if (name == L"TILEMODE") m_tileMode = headerInt(L"TILEMODE", 1) != 0;
}
double AcDbDatabase::headerReal(std::wstring_view name, double dflt) const {
  const resbuf* r = headerVar(name);
  if (!r) return dflt;
  // A short is widened to a real; a long, a text or any other kind gives dflt.
  CadValueKind k = cadValueKind(r->restype);
  if (k == CadValueKind::Real) return r->resval.rreal;
  if (k == CadValueKind::Short) return r->resval.rint;
  return dflt;
}
int AcDbDatabase::headerInt(std::wstring_view name, int dflt) const {
  const resbuf* r = headerVar(name);
  if (!r) return dflt;
  // A real is not rounded: like any kind other than short or long, it gives dflt.
  CadValueKind k = cadValueKind(r->restype);
  if (k == CadValueKind::Short) return r->resval.rint;
  if (k == CadValueKind::Long) return r->resval.rlong;
  return dflt;
}
std::wstring AcDbDatabase::headerText(std::wstring_view name, const std::wstring& dflt) const {
  const resbuf* r = headerVar(name);
  // dflt is also returned when the string pointer is null.
  if (!r || cadValueKind(r->restype) != CadValueKind::String || !r->resval.rstring) return dflt;
  return r->resval.rstring;
}
AcGePoint3d AcDbDatabase::ucsorg() const { return headerPoint(L"UCSORG"); }
AcGeVector3d AcDbDatabase::ucsxdir() const {
  // For a missing variable, headerPoint gives the origin, which is a zero vector here, so the
  // world axis stands in.
  AcGeVector3d x = headerPoint(L"UCSXDIR").asVector();
  return x.isZeroLength() ? AcGeVector3d::kXAxis : x;
}
AcGeVector3d AcDbDatabase::ucsydir() const {
  AcGeVector3d y = headerPoint(L"UCSYDIR").asVector();
  return y.isZeroLength() ? AcGeVector3d::kYAxis : y;
}
Acad::ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& o, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  // Both axes are normalized and must be perpendicular: x (1,0,0) with y (1,1,0) gives a dot of
  // about 0.707 and is refused. Each of the three variables is set on its own, so undo holds three
  // records.
  if (xAxis.isZeroLength() || yAxis.isZeroLength()) return Acad::eInvalidInput;
  AcGeVector3d x = xAxis.normal(), y = yAxis.normal();
  if (std::fabs(x.dotProduct(y)) > 1e-9) return Acad::eInvalidInput;
  setHeaderVar(L"UCSORG", cadRbPoint(10, o.x, o.y, o.z));
  setHeaderVar(L"UCSXDIR", cadRbPoint(10, x.x, x.y, x.z));
  setHeaderVar(L"UCSYDIR", cadRbPoint(10, y.x, y.y, y.z));
  return Acad::eOk;
}

AcGePoint3d AcDbDatabase::headerPoint(std::wstring_view name) const {
  const resbuf* r = headerVar(name);
  // A missing variable, or one of another kind, gives the point (0,0,0).
  if (!r || cadValueKind(r->restype) != CadValueKind::Point) return AcGePoint3d();
  return AcGePoint3d(r->resval.rpoint[0], r->resval.rpoint[1], r->resval.rpoint[2]);
}

// Reads the file as DXF.
Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName) { return dxfIn(fileName); }

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const wchar_t*) {
  return dxfIn(fileName);
}

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source, bool) {
  blockId.setNull();
  if (!source || source == this || !blockName) return Acad::eInvalidInput;
  // The name is checked on a record of our own before anything is added; "*U" asks for a new
  // anonymous block, any other name beginning with "*" is the host's own.
  AcDbBlockTableRecord probe;
  // setName on the probe does the check a record would make; the probe itself is never added.
  if (probe.setName(blockName) != Acad::eOk || (blockName[0] == L'*' && !cadNameEqual(blockName, L"*U")))
    return Acad::eInvalidInput;
  AcDbObjectId existing;
  {
    AcDbBlockTablePointer t(this, AcDb::kForRead);
    if (t.openStatus() != Acad::eOk) return t.openStatus();
    // A name beginning with '*' is never matched to an existing block, so "*U" always makes a new
    // one.
    if (blockName[0] != L'*') t->getAt(blockName, existing);
  }
  if (!existing.isNull()) {
    // A block of that name is redefined in place: its references keep their ids. A layout or an
    // external reference is not a definition a drawing can replace; a source holding a block of
    // that name would make the new definition refer to itself.
    auto* old = AcDbBlockTableRecord::cast(existing.stub()->object);
    if (!old || old->isLayout() || old->isFromExternalReference()) return Acad::eDuplicateRecordName;
    AcDbBlockTablePointer theirs(source, AcDb::kForRead);
    if (theirs.openStatus() == Acad::eOk && theirs->has(blockName)) return Acad::eIllegalReplacement;
  }
  // Whatever was added or erased before a failure part-way (records, blocks, entities) is put back.
  m_undo->beginRollback();
  CadDatabaseCloner cloner(source, this);
  AcDbObjectId id;
  // The steps run in order, each only while the one before succeeded: registered applications
  // first, then a new block or the old one emptied, then every entity of the source's model space.
  Acad::ErrorStatus es = cloner.copyRegApps();
  if (es == Acad::eOk && existing.isNull()) es = cloner.newBlock(id, blockName, source->headerPoint(L"INSBASE"));
  if (es == Acad::eOk && !existing.isNull()) {
    id = existing;
    es = clearBlock(existing, source->headerPoint(L"INSBASE"));
  }
  // A source without a model space leaves the block empty, and the call still succeeds.
  auto* ms =
      AcDbBlockTableRecord::cast(source->modelSpaceId().isValid() ? source->modelSpaceId().stub()->object : nullptr);
  if (es == Acad::eOk && ms) es = cloner.copyEntities(ms->entityIds(), id);
  // Passing true undoes everything done since beginRollback. blockId is set only on success.
  m_undo->endRollback(es != Acad::eOk);
  if (es != Acad::eOk) return es;
  blockId = id;
  return Acad::eOk;
}

// Erases every entity of the block and moves its origin, for a new definition of it.
Acad::ErrorStatus AcDbDatabase::clearBlock(AcDbObjectId blockId, const AcGePoint3d& origin) {
  AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
  if (block.openStatus() != Acad::eOk) return block.openStatus();
  // The loop walks a copy of the ids, so the block's own list is free to change during it.
  const std::vector<AcDbObjectId> ids = block->entityIds();
  for (const AcDbObjectId& id : ids) {
    if (id.isErased()) continue;
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    // The first failure stops the loop, with the earlier entities already erased; insert's
    // rollback puts them back.
    if (e.openStatus() != Acad::eOk) return e.openStatus();
    Acad::ErrorStatus es = e->erase();
    if (es != Acad::eOk) return es;
  }
  return block->setOrigin(origin);
}

namespace {
// The new database is made with default records and header, and the caller owns it.
AcDbDatabase* newOutput(const AcGePoint3d& base) {
  auto* out = new AcDbDatabase(true, true);
  out->setHeaderVar(L"INSBASE", cadRbPoint(10, base.x, base.y, base.z));
  return out;
}
}  // namespace

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, const AcDbObjectIdArray& ids, const AcGePoint3d& base) {
  output = nullptr;
  std::vector<AcDbObjectId> list;
  // Every id must be a live entity of this database whose owner is model space or a paper space.
  // One that is not fails the whole call before the output is made.
  for (const AcDbObjectId& id : ids) {
    auto* e = id.database() == this && !id.isErased() ? AcDbEntity::cast(id.stub()->object) : nullptr;
    auto* owner =
        e ? AcDbBlockTableRecord::cast(e->ownerId().isValid() ? e->ownerId().stub()->object : nullptr) : nullptr;
    if (!owner || !owner->isLayout()) return Acad::eInvalidInput;
    list.push_back(id);
  }
  // The unique_ptr deletes the output on any failure. On success output takes it, and the caller
  // owns it.
  std::unique_ptr<AcDbDatabase> out(newOutput(base));
  CadDatabaseCloner cloner(this, out.get());
  Acad::ErrorStatus es = cloner.copyRegApps();
  if (es == Acad::eOk) es = cloner.copyEntities(list, out->modelSpaceId());
  if (es != Acad::eOk) return es;
  output = out.release();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                   AcDb::DuplicateRecordCloning drc) {
  // Only kDrcIgnore is accepted. The target database is the owner's database.
  if (drc != AcDb::kDrcIgnore) return Acad::eInvalidInput;
  if (!owner.database()) return Acad::eNullObjectId;
  return CadDatabaseCloner(this, owner.database())
      .copyEntities(std::vector<AcDbObjectId>(ids.begin(), ids.end()), owner);
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, AcDbObjectId blockId) {
  output = nullptr;
  auto* block =
      blockId.database() == this && !blockId.isErased() ? AcDbBlockTableRecord::cast(blockId.stub()->object) : nullptr;
  if (!block || block->isLayout()) return Acad::eInvalidInput;
  // The block's origin becomes the new drawing's INSBASE, and the block's entities go to that
  // drawing's model space.
  std::unique_ptr<AcDbDatabase> out(newOutput(block->origin()));
  CadDatabaseCloner cloner(this, out.get());
  Acad::ErrorStatus es = cloner.copyRegApps();
  if (es == Acad::eOk) es = cloner.copyEntities(block->entityIds(), out->modelSpaceId());
  if (es != Acad::eOk) return es;
  output = out.release();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::purge(AcDbObjectIdArray& ids) const {
  // Everything some live object refers to. An object inside a block counts only when that
  // block is itself a live one (not erased).
  std::set<AcDbObjectId> used;
  used.insert(layerZero());
  used.insert(clayer());
  used.insert(celtype());
  used.insert(textstyle());
  used.insert(byLayerLinetype());
  used.insert(byBlockLinetype());
  used.insert(continuousLinetype());
  // Only live objects count as users, so a layer used only by an erased line is still returned.
  forEachSlot([&](AcDbStub* s) {
    if (s->erased || !s->object) return;
    // A linetype counts as used through a layer only while that layer is live.
    if (auto* layer = AcDbLayerTableRecord::cast(s->object)) used.insert(layer->linetypeObjectId());
    auto* e = AcDbEntity::cast(s->object);
    if (!e) return;
    used.insert(e->layerId());
    used.insert(e->linetypeId());
    if (auto* ref = AcDbBlockReference::cast(e)) used.insert(ref->blockTableRecord());
    if (auto* dim = AcDbDimension::cast(e)) used.insert(dim->dimBlockId());
    if (auto* text = AcDbText::cast(e)) used.insert(text->textStyle());
    if (auto* mtext = AcDbMText::cast(e)) used.insert(mtext->textStyle());
  });
  AcDbObjectIdArray left;
  // ids is filtered in place down to what can go. Ids from other databases, erased ones and used
  // ones are dropped. Of the rest, only blocks other than layouts, layers, linetypes and text
  // styles are kept.
  for (const AcDbObjectId& id : ids) {
    if (id.database() != this || id.isErased() || !id.isValid() || used.count(id)) continue;
    AcDbObject* o = id.stub()->object;
    if (auto* block = AcDbBlockTableRecord::cast(o)) {
      if (block->isLayout()) continue;
    } else if (!AcDbLayerTableRecord::cast(o) && !AcDbLinetypeTableRecord::cast(o) &&
               !AcDbTextStyleTableRecord::cast(o)) {
      continue;
    }
    left.append(id);
  }
  ids = left;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
  CadDxfReader reader(this);
  Acad::ErrorStatus es = reader.readFile(fileName);
  // The error and the notes are taken even when reading fails; the file name is kept only on
  // success.
  m_error = reader.error();
  m_readNotes = reader.notes();
  if (es == Acad::eOk) m_file = fileName;
  return es;
}

Acad::ErrorStatus AcDbDatabase::recoverDxfIn(const ACHAR* fileName) {
  CadDxfReader reader(this);
  // Works like dxfIn, with the reader set to recover.
  reader.setRecover(true);
  Acad::ErrorStatus es = reader.readFile(fileName);
  m_error = reader.error();
  m_readNotes = reader.notes();
  if (es == Acad::eOk) m_file = fileName;
  return es;
}

// Writes the file without changing the file name that save uses.
Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int precision) {
  CadDxfWriter writer(this);
  Acad::ErrorStatus es = writer.writeFile(fileName, precision);
  m_error = writer.error();
  return es;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName) {
  Acad::ErrorStatus es = dxfOut(fileName);
  if (es == Acad::eOk) m_file = fileName;
  return es;
}

Acad::ErrorStatus AcDbDatabase::save() {
  // Needs a file name from a read or from saveAs.
  if (m_file.empty()) return Acad::eNoInputFiles;
  return dxfOut(m_file.c_str());
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
  name[0] = name[1] = 0;
  if (id.isNull()) return Acad::eNullObjectId;
  // The id's old form fills the first word, and the second word stays 0.
  name[0] = id.asOldId();
  return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  id.setNull();
  // A null name, or one whose first word is zero, gives a null id.
  if (!name || name[0] == 0) return Acad::eNullObjectId;
  id.setFromOldId(name[0]);
  return Acad::eOk;
}

// A null db means the working database. The result is true only when a record was added by this
// call; an existing name, an empty name or any failure gives false.
bool acdbRegApp(const ACHAR* app, AcDbDatabase* db) {
  if (!db) db = acdbHostApplicationServices()->workingDatabase();
  if (!db || !app || !*app) return false;
  AcDbRegAppTablePointer t(db, AcDb::kForWrite);
  if (t.openStatus() != Acad::eOk) return false;
  bool added = false;
  if (!t->has(app)) {
    auto* r = new AcDbRegAppTableRecord();
    r->setName(app);
    if (t->add(r) == Acad::eOk) {
      r->close();
      added = true;
    } else {
      delete r;
    }
  }
  return added;
}
