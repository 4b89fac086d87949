/*
 * Registers each concrete symbol table and record class, and binds every table to the one record
 * class it accepts. Block records are ordered lists of entity ids. appendAcDbEntity gives a new
 * entity database defaults when its layer is unset or belongs to another database, adds it to the
 * database, and only then takes it as owned. Reference lookup walks every database slot, and
 * iterators work on a copy of the id list taken when newIterator runs.
 */
#include "cad/AcDbSymbolTables.h"

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD")
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")
ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE")
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE")
ACRX_DXF_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, L"DIMSTYLE")
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID")
ACRX_DEFINE_MEMBERS(AcDbAbstractViewTableRecord, AcDbSymbolTableRecord)
ACRX_DXF_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbAbstractViewTableRecord, L"VIEW")
ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbAbstractViewTableRecord, L"VPORT")

#define TABLE_IMPL(Table, Record)                                           \
  ACRX_DXF_DEFINE_MEMBERS(Table, AcDbSymbolTable, L"TABLE")                 \
  AcRxClass* Table::recordClass() const { return Record::desc(); }
TABLE_IMPL(AcDbBlockTable, AcDbBlockTableRecord)
TABLE_IMPL(AcDbLayerTable, AcDbLayerTableRecord)
TABLE_IMPL(AcDbLinetypeTable, AcDbLinetypeTableRecord)
TABLE_IMPL(AcDbTextStyleTable, AcDbTextStyleTableRecord)
TABLE_IMPL(AcDbDimStyleTable, AcDbDimStyleTableRecord)
TABLE_IMPL(AcDbRegAppTable, AcDbRegAppTableRecord)
TABLE_IMPL(AcDbViewTable, AcDbViewTableRecord)
TABLE_IMPL(AcDbViewportTable, AcDbViewportTableRecord)

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* ent) {
  // The id is discarded; callers use this overload when they need only the status.
  AcDbObjectId id;
  return appendAcDbEntity(id, ent);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent) {
  // id is cleared first, so every failure returns a null id.
  id.setNull();
  if (!ent) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!database()) return Acad::eNotInDatabase;
  if (!ent->isNewObject()) return Acad::eAlreadyInDb;
  // Defaults are applied before the entity gets an id, so an entity built without a layer, or with
  // a layer from another drawing, takes its settings from this database.
  if (ent->layerId().isNull() || ent->layerId().database() != database()) ent->setDatabaseDefaults(database());
  Acad::ErrorStatus es = database()->addAcDbObject(id, ent);
  if (es != Acad::eOk) return es;
  // Ownership is recorded only after the database accepted the entity; on any earlier failure the
  // caller still holds ent.
  ent->setOwnerId(objectId());
  m_entities.push_back(id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipDeleted) const {
  // The iterator copies m_entities, so entities appended afterwards are not visited.
  it = new AcDbBlockTableRecordIterator(m_entities, skipDeleted);
  if (!atBeginning) it->start(false, skipDeleted);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool, bool) const {
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  AcDbObjectId me = objectId();
  // Every slot in the database is scanned, not only this block's contents; erased and unloaded
  // slots are skipped, and the two bool arguments are not read.
  db->forEachSlot([&](AcDbStub* s) {
    if (s->erased || !s->object) return;
    auto* ref = AcDbBlockReference::cast(s->object);
    // A reference matches when its block record id equals this record's id; ids are appended in
    // slot order.
    if (ref && ref->blockTableRecord() == me) ids.append(AcDbObjectId(s));
  });
  return Acad::eOk;
}

bool AcDbBlockTableRecord::isLayout() const {
  std::wstring u = cadUpper(name());
  // The comparison ignores case: *Model_Space matches, and any name starting with *PAPER_SPACE,
  // such as *Paper_Space0, also counts as a layout.
  return u == L"*MODEL_SPACE" || u.rfind(L"*PAPER_SPACE", 0) == 0;
}

// Invalid and erased ids are checked first, so stub() is only used for live entries.
bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
  for (const auto& id : m_entities)
    if (id.isValid() && !id.isErased() && AcDbAttributeDefinition::cast(id.stub()->object)) return true;
  return false;
}

void AcDbBlockTableRecord::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_entities) ids.append(id);
}

void AcDbBlockTableRecord::removeEntityId(AcDbObjectId id) {
  // Only the first matching id is removed; an id that is not listed leaves the list unchanged.
  for (size_t i = 0; i < m_entities.size(); ++i)
    if (m_entities[i] == id) {
      m_entities.erase(m_entities.begin() + i);
      return;
    }
}

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_ids(std::move(ids)), m_skip(skipDeleted) {
  skip();
}
void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  m_skip = skipDeleted;
  // Starting at the end places the position at size(), past the last id.
  m_pos = atBeginning ? 0 : m_ids.size();
  skip();
}
void AcDbBlockTableRecordIterator::step(bool, bool skipDeleted) {
  m_skip = skipDeleted;
  // The position never goes past size(), so stepping from the end stays there.
  if (m_pos < m_ids.size()) ++m_pos;
  skip();
}
void AcDbBlockTableRecordIterator::skip() {
  while (m_skip && m_pos < m_ids.size() && (m_ids[m_pos].isErased() || !m_ids[m_pos].isValid())) ++m_pos;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = m_ids[m_pos];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& ent, AcDb::OpenMode mode,
                                                          bool openErased) const {
  ent = nullptr;
  // ent stays null when the position is past the end; otherwise the entity is opened in the
  // caller's mode.
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenAcDbEntity(ent, m_ids[m_pos], mode, openErased);
}
