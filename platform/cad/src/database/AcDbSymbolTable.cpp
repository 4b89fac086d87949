#include "cad/AcDbSymbolTable.h"

#include <cwchar>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbStub.h"
#include "cad/CadSymbolNameIndex.h"

ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::AcDbSymbolTable(const AcDbSymbolTable& o)
    : AcDbObject(o), m_ids(o.m_ids), m_anonCount(o.m_anonCount) {}
AcDbSymbolTable& AcDbSymbolTable::operator=(const AcDbSymbolTable& o) {
  if (this == &o) return *this;
  AcDbObject::operator=(o);
  m_ids = o.m_ids;
  m_anonCount = o.m_anonCount;
  m_names.reset();
  return *this;
}
AcDbSymbolTable::~AcDbSymbolTable() = default;

CadSymbolNameIndex& AcDbSymbolTable::names() const {
  if (!m_names) m_names = std::make_unique<CadSymbolNameIndex>();
  return *m_names;
}

void AcDbSymbolTable::recordRenamed(AcDbObjectId id, const std::wstring& before, const std::wstring& after) const {
  // A table that has not been asked yet hashes the records under their names when it is.
  if (m_names) m_names->renamed(m_ids, id, before, after);
}

std::wstring cadUpper(const std::wstring& s) {
  std::wstring u = s;
  for (wchar_t& c : u)
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
  return u;
}

namespace {
// The first n characters of a and b are the same without regard to the case of ASCII letters.
bool sameFolded(const wchar_t* a, const wchar_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'a' && x <= L'z') x = x - L'a' + L'A';
    if (y >= L'a' && y <= L'z') y = y - L'a' + L'A';
    if (x != y) return false;
  }
  return true;
}
}  // namespace

bool cadNameEqual(const std::wstring& a, const std::wstring& b) {
  // Names are mostly asked for as they were spelt when made: the same characters first.
  return a.size() == b.size() &&
         (std::wmemcmp(a.data(), b.data(), a.size()) == 0 || sameFolded(a.data(), b.data(), a.size()));
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  id.setNull();
  if (!name) return Acad::eInvalidInput;
  const std::wstring_view wanted(name);
  // A live record goes before an erased one of the same name (a name used again after its
  // record was erased); erased records are found only when asked for, the first in the
  // table's order.
  AcDbObjectId erased;
  if (const std::vector<uint32_t>* positions = names().candidates(m_ids, wanted)) {
    for (uint32_t p : *positions) {
      const AcDbObjectId& r = m_ids[p];
      AcDbStub* s = r.stub();
      if (!s || !s->object || (s->erased && (!getErased || !erased.isNull()))) continue;
      const std::wstring& recName = static_cast<AcDbSymbolTableRecord*>(s->object)->name();
      CadSymbolNameIndex::noteCompared();
      if (recName.size() != wanted.size() || !sameFolded(recName.data(), name, wanted.size())) continue;
      if (s->erased) {
        erased = r;
        continue;
      }
      id = r;
      return Acad::eOk;
    }
  }
  id = erased;
  return erased.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  const AcDbStub* s = id.stub();
  if (!s || !s->object || s->erased) return false;
  auto* rec = AcDbSymbolTableRecord::cast(s->object);
  if (!rec) return false;
  // Under its name's hash, if it is one of this table's records.
  if (const std::vector<uint32_t>* positions = names().candidates(m_ids, rec->name()))
    for (uint32_t p : *positions)
      if (m_ids[p] == id) return true;
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec) {
  AcDbObjectId id;
  return add(id, rec);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec) {
  if (!rec) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!database()) return Acad::eNotInDatabase;
  if (!rec->isNewObject()) return Acad::eAlreadyInDb;
  if (!rec->isKindOf(recordClass())) return Acad::eWrongObjectType;
  if (rec->name().empty()) return Acad::eInvalidInput;
  // A block named "*U" is an anonymous one: the table gives it the next free "*U<n>".
  if (AcDbBlockTable::cast(this) && cadNameEqual(rec->name(), L"*U")) {
    std::wstring name;
    do {
      name = L"*U" + std::to_wstring(++m_anonCount);
    } while (has(name.c_str()));
    Acad::ErrorStatus es = rec->setName(name.c_str());
    if (es != Acad::eOk) return es;
  }
  if (has(rec->name().c_str())) return Acad::eDuplicateRecordName;
  // A new layer given no line type draws continuous lines.
  if (auto* layer = AcDbLayerTableRecord::cast(rec); layer && layer->linetypeObjectId().isNull())
    layer->setLinetypeObjectId(database()->continuousLinetype());
  Acad::ErrorStatus es = database()->addAcDbObject(id, rec);
  if (es != Acad::eOk) return es;
  rec->setOwnerId(objectId());
  m_ids.push_back(id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning, bool skipDeleted) const {
  it = new AcDbSymbolTableIterator(m_ids, skipDeleted);
  if (!atBeginning) it->start(false, skipDeleted);
  return Acad::eOk;
}

void AcDbSymbolTable::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_ids) ids.append(id);
}
