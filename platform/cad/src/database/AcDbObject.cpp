#include "cad/AcDbObject.h"

#include "database/CadStubVersions.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>
#include <win/CodePage.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadRbChain.h"
#include "cad/CadUndoLog.h"
#include "cad/CadChangeLog.h"

ACRX_DEFINE_MEMBERS(AcDbObject, AcRxObject)

// The extended data and the kept groups live in place in every object, in room the class
// declares for them without their types.
static_assert(sizeof(CadRbChain) <= 2 * sizeof(void*) && alignof(CadRbChain) <= alignof(void*));
static_assert(sizeof(CadKeptGroupsPtr) <= sizeof(void*) && alignof(CadKeptGroupsPtr) <= alignof(void*));

AcDbObject::AcDbObject() {
  new (m_xdata) CadRbChain();
  new (m_kept) CadKeptGroupsPtr();
}

AcDbObject::AcDbObject(const AcDbObject& o)
    : AcRxObject(o), m_stub(o.m_stub), m_owner(o.m_owner), m_xdict(o.m_xdict) {
  new (m_xdata) CadRbChain(o.xDataChain());
  new (m_kept) CadKeptGroupsPtr(o.kept());
}

AcDbObject& AcDbObject::operator=(const AcDbObject& o) {
  if (this == &o) return *this;
  AcRxObject::operator=(o);
  m_stub = o.m_stub;
  m_owner = o.m_owner;
  m_xdict = o.m_xdict;
  ownXData() = o.xDataChain();
  kept() = o.kept();
  return *this;
}

AcDbObject::~AcDbObject() {
  kept().~CadKeptGroupsPtr();
  ownXData().~CadRbChain();
}

AcDbDatabase* AcDbObject::database() const { return m_stub ? m_stub->db : nullptr; }

AcDbHandle AcDbObject::getDbHandle() const { return m_stub ? m_stub->handle : AcDbHandle(); }

bool AcDbObject::isReadEnabled() const { return !m_stub || m_stub->readers > 0 || m_stub->writer; }

bool AcDbObject::isWriteEnabled() const { return !m_stub || m_stub->writer; }

bool AcDbObject::isErased() const { return m_stub && m_stub->erased; }

void AcDbObject::setXDataChain(const CadRbChain& c) { ownXData() = c; }

void AcDbObject::setXDataChain(CadRbChain&& c) { ownXData() = std::move(c); }

Acad::ErrorStatus AcDbObject::setXDataAsIn(const AcDbXDataView& data) {
  const AcDbObject* from = data.object();
  AcDbDatabase* db = database();
  if (!from || !db || from->database() != db) return Acad::eWrongDatabase;
  if (from != this) ownXData() = from->xDataChain();
  return Acad::eOk;
}

const CadKeptGroups* AcDbObject::keptGroups() const { return kept().get(); }

void AcDbObject::setKeptGroups(CadKeptGroupsPtr k) { kept() = std::move(k); }

void AcDbStub::touch() {
  version = CadStubVersions::give(this);
  if (db) db->changeLog().note(this);
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  AcDbStub* s = id.stub();
  if (!s) return Acad::eNullObjectId;
  if (!s->object) return Acad::eUnknownHandle;
  if (s->erased && !openErased) return Acad::eWasErased;
  if (mode == AcDb::kForWrite) {
    if (s->writer) return Acad::eWasOpenedForWrite;
    if (s->readers > 0) return Acad::eWasOpenedForRead;
    if (auto* ent = AcDbEntity::cast(s->object)) {
      AcDbStub* ls = ent->layerId().stub();
      if (ls && ls->object) {
        auto* layer = AcDbLayerTableRecord::cast(ls->object);
        if (layer && layer->isLocked()) return Acad::eOnLockedLayer;
      }
    }
    if (s->db) s->db->undoLog().recordChange(s);
    s->writer = true;
    s->touch();
  } else {
    if (s->writer) return Acad::eWasOpenedForWrite;
    if (s->readers >= 256) return Acad::eAtMaxReaders;
    ++s->readers;
  }
  obj = s->object;
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenAcDbObject(obj, id, mode, openErased);
}

Acad::ErrorStatus AcDbObject::close() {
  if (!m_stub) return Acad::eNotInDatabase;
  if (m_stub->writer) {
    m_stub->writer = false;
    // What was changed while it was open is noted as done now.
    if (m_stub->db) {
      m_stub->db->changeLog().note(m_stub);
      m_stub->db->notifyModified(this);
    }
    return Acad::eOk;
  }
  if (m_stub->readers > 0) {
    --m_stub->readers;
    return Acad::eOk;
  }
  return Acad::eNotOpenForRead;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!m_stub) return Acad::eOk;
  if (m_stub->writer) return Acad::eWasOpenedForWrite;
  if (m_stub->readers != 1) return m_stub->readers > 1 ? Acad::eWasOpenedForRead : Acad::eNotOpenForRead;
  if (auto* ent = AcDbEntity::cast(this)) {
    AcDbStub* ls = ent->layerId().stub();
    auto* layer = ls ? AcDbLayerTableRecord::cast(ls->object) : nullptr;
    if (layer && layer->isLocked()) return Acad::eOnLockedLayer;
  }
  if (m_stub->db) m_stub->db->undoLog().recordChange(m_stub);
  m_stub->readers = 0;
  m_stub->writer = true;
  m_stub->touch();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!m_stub) return Acad::eOk;
  if (!m_stub->writer) return Acad::eNotOpenForWrite;
  m_stub->writer = false;
  if (m_stub->db) {
    m_stub->db->changeLog().note(m_stub);
    m_stub->db->notifyModified(this);
  }
  m_stub->readers = 1;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (!m_stub) return Acad::eNotInDatabase;
  if (!m_stub->writer) return Acad::eNotOpenForWrite;
  if (m_stub->erased == erasing) return erasing ? Acad::eWasErased : Acad::eOk;
  if (Acad::ErrorStatus refused = subErase(erasing); refused != Acad::eOk) return refused;
  m_stub->erased = erasing;
  // Owned children (attributes, table records) go with their owner.
  AcDbObjectIdArray kids;
  ownedIds(kids);
  for (const AcDbObjectId& k : kids) {
    AcDbStub* ks = k.stub();
    if (!ks || !ks->object || ks->erased == erasing) continue;
    if (m_stub->db) m_stub->db->undoLog().recordChange(ks);
    ks->erased = erasing;
    ks->touch();
  }
  if (m_stub->db) m_stub->db->notifyErased(this, erasing);
  return Acad::eOk;
}

namespace {
// Application names compare as symbol names do (cadNameEqual), without making strings of them.
bool sameAppName(const ACHAR* a, const ACHAR* b) {
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    if (x == y) {  // the usual case: the name spelled as registered
      if (!x) return true;
      continue;
    }
    if (x >= L'a' && x <= L'z') x = x - L'a' + L'A';
    if (y >= L'a' && y <= L'z') y = y - L'a' + L'A';
    if (x != y) return false;
    if (!x) return true;
  }
}
}  // namespace

resbuf* AcDbObject::xData(const ACHAR* app) const {
  if (!app || !*app) return xDataChain().copy();
  if (xDataChain().empty()) return nullptr;  // most objects hold none
  // The run read straight out of the kept data: a look-up (a selection filter on extended data,
  // say) must not leave the chain laid out as buffers on every object it asks, and the items of
  // other applications are passed over unread.
  return xDataChain().copyRun(
      1001, [](const ACHAR* name, const void* wanted) { return sameAppName(name, static_cast<const ACHAR*>(wanted)); },
      app);
}

namespace {
// The bytes a text takes in the drawing's multi-byte code page: one for ASCII, two for a
// character GBK holds, and the seven of its "\U+XXXX" escape for any other.
// A character's count is worked out once and remembered (0: not yet).
long multiByteLength(ACHAR c) {
  static std::atomic<unsigned char> known[0x10000];
  if (c > 0xFFFF) return 7;
  std::atomic<unsigned char>& k = known[c];
  unsigned char n = k.load(std::memory_order_relaxed);
  if (n == 0) {
    std::string enc;
    const bool held = CodePage::Encode(CP_GBK, std::wstring_view(&c, 1), enc) && enc != "?";
    n = held ? (unsigned char)enc.size() : 7;
    k.store(n, std::memory_order_relaxed);
  }
  return n;
}

long multiByteLength(const ACHAR* text) {
  long n = 0;
  for (const ACHAR* p = text; *p; ++p) n += *p < 0x80 ? 1 : multiByteLength(*p);
  return n;
}

// The bytes one item takes against the limit, its text taking textBytes.
long itemSize(const resbuf* r, long textBytes) {
  switch (cadValueKind(r->restype)) {
    case CadValueKind::String:
      return 2 + 2 + textBytes;
    case CadValueKind::Binary:
      return 2 + 1 + (r->resval.rbinary.clen > 0 ? r->resval.rbinary.clen : 0);
    case CadValueKind::Point:
      return 2 + 24;
    case CadValueKind::Real:
      return 2 + 8;
    case CadValueKind::Short:
      return 2 + 2;
    default:
      return 2 + 4;
  }
}

// What a value of an extended-data item must look like for its group code; eOk when it does,
// with the bytes the item takes against the limit in `size`.
Acad::ErrorStatus checkXDataItem(const resbuf* r, long& size) {
  switch (r->restype) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1005: {
      if (!r->resval.rstring) return Acad::eInvalidInput;
      if (r->restype == 1001 && !*r->resval.rstring) return Acad::eInvalidInput;
      const long bytes = multiByteLength(r->resval.rstring);
      if (bytes > AcDbObject::kMaxXDataString) return Acad::eStringTooLong;
      size = itemSize(r, bytes);
      return Acad::eOk;
    }
    case 1004:
      if (r->resval.rbinary.clen < 0 || r->resval.rbinary.clen > 127) return Acad::eInvalidInput;
      if (r->resval.rbinary.clen > 0 && !r->resval.rbinary.buf) return Acad::eInvalidInput;
      size = itemSize(r, 0);
      return Acad::eOk;
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1040:
    case 1041:
    case 1042:
    case 1070:
    case 1071:
      size = itemSize(r, 0);
      return Acad::eOk;
    default:
      return Acad::eInvalidInput;  // no extended-data value has this code
  }
}
// The application name found registered last, with the table and the record it was found in as
// they were: the versions of both (renewed whenever either is opened for change or given back
// by undo, never the same for two states) unchanged, the record is still in the table, alive and
// under that name. Written records name one application over and over.
struct RegisteredApp {
  const AcDbStub* table = nullptr;
  unsigned long long tableVersion = 0;
  const AcDbStub* record = nullptr;
  unsigned long long recordVersion = 0;
  std::wstring name;
};
thread_local RegisteredApp t_registered;

bool isRegisteredApp(AcDbDatabase* db, const ACHAR* name) {
  AcDbStub* ts = db->regAppTableId().stub();
  auto* table = ts ? AcDbRegAppTable::cast(ts->object) : nullptr;
  if (!table || !name) return false;
  RegisteredApp& last = t_registered;
  if (last.table == ts && ts->version != 0 && last.tableVersion == ts->version && !ts->writer &&
      last.record->version == last.recordVersion && !last.record->erased && !last.record->writer &&
      last.name == name)
    return true;
  AcDbObjectId id;
  if (table->getAt(name, id) != Acad::eOk) return false;
  const AcDbStub* rs = id.stub();
  if (ts->version != 0 && !ts->writer && rs->version != 0 && !rs->writer)
    last = RegisteredApp{ts, ts->version, rs, rs->version, name};
  else
    last = RegisteredApp();
  return true;
}
// The chain of one application's data this thread checked and kept last, with the bytes it takes
// against the limit: the same record written on object after object (the take-off's on every
// counted block) is not checked again, only its application's registration, and shares that
// chain's block.
struct CheckedChain {
  CadRbChain chain;
  long size = 0;
};
thread_local CheckedChain t_checked;
}  // namespace

long AcDbObject::xDataSize(const resbuf* xdata) {
  long size = 0;
  for (const resbuf* r = xdata; r; r = r->rbnext) {
    const bool text = cadValueKind(r->restype) == CadValueKind::String && r->resval.rstring;
    size += itemSize(r, text ? multiByteLength(r->resval.rstring) : 0);
  }
  return size;
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!xdata) return Acad::eOk;
  if (xdata->restype != 1001) return Acad::eBadDxfSequence;
  // Every item must be of the extended-data codes with a value of its code's form, and every
  // application registered. A refused chain changes nothing.
  AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
  long size = 0;  // of the chain given
  // The chain checked last holds one application's items only (its first item the name).
  CheckedChain& checked = t_checked;
  const bool known = checked.chain.holdsItemsOf(xdata);
  if (known) {
    if (db && !isRegisteredApp(db, xdata->resval.rstring)) return Acad::eRegappIdNotFound;
    size = checked.size;
  } else {
    for (const resbuf* r = xdata; r; r = r->rbnext) {
      long itemBytes = 0;
      if (Acad::ErrorStatus es = checkXDataItem(r, itemBytes); es != Acad::eOk) return es;
      size += itemBytes;
      if (r->restype == 1001 && db && !isRegisteredApp(db, r->resval.rstring)) return Acad::eRegappIdNotFound;
    }
  }
  // The usual write, one application's data onto an object holding none or one run of that
  // application's: the chain given is the whole of the result (without items, none).
  bool oneApp = true;
  if (!known)
    for (const resbuf* r = xdata->rbnext; r && oneApp; r = r->rbnext) oneApp = r->restype != 1001;
  int runs = 0;
  if (oneApp && ownXData().forEachWhile([&](const resbuf* r) {
        return r->restype != 1001 ||
               (++runs == 1 && sameAppName(r->resval.rstring ? r->resval.rstring : L"", xdata->resval.rstring));
      })) {
    const resbuf* result = xdata->rbnext ? xdata : nullptr;
    if (result && size > kMaxXDataSize) return Acad::eXdataSizeExceeded;
    if (known) {
      ownXData() = checked.chain;
      return Acad::eOk;
    }
    ownXData() = CadRbChain::packedShared(result);
    if (result) checked = CheckedChain{ownXData(), size};
    return Acad::eOk;
  }
  // Split the current data into applications, replace those named, keep the order. The
  // applications are runs of the two chains ([first, end), from the application's 1001 item); the
  // result is laid out once, from flat copies of the items that point into both chains.
  struct App {
    const ACHAR* name;
    const resbuf* first;
    const resbuf* end;
  };
  auto split = [](const resbuf* chain, std::vector<App>& out) {
    for (const resbuf* r = chain; r; r = r->rbnext)
      if (r->restype == 1001) {
        if (!out.empty()) out.back().end = r;
        out.push_back({r->resval.rstring ? r->resval.rstring : L"", r, nullptr});
      }
  };
  std::vector<App> apps, incoming;
  split(ownXData().head(), apps);
  split(xdata, incoming);
  for (const App& in : incoming) {
    bool placed = false;
    for (App& a : apps)
      if (sameAppName(a.name, in.name)) {
        a = in;
        placed = true;
        break;
      }
    if (!placed) apps.push_back(in);
  }
  size_t count = 0;
  for (const App& a : apps)
    for (const resbuf* r = a.first; r != a.end; r = r->rbnext) ++count;
  std::vector<resbuf> items;
  items.reserve(count);
  for (const App& a : apps) {
    if (a.first->rbnext == a.end) continue;  // an application without items is removed
    for (const resbuf* r = a.first; r != a.end; r = r->rbnext) items.push_back(*r);
  }
  for (size_t i = 0; i < items.size(); ++i) items[i].rbnext = i + 1 < items.size() ? &items[i + 1] : nullptr;
  const resbuf* result = items.empty() ? nullptr : items.data();
  // The whole of an object's extended data has a limit; beyond it nothing changes.
  if (xDataSize(result) > kMaxXDataSize) return Acad::eXdataSizeExceeded;
  // Kept in one block; the same record written on object after object shares one.
  ownXData() = CadRbChain::packedShared(result);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
  if (!m_stub) return Acad::eNotInDatabase;
  if (!m_stub->writer) return Acad::eNotOpenForWrite;
  if (!m_xdict.isNull() && !m_xdict.isErased()) return Acad::eAlreadyInDb;
  auto* d = new AcDbDictionary();
  d->setTreatElementsAsHard(true);
  AcDbObjectId id;
  Acad::ErrorStatus es = m_stub->db->addAcDbObject(id, d);
  if (es != Acad::eOk) {
    delete d;
    return es;
  }
  d->setOwnerId(objectId());
  d->close();
  m_xdict = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
  if (m_xdict.isNull()) return Acad::eOk;
  AcDbObjectPointer<AcDbDictionary> d(m_xdict, AcDb::kForWrite);
  if (d.openStatus() != Acad::eOk) return d.openStatus();
  if (d->numEntries() > 0) return Acad::eInvalidContext;
  d->erase();
  d.close();
  m_xdict.setNull();
  return Acad::eOk;
}

AcRxObject* AcDbObject::clone() const {
  AcDbObject* c = duplicate();
  c->m_stub = nullptr;
  c->m_owner.setNull();
  c->m_xdict.setNull();
  return c;
}
