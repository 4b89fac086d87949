/*
 * Keeps a block's entities as an ordered list of ids (m_entities), and each entity's stub holds in
 * listIndex a hint of its place in that list. appendAcDbEntity puts a new entity into the database
 * and then at the end of the list. removeEntityId takes one out, notes the edit with undo, and
 * renumbers the entities after it. forEachEntity and worldDraw walk the list in place, while
 * newIterator hands out an iterator over a copy of it. The block reference queries scan every slot
 * of the database rather than this list.
 */
#include "cad/AcDbBlockTableRecord.h"

#include "cad/AcDbAttributeDefinition.h"
#include "cad/AcDbBlockReference.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadUndoLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD")

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* ent) {
  AcDbObjectId id;
  return appendAcDbEntity(id, ent);
}

// On any failure id is left null, and nothing changes before addAcDbObject succeeds. After that
// the entity stays open for write, as addAcDbObject leaves it, takes this record as its owner and
// goes to the end of the list. A failure in carrying attributes is returned even though the entity
// is already added and listed.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent) {
  id.setNull();
  if (!ent) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!database()) return Acad::eNotInDatabase;
  if (!ent->isNewObject()) return Acad::eAlreadyInDb;
  ent->setUnsetDatabaseDefaults(database());
  Acad::ErrorStatus es = database()->addAcDbObject(id, ent);
  if (es != Acad::eOk) return es;
  ent->setOwnerId(objectId());
  adoptEntityId(id);
  // A copied reference brings its attributes along.
  if (auto* ref = AcDbBlockReference::cast(ent)) return ref->appendCarriedAttributes();
  return Acad::eOk;
}

// f returns false to stop the walk early.
Acad::ErrorStatus AcDbBlockTableRecord::forEachEntity(bool (*f)(AcDbObjectId id, const AcDbEntity* entity,
                                                                 void* context),
                                                       void* context) const {
  if (!isReadEnabled()) return Acad::eNotOpenForRead;
  // The entities live apart from each other in memory: the slots and the objects with their
  // extended data are asked for a few entities ahead, so that the walk does not wait on memory
  // for each entity in turn.
  const size_t n = m_entities.size();
  const AcDbObjectId* ids = m_entities.data();
  for (size_t i = 0; i < n; ++i) {
    // Stubs are fetched 16 entities ahead and objects 8 ahead, so each stub is already in cache
    // when its object is fetched.
    if (i + 16 < n) __builtin_prefetch(ids[i + 16].stub());
    if (i + 8 < n)
      if (const AcDbStub* ahead = ids[i + 8].stub(); ahead && ahead->object) {
        __builtin_prefetch(ahead->object);
        __builtin_prefetch(&ahead->object->xDataChain());
      }
    AcDbStub* s = ids[i].stub();
    // As an open for read: erased, gone, open for write or at the most readers, passed over.
    if (!s || !s->object || s->erased || s->writer || s->readers >= 256) continue;
    // While f runs, the entity's reader count is one higher, so it counts as open for read.
    ++s->readers;
    // A block holds entities only.
    const bool more = f(ids[i], static_cast<const AcDbEntity*>(s->object), context);
    --s->readers;
    if (!more) break;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipDeleted) const {
  // The iterator takes its own copy of the id list, so entities appended or removed later do not
  // show in it. The caller owns the iterator. With atBeginning false, it starts past the last
  // entity.
  it = new AcDbBlockTableRecordIterator(m_entities, skipDeleted);
  if (!atBeginning) it->start(false, skipDeleted);
  return Acad::eOk;
}

// Scans every slot of the database, so the cost grows with the whole drawing. The ids found are
// appended to whatever ids already holds.
Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool, bool) const {
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  AcDbObjectId me = objectId();
  db->forEachSlot([&](AcDbStub* s) {
    if (s->erased || !s->object) return;
    auto* ref = AcDbBlockReference::cast(s->object);
    if (ref && ref->blockTableRecord() == me) ids.append(AcDbObjectId(s));
  });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::getErasedBlockReferenceIds(AcDbObjectIdArray& ids) const {
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  AcDbObjectId me = objectId();
  db->forEachSlot([&](AcDbStub* s) {
    if (!s->erased || !s->object) return;
    auto* ref = AcDbBlockReference::cast(s->object);
    if (ref && ref->blockTableRecord() == me) ids.append(AcDbObjectId(s));
  });
  return Acad::eOk;
}

// The name is compared upper-cased, so *Model_Space matches. Any name that begins with
// *PAPER_SPACE, such as *Paper_Space0, counts as a layout.
bool AcDbBlockTableRecord::isLayout() const {
  std::wstring u = cadUpper(name());
  return u == L"*MODEL_SPACE" || u.rfind(L"*PAPER_SPACE", 0) == 0;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* path) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  m_pathName = path ? path : L"";
  return Acad::eOk;
}

bool AcDbBlockTableRecord::isFromExternalReference() const {
  // The record is external if setPathName gave it a path, or if a kept BLOCK record carries a
  // non-empty group 1.
  if (!m_pathName.empty()) return true;
  // A drawing read keeps the BLOCK record's path (group 1) with the record.
  if (const CadKeptGroups* k = keptGroups())
    for (const auto& r : k->following)
      if (r.type == "BLOCK")
        for (const auto& g : r.groups)
          if (g.code == 1 && !g.value.empty()) return true;
  return false;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
  // Erased and invalid ids are passed over; the first live attribute definition answers true.
  for (const auto& id : m_entities)
    if (id.isValid() && !id.isErased() && AcDbAttributeDefinition::cast(id.stub()->object)) return true;
  return false;
}

void AcDbBlockTableRecord::ownedIds(AcDbObjectIdArray& ids) const {
  // Erased entities are included, and ids is appended to rather than cleared.
  for (const auto& id : m_entities) ids.append(id);
}

void AcDbBlockTableRecord::adoptEntityId(AcDbObjectId id) {
  // The hint is set to the index the id is about to take, before the push.
  if (AcDbStub* s = id.stub()) s->listIndex = static_cast<unsigned>(m_entities.size());
  m_entities.push_back(id);
}

void AcDbBlockTableRecord::removeEntityId(AcDbObjectId id) {
  size_t i = indexOfEntity(id);
  if (i == npos) return;
  // The undo log is given the index before the erase, so it can put the id back at that same
  // place.
  if (AcDbDatabase* db = database()) db->undoLog().recordListEdit(stub(), i);
  m_entities.erase(m_entities.begin() + i);
  // Those after it have moved up by one.
  for (; i < m_entities.size(); ++i)
    if (AcDbStub* s = m_entities[i].stub()) s->listIndex = static_cast<unsigned>(i);
}

// Copies the record's own data only. m_entities starts empty, so the copy owns no entities.
AcDbBlockTableRecord::AcDbBlockTableRecord(const AcDbBlockTableRecord& o, WithoutEntities)
    : AcDbSymbolTableRecord(o),
      AcGiDrawable(o),
      m_origin(o.m_origin),
      m_comments(o.m_comments),
      m_pathName(o.m_pathName),
      m_layout(o.m_layout),
      m_beginHandle(o.m_beginHandle),
      m_endHandle(o.m_endHandle) {}

AcDbBlockTableRecord* AcDbBlockTableRecord::duplicateWithoutEntities() const {
  return new AcDbBlockTableRecord(*this, WithoutEntities{});
}

std::vector<AcDbObjectId> AcDbBlockTableRecord::takeEntityIds() {
  // The list is cleared after the move, because a moved-from vector is only guaranteed valid, not
  // empty.
  std::vector<AcDbObjectId> ids = std::move(m_entities);
  m_entities.clear();
  return ids;
}

// The entities' places (listIndex) are hints checked before use: those that kept their place
// keep a true one.
void AcDbBlockTableRecord::setEntityIds(std::vector<AcDbObjectId> ids) { m_entities = std::move(ids); }

// Suppose an id's hint says 3 and the id sits at 3: it is answered at once. If undo restored the
// list so that the id now sits at 5, the scan finds 5 and stores it as the new hint. An id that is
// not in the list gives npos.
size_t AcDbBlockTableRecord::indexOfEntity(AcDbObjectId id) const {
  AcDbStub* s = id.stub();
  if (!s) return npos;
  if (s->listIndex < m_entities.size() && m_entities[s->listIndex] == id) return s->listIndex;
  // The list was put back as it was before (undo) or built otherwise: look, and remember.
  for (size_t i = 0; i < m_entities.size(); ++i)
    if (m_entities[i] == id) {
      s->listIndex = static_cast<unsigned>(i);
      return i;
    }
  return npos;
}

// Entities that are erased or cannot be opened for read are passed over, and each one drawn is
// closed again. Once wd is given, the result is true.
Adesk::Boolean AcDbBlockTableRecord::worldDraw(AcGiWorldDraw* wd) {
  if (!wd) return false;
  for (const AcDbObjectId& id : m_entities) {
    if (!id.isValid() || id.isErased()) continue;
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    wd->geometry().draw(ent);
    ent->close();
  }
  return true;
}
