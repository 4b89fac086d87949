/*
 * Keeps a map from keys to object ids in which keys are compared in capitals. It is stored as two
 * index-aligned vectors: entries with their original keys, and the capitalised keys, which stay
 * ordered while m_sorted holds. To keep additions cheap, setAt may park an entry in m_waiting, a
 * multimap by capitalised key, or, for a fresh anonymous group, in m_newAnonymous as a bare
 * number. settle merges both into the vectors, and key lookups either settle first or search the
 * parked entries before the placed ones. Entries whose object is erased stay stored but are
 * skipped by key lookups.
 */
#include "cad/AcDbDictionary.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbDictionaryIterator.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbStub.h"
#include "cad/CadUndoLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, L"DICTIONARY")

namespace {
// "*A" and the number in decimal, written without a stream or a second string.
std::wstring anonymousGroupName(int number) {
  // Sixteen places hold any int: at most ten digits and a sign. Example: -42 gives n = 42, digits
  // '4' and '2' are written right to left, then '-', giving "*A-42".
  wchar_t digits[16];
  wchar_t* const end = digits + 16;
  wchar_t* p = end;
  // Negating through unsigned long long keeps INT_MIN from overflowing.
  unsigned long long n = number < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(number))
                                    : static_cast<unsigned long long>(number);
  // A do/while loop, so that 0 still writes the digit '0'.
  do {
    *--p = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n);
  if (number < 0) *--p = L'-';
  std::wstring name;
  name.reserve(2 + (end - p));
  name.append(L"*A").append(p, end);
  return name;
}
}  // namespace

AcDbDictionary::AcDbDictionary(const AcDbDictionary& o) : AcDbDictionary(o, true) {}

// With withEntries false, only the ordering flags and the anonymous high mark are copied, so the
// copy starts empty but keeps the source's highest anonymous number.
AcDbDictionary::AcDbDictionary(const AcDbDictionary& o, bool withEntries) : AcDbObject(o) {
  if (withEntries) {
    // The parked entries of the source are not copied, so they are merged into its vectors first
    // or they would be lost.
    o.settle();
    m_entries = o.m_entries;
    m_upperKeys = o.m_upperKeys;
  }
  m_sorted = o.m_sorted;
  m_hard = o.m_hard;
  m_anonCount = o.m_anonCount;
  m_anonymousTop = o.m_anonymousTop;
}

// The object is allocated with new; it holds no entries.
AcDbDictionary* AcDbDictionary::duplicateWithoutEntries() const { return new AcDbDictionary(*this, false); }

// Replaces this dictionary's entries with those of from that leaveOut rejects, keeping their
// order. Nothing goes to the undo log, m_sorted is left as it was, and the anonymous high mark
// only grows.
void AcDbDictionary::takeEntriesOf(const AcDbDictionary& from, const std::function<bool(AcDbObjectId)>& leaveOut) {
  from.settle();
  // Entries parked here are dropped along with the placed ones.
  m_waiting.clear();
  m_newAnonymous.clear();
  m_anonymousTop = std::max(m_anonymousTop, from.m_anonymousTop);
  m_entries.clear();
  m_upperKeys.clear();
  for (size_t i = 0; i < from.m_entries.size(); ++i) {
    if (leaveOut(from.m_entries[i].id)) continue;
    m_entries.push_back(from.m_entries[i]);
    m_upperKeys.push_back(from.m_upperKeys[i]);
  }
}

void AcDbDictionary::entriesAboutToChange() {
  if (AcDbDatabase* db = database()) db->undoLog().recordEntriesEdit(stub());
}

// Returns the index of the live entry under key, or -1. When sorted, the scan starts at the lower
// bound and stops at the first different key, stepping over erased duplicates; when unsorted, it
// scans everything.
int AcDbDictionary::find(const ACHAR* key) const {
  if (!key) return -1;
  settle();
  const std::wstring k = cadUpper(key);
  size_t i = 0;
  if (m_sorted) i = std::lower_bound(m_upperKeys.begin(), m_upperKeys.end(), k) - m_upperKeys.begin();
  for (; i < m_upperKeys.size(); ++i) {
    if (m_upperKeys[i] == k) {
      if (!m_entries[i].id.isErased()) return (int)i;
    } else if (m_sorted) {
      break;
    }
  }
  return -1;
}

// k must already be capitalised. Parked entries come first, just as settle puts them before placed
// entries of an equal key. The pointer goes into one of the three stores and is stale after any
// settle or insertion.
AcDbObjectId* AcDbDictionary::findId(const std::wstring& k) {
  if (AcDbObjectId* at = findWaiting(m_waiting.lower_bound(k), k)) return at;
  if (!m_newAnonymous.empty())
    if (AcDbObjectId* at = findNewAnonymous(anonymousNumber(k))) return at;
  return findPlaced(k);
}

AcDbObjectId* AcDbDictionary::findNewAnonymous(int number) {
  if (number < 0) return nullptr;
  auto at = std::lower_bound(m_newAnonymous.begin(), m_newAnonymous.end(), number,
                             [](const std::pair<int, AcDbObjectId>& e, int n) { return e.first < n; });
  return at != m_newAnonymous.end() && at->first == number && !at->second.isErased() ? &at->second : nullptr;
}

// Examples: "*A37" gives 37 and "*A0" gives 0, while "*A01", "*A" and "*B3" give -1. Digit runs
// beyond int clamp to INT_MAX.
int AcDbDictionary::anonymousNumber(const std::wstring& k) {
  // Only the form the names are given in (no sign, no leading zero): "*A01" is another key.
  if (k.size() < 3 || k[0] != L'*' || k[1] != L'A' || (k[2] == L'0' && k.size() > 3)) return -1;
  long long n = 0;
  for (size_t i = 2; i < k.size(); ++i) {
    if (k[i] < L'0' || k[i] > L'9') return -1;
    n = std::min<long long>(n * 10 + (k[i] - L'0'), INT_MAX);
  }
  return static_cast<int>(n);
}

// m_anonymousTop only rises. Removing an entry never lowers it, so the shortcut in setAt never
// treats a used number as unseen.
void AcDbDictionary::noteKey(const std::wstring& upperKey) {
  m_anonymousTop = std::max(m_anonymousTop, anonymousNumber(upperKey));
}

AcDbObjectId* AcDbDictionary::findWaiting(std::multimap<std::wstring, Entry>::iterator from, const std::wstring& k) {
  for (; from != m_waiting.end() && from->first == k; ++from)
    if (!from->second.id.isErased()) return &from->second.id;
  return nullptr;
}

AcDbObjectId* AcDbDictionary::findPlaced(const std::wstring& k) {
  size_t i = 0;
  if (m_sorted) i = std::lower_bound(m_upperKeys.begin(), m_upperKeys.end(), k) - m_upperKeys.begin();
  for (; i < m_upperKeys.size(); ++i) {
    if (m_upperKeys[i] == k) {
      if (!m_entries[i].id.isErased()) return &m_entries[i].id;
    } else if (m_sorted) {
      break;
    }
  }
  return nullptr;
}

// Called from const methods: it changes how entries are stored, not which entries exist.
void AcDbDictionary::settle() const {
  // The anonymous entries waiting as numbers join the others after those of an equal key.
  for (const auto& [number, id] : m_newAnonymous) {
    std::wstring key = anonymousGroupName(number);
    m_waiting.emplace(key, Entry{key, id});
  }
  m_newAnonymous.clear();
  if (m_waiting.empty()) return;
  std::vector<Entry> entries;
  std::vector<std::wstring> upper;
  entries.reserve(m_entries.size() + m_waiting.size());
  upper.reserve(entries.capacity());
  size_t i = 0;
  // m_waiting iterates in key order, so this is a merge of two sorted runs. Example: placed A,
  // C(old) and waiting B, C(new) give A, B, C(new), C(old).
  for (auto& [key, e] : m_waiting) {
    // A waiting entry goes before the placed ones of an equal key, as an insertion at the
    // lower bound does.
    for (; i < m_upperKeys.size() && m_upperKeys[i] < key; ++i) {
      entries.push_back(std::move(m_entries[i]));
      upper.push_back(std::move(m_upperKeys[i]));
    }
    entries.push_back(std::move(e));
    upper.push_back(key);
  }
  for (; i < m_upperKeys.size(); ++i) {
    entries.push_back(std::move(m_entries[i]));
    upper.push_back(std::move(m_upperKeys[i]));
  }
  m_waiting.clear();
  m_entries = std::move(entries);
  m_upperKeys = std::move(upper);
}

// Both vectors are changed together so that index i always pairs an entry with its capitalised
// key.
void AcDbDictionary::insertAt(size_t pos, const std::wstring& key, const std::wstring& upperKey, AcDbObjectId id) {
  m_entries.insert(m_entries.begin() + pos, Entry{key, id});
  m_upperKeys.insert(m_upperKeys.begin() + pos, upperKey);
  noteKey(upperKey);
}

void AcDbDictionary::eraseAt(size_t pos) {
  m_entries.erase(m_entries.begin() + pos);
  m_upperKeys.erase(m_upperKeys.begin() + pos);
}

// Appends without looking for an existing key, so duplicates can arise. A key below the last one
// clears m_sorted, and nothing here sets it again; lookups then scan linearly.
void AcDbDictionary::adoptEntry(const std::wstring& key, AcDbObjectId id) {
  entriesAboutToChange();
  settle();
  std::wstring upper = cadUpper(key);
  if (!m_upperKeys.empty() && upper < m_upperKeys.back()) m_sorted = false;
  insertAt(m_entries.size(), key, upper, id);
}

// A null, missing or erased key nulls id. The const_cast is only because findId hands back a
// mutable pointer; findId neither settles nor edits.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
  const AcDbObjectId* at = key ? const_cast<AcDbDictionary*>(this)->findId(cadUpper(key)) : nullptr;
  if (!at) {
    id.setNull();
    return Acad::eKeyNotFound;
  }
  id = *at;
  return Acad::eOk;
}

bool AcDbDictionary::has(const ACHAR* key) const {
  return key && const_cast<AcDbDictionary*>(this)->findId(cadUpper(key)) != nullptr;
}
// An erased id never counts as present, even while stored.
bool AcDbDictionary::has(AcDbObjectId id) const {
  for (const auto& e : entries())
    if (e.id == id && !id.isErased()) return true;
  return false;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* keyIn, AcDbObject* obj, AcDbObjectId& id) {
  // id is null on every failed return; the checks run in this order, so the first failing one
  // decides the error.
  id.setNull();
  if (!obj) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  std::wstring key = keyIn ? keyIn : L"";
  if (key.empty()) return Acad::eInvalidKey;
  // An anonymous name is its own capitals and is known to be free once chosen; where it would
  // wait among the waiting entries is found with it.
  bool freeKey = false;
  auto waitingAt = m_waiting.end();
  // Key "*" or "*A" (any case) asks for a fresh anonymous name; for non-groups these are ordinary
  // keys.
  if (auto* g = AcDbGroup::cast(obj); g && (key == L"*" || cadNameEqual(key, L"*A"))) {
    int number = db->nextAnonGroupNumber();
    // A number above all the dictionary has held names a new object's entry without a look
    // (kept in order only at the next look at the whole order).
    if (number > m_anonymousTop && m_sorted && obj->isNewObject()) {
      g->setAnonymousFlag(true);
      Acad::ErrorStatus es = db->addAcDbObject(id, obj);
      if (es != Acad::eOk) return es;
      obj->setOwnerId(objectId());
      // m_newAnonymous stays ordered by number because each number pushed is above m_anonymousTop,
      // which is then raised to it. findNewAnonymous's binary search relies on this.
      m_newAnonymous.emplace_back(number, id);
      m_anonymousTop = number;
      return Acad::eOk;
    }
    // Numbers are drawn until the name is in none of the three stores. For example, if "*A5" is
    // placed and the database hands out 5 then 6, the key becomes "*A6".
    for (;; number = db->nextAnonGroupNumber()) {
      key = anonymousGroupName(number);
      waitingAt = m_waiting.lower_bound(key);
      if (!findWaiting(waitingAt, key) && !findNewAnonymous(number) && !findPlaced(key)) break;
    }
    freeKey = true;
    g->setAnonymousFlag(true);
  }
  const bool made = obj->isNewObject();
  if (made) {
    Acad::ErrorStatus es = db->addAcDbObject(id, obj);
    if (es != Acad::eOk) return es;
  } else {
    id = obj->objectId();
  }
  obj->setOwnerId(objectId());
  std::wstring ukey = freeKey ? key : cadUpper(key);
  // A free anonymous key needs no lookup.
  AcDbObjectId* at = freeKey ? nullptr : findId(ukey);
  // Only a new object under a free key is an entry added: undo finds it by its object's age.
  if (!made || at) {
    // Keeping them may put the waiting entries in their places: the entry and the place are
    // found again.
    entriesAboutToChange();
    if (at) at = findId(ukey);
    waitingAt = m_waiting.lower_bound(ukey);
  }
  if (at) {
    // Storing a different object under an existing key erases the old object if it opens for
    // write. Otherwise the old object stays but loses its entry.
    if (*at != id) {
      AcDbObjectPointer<AcDbObject> old(*at, AcDb::kForWrite);
      if (old.openStatus() == Acad::eOk) old->erase();
    }
    *at = id;
    return Acad::eOk;
  }
  // Keep the entries ordered by key without regard to case; one that belongs in the middle
  // waits to be put in its place with the others at the next look at the whole order.
  if (m_sorted) {
    // An entry is appended directly only if nothing is parked and its key is not below the last
    // one; an equal key goes after the last.
    if (m_waiting.empty() && m_newAnonymous.empty() && (m_upperKeys.empty() || !(ukey < m_upperKeys.back()))) {
      insertAt(m_entries.size(), key, ukey, id);
    } else {
      noteKey(ukey);
      // A hint at the lower bound puts the new entry before parked ones of an equal key, the same
      // rule settle keeps.
      m_waiting.emplace_hint(freeKey ? waitingAt : m_waiting.lower_bound(ukey), std::move(ukey),
                             Entry{std::move(key), id});
    }
    return Acad::eOk;
  }
  // Unsorted: the entry goes before the first key not below it, found by a linear scan.
  size_t pos = 0;
  while (pos < m_upperKeys.size() && m_upperKeys[pos] < ukey) ++pos;
  insertAt(pos, key, ukey, id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  AcDbObjectId id;
  return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& id) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // find settles first, so i indexes the merged vectors and names a live entry. The object itself
  // is not erased.
  int i = find(key);
  if (i < 0) return Acad::eKeyNotFound;
  entriesAboutToChange();
  id = m_entries[i].id;
  eraseAt(i);
  return Acad::eOk;
}

// Removes only the first entry holding id, even if erased; the object is left alone.
Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  settle();
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].id == id) {
      entriesAboutToChange();
      eraseAt(i);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

// Gives the key as it was stored, not capitalised; entries with erased ids match too.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& key) const {
  for (const auto& e : entries())
    if (e.id == id) {
      key = e.key;
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

// The iterator holds its own copy of the entries that are live and valid now, so later edits to
// the dictionary don't show in it.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
  std::vector<Entry> live;
  for (const auto& e : entries())
    if (!e.id.isErased() && e.id.isValid()) live.push_back(e);
  return new AcDbDictionaryIterator(std::move(live));
}

// Appends every stored id, erased ones included.
void AcDbDictionary::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& e : entries()) ids.append(e.id);
}
