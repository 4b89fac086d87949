/*
 * Keeps an ordered list of object ids with no duplicates. The group stores no name of its own: its
 * name is the key of the owning dictionary's entry that holds this group's id, so renaming
 * rewrites that dictionary. Members are checked before they are added, removed by first match, and
 * reported with erased ones left out.
 */
#include "cad/AcDbGroup.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbStub.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbGroup, AcDbObject, L"GROUP")

const ACHAR* AcDbGroup::name() const {
  AcDbStub* os = ownerId().stub();
  auto* d = os ? AcDbDictionary::cast(os->object) : nullptr;
  // Without an owning dictionary, or with no entry for this id, the name is empty.
  if (!d) return L"";
  for (const auto& e : d->entries())
    if (e.id == objectId()) return e.key.c_str();
  return L"";
}

Acad::ErrorStatus AcDbGroup::getName(ACHAR*& n) const {
  // The copy comes from acad_strdup and belongs to the caller.
  n = acad_strdup(name());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setName(const ACHAR* newName) {
  if (!newName || !*newName) return Acad::eInvalidInput;
  AcDbObjectPointer<AcDbDictionary> d(ownerId(), AcDb::kForWrite);
  if (d.openStatus() != Acad::eOk) return d.openStatus();
  // Checked before the old entry is removed, so a refused rename leaves the dictionary untouched;
  // renaming to the current name also gives eDuplicateKey.
  if (d->has(newName)) return Acad::eDuplicateKey;
  std::wstring old = name();
  AcDbObjectId id;
  d->remove(old.c_str(), id);
  d->setAt(newName, this, id);
  d.close();
  // Giving the group a name makes it no longer anonymous.
  m_anonymous = false;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (id.isNull() || !id.isValid()) return Acad::eNullObjectId;
  if (id.isErased()) return Acad::eWasErased;
  // An id already in the group is refused with eAlreadyInDb.
  if (has(id)) return Acad::eAlreadyInDb;
  m_ids.push_back(id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::append(const AcDbObjectIdArray& ids) {
  for (const auto& id : ids) {
    // Stops at the first failure; ids appended before it stay in the group.
    Acad::ErrorStatus es = append(id);
    if (es != Acad::eOk) return es;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) {
      m_ids.erase(m_ids.begin() + i);
      return Acad::eOk;
    }
  // An id that is not in the group gives eInvalidInput.
  return Acad::eInvalidInput;
}

bool AcDbGroup::has(const AcDbObjectId& id) const {
  for (const auto& x : m_ids)
    if (x == id) return true;
  return false;
}

Adesk::UInt32 AcDbGroup::allEntityIds(AcDbObjectIdArray& ids) const {
  Adesk::UInt32 n = 0;
  for (const auto& x : m_ids)
    if (!x.isErased()) {
      // Appends to whatever ids already holds; the count covers only the ids added here.
      ids.append(x);
      ++n;
    }
  return n;
}
