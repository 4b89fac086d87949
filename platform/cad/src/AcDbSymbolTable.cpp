/*
 * Implements symbol tables as ordered lists of record ids with case-insensitive name lookup,
 * together with the record naming rules and an iterator over a snapshot of the ids. Lookup scans
 * the ids and compares names with ASCII-only case folding. setName asks the owning table's getAt
 * to refuse a name held by another record. add checks write state, type and uniqueness before the
 * database assigns an id, and only then does the table take the record as owned.
 */
#include "cad/AcDbSymbolTable.h"

#include "cad/AcDbDatabase.h"

ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

std::wstring cadUpper(const std::wstring& s) {
  // Only ASCII a-z are folded; any other character is kept as it is.
  std::wstring u = s;
  for (wchar_t& c : u)
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
  return u;
}

// Lengths are compared first, then each character with a-z folded to A-Z, so "Wall" equals "WALL"
// but accented letters must match exactly.
bool cadNameEqual(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'a' && x <= L'z') x = x - L'a' + L'A';
    if (y >= L'a' && y <= L'z') y = y - L'a' + L'A';
    if (x != y) return false;
  }
  return true;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  name = acad_strdup(m_name.c_str());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!name || !*name) return Acad::eInvalidInput;
  // A name beginning with '*' is exempt from the character check below, so "*A|B" is accepted
  // while "A|B" is not.
  std::wstring n = name;
  // The characters the host refuses in names.
  if (n.find_first_of(L"<>/\\\":;?,|=`") != std::wstring::npos && !(n[0] == L'*')) return Acad::eInvalidInput;
  // The duplicate check runs only when the owner is loaded and is a symbol table, so a record not
  // yet added skips it. A match on this same record is allowed, which lets a record be renamed to
  // another case of its own name.
  AcDbStub* os = ownerId().stub();
  if (os && os->object) {
    auto* table = AcDbSymbolTable::cast(os->object);
    AcDbObjectId other;
    if (table && table->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
  }
  m_name = n;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  // id is cleared first, so it is null on every failure.
  id.setNull();
  if (!name) return Acad::eInvalidInput;
  std::wstring n = name;
  for (const AcDbObjectId& r : m_ids) {
    AcDbStub* s = r.stub();
    // Unloaded slots are always skipped; erased records are found only when getErased is set.
    if (!s || !s->object || (s->erased && !getErased)) continue;
    auto* rec = static_cast<AcDbSymbolTableRecord*>(s->object);
    if (cadNameEqual(rec->name(), n)) {
      id = r;
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

// An id that is in the list but erased counts as absent.
bool AcDbSymbolTable::has(AcDbObjectId id) const {
  for (const AcDbObjectId& r : m_ids)
    if (r == id) return !id.isErased();
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec) {
  AcDbObjectId id;
  return add(id, rec);
}

// The checks run in this order, so a null record reports eNullEntityPointer even when the table is
// also read-only. The name must be non-empty and not match an existing live record in any letter
// case.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec) {
  if (!rec) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!database()) return Acad::eNotInDatabase;
  if (!rec->isNewObject()) return Acad::eAlreadyInDb;
  if (!rec->isKindOf(recordClass())) return Acad::eWrongObjectType;
  if (rec->name().empty()) return Acad::eInvalidInput;
  if (has(rec->name().c_str())) return Acad::eDuplicateRecordName;
  Acad::ErrorStatus es = database()->addAcDbObject(id, rec);
  if (es != Acad::eOk) return es;
  // The owner is set and the id listed only after the database accepted the record, so on failure
  // the table is left unchanged.
  rec->setOwnerId(objectId());
  m_ids.push_back(id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning,
                                               bool skipDeleted) const {
  // The iterator copies m_ids, so records added later do not show up in it.
  it = new AcDbSymbolTableIterator(m_ids, skipDeleted);
  if (!atBeginning) it->start(false, skipDeleted);
  return Acad::eOk;
}

void AcDbSymbolTable::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_ids) ids.append(id);
}

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_ids(std::move(ids)), m_skip(skipDeleted) {
  skip();
}
void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  m_skip = skipDeleted;
  // Starting at the end places the position at size(), past the last id.
  m_pos = atBeginning ? 0 : m_ids.size();
  skip();
}
void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  m_skip = skipDeleted;
  // The position never goes past size(), so stepping from the end stays there.
  if (m_pos < m_ids.size()) ++m_pos;
  skip();
}
// When skipping is on, erased and invalid ids are passed over until a live one or the end is
// reached.
void AcDbSymbolTableIterator::skip() {
  while (m_skip && m_pos < m_ids.size() && (m_ids[m_pos].isErased() || !m_ids[m_pos].isValid())) ++m_pos;
}
Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  // eInvalidIndex once the position is past the last id.
  if (done()) return Acad::eInvalidIndex;
  id = m_ids[m_pos];
  return Acad::eOk;
}
