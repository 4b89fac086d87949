/*
 * Wraps one named layer of a database. The constructor reads the layer's state into m_layer,
 * creating the layer when asked. Each setter opens the layer table record for write, changes it,
 * closes it, and only then updates the cached copy. Every open goes through
 * GetLayerTableRecordPtr, which closes the layer table before returning, so callers own only the
 * record and must close it, mostly through Close. ReadyOK gates the setters: it needs a database,
 * a name, and a layer that existed when last read. Erase can also remove the layer's model-space
 * entities, matching the name with its wildcards escaped.
 */
#include "LayerManager.h"

#include <AcadUtils.h>

#include <cwchar>

#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbLayerTable.h"
#include "cad/AcDbLinetypeTableRecord.h"
#include "cad/AcEd.h"

namespace {
// A null database means the host's working database, both at construction and in SetDatabase.
AcDbDatabase* dbOr(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }

// A failed close (or a model space that cannot be reached), on the command line.
void diagnose(int line, Acad::ErrorStatus es) {
  ACHAR buf[256] = {0};
  // The count of 255 keeps the text inside the 256-element zeroed buffer.
  std::swprintf(buf, 255, L"!%ls@%d: %ls", L"LayerManager", line, acadErrorStatusText(es));
  acutPrintf(L"%s", buf);
}

// These adapters give SetFlag a single function pointer type for the three record setters.
void setOff(AcDbLayerTableRecord* r, bool v) { r->setIsOff(v); }
void setFrozen(AcDbLayerTableRecord* r, bool v) { r->setIsFrozen(v); }
void setLocked(AcDbLayerTableRecord* r, bool v) { r->setIsLocked(v); }
}  // namespace

// m_db is set in the initializer list before GetState runs, because GetState reads through it.
CLayerManager::CLayerManager(LPCTSTR name, bool create, AcDbDatabase* db) : m_db(dbOr(db)) {
  GetState(name, m_layer);
  if (!m_layer.exists && create) CreateLayer(name, m_layer);
}

CLayerManager::~CLayerManager() = default;

bool CLayerManager::Create() {
  // An existing layer returns true without touching the database; otherwise the layer is created
  // under the cached name.
  if (!m_db || m_layer.name.IsEmpty()) return false;
  if (m_layer.exists) return true;
  return CreateLayer(m_layer.name, m_layer);
}

void CLayerManager::SetDatabase(AcDbDatabase* db) { m_db = dbOr(db); }

// exists is the cached result of the last read, so it reflects the layer as it was then.
bool CLayerManager::ReadyOK() const { return m_db && !m_layer.name.IsEmpty() && m_layer.exists; }

// Colour index 256 means ByLayer and 0 means ByBlock; both checks read the cached colour, not the
// record.
bool CLayerManager::IsColorByLayer() const { return ReadyOK() && m_layer.color.colorIndex() == 256; }

bool CLayerManager::IsColorByBlock() const { return ReadyOK() && m_layer.color.colorIndex() == 0; }

// A failed close overwrites m_layer.status and prints the caller's line, so the cause stays
// readable after the call returns false.
bool CLayerManager::Close(AcDbObject* object, int line) {
  Acad::ErrorStatus es = object->close();
  if (es == Acad::eOk) return true;
  m_layer.status = es;
  diagnose(line, es);
  return false;
}

AcDbLayerTableRecord* CLayerManager::GetLayerTableRecordPtr(LPCTSTR name, AcDb::OpenMode mode, Acad::ErrorStatus& es) {
  if (!m_db) return nullptr;
  if (!name || !*name) {
    es = static_cast<Acad::ErrorStatus>(17);  // the host's status for a missing name
    return nullptr;
  }
  AcDbLayerTable* table = nullptr;
  // The table is opened for read even when the record is wanted for write; getAt opens the record
  // in the requested mode, and its final false makes it skip erased records, so an erased layer
  // reads as missing.
  es = m_db->getSymbolTable(table, AcDb::kForRead);
  if (es != Acad::eOk) return nullptr;
  AcDbLayerTableRecord* record = nullptr;
  es = table->getAt(name, record, mode, false);
  // The table is closed whatever getAt returned. If that close fails, any record already opened is
  // closed too, and the close status replaces getAt's.
  Acad::ErrorStatus closed = table->close();
  if (closed != Acad::eOk) {
    diagnose(__LINE__, closed);
    if (record) record->close();
    es = closed;
    return nullptr;
  }
  return es == Acad::eOk ? record : nullptr;
}

AcDbLayerTableRecord* CLayerManager::GetRecordPtr(AcDb::OpenMode mode) {
  return GetLayerTableRecordPtr(m_layer.name, mode, m_layer.status);
}

// Only sets frozen, locked and off to true and never clears them, so the flags match the record
// only when they start false.
void CLayerManager::GetState(LPCTSTR name, LayerStruct& layer) {
  layer.exists = false;
  layer.name = name ? name : L"";
  AcDbLayerTableRecord* record = GetLayerTableRecordPtr(name, AcDb::kForRead, layer.status);
  if (!record) return;
  layer.exists = true;
  if (record->isFrozen()) layer.frozen = true;
  if (record->isLocked()) layer.locked = true;
  if (record->isOff()) layer.off = true;
  layer.color = record->color();
  // The linetype id is read before the record is closed, since the record cannot be used after
  // close.
  AcDbObjectId linetypeId = record->linetypeObjectId();
  Acad::ErrorStatus closed = record->close();
  if (closed != Acad::eOk) {
    layer.status = closed;
    diagnose(__LINE__, closed);
    return;
  }
  AcDbLinetypeTableRecord* linetype = nullptr;
  // If the linetype cannot be opened, exists stays true, lineTypeName is emptied and the failing
  // status is kept.
  layer.status = acdbOpenObject(linetype, linetypeId, AcDb::kForRead);
  if (layer.status != Acad::eOk) {
    layer.lineTypeName.Empty();
    return;
  }
  const ACHAR* ltName = nullptr;
  layer.status = linetype->getName(ltName);
  if (layer.status == Acad::eOk)
    layer.lineTypeName = ltName;
  else
    layer.lineTypeName.Empty();
  closed = linetype->close();
  if (closed != Acad::eOk) {
    layer.status = closed;
    diagnose(__LINE__, closed);
  }
}

bool CLayerManager::CreateLayer(LPCTSTR name, LayerStruct& layer) {
  if (!m_db) return false;
  // GetState refreshes layer first, so an existing layer returns true with its state read, and a
  // missing name returns false before the table is opened.
  GetState(name, layer);
  if (layer.exists) return true;
  if (!name || !*name) return false;
  AcDbLayerTable* table = nullptr;
  layer.status = m_db->getSymbolTable(table, AcDb::kForWrite);
  if (layer.status != Acad::eOk) return false;
  // Until table->add succeeds the record belongs to this code and is deleted on failure; after add
  // the database owns it and it is only closed.
  auto* record = new AcDbLayerTableRecord();
  layer.status = record->setName(name);
  if (layer.status == Acad::eOk) layer.status = table->add(record);
  if (layer.status != Acad::eOk) {
    Close(table, __LINE__);
    delete record;
    return false;
  }
  bool closed = Close(table, __LINE__);
  // Both closes are attempted even if the first fails, and the result is true only when both
  // succeed.
  closed = Close(record, __LINE__) && closed;
  if (!closed) return false;
  // Reread so m_layer holds the defaults the new record took.
  GetState(name, layer);
  return layer.exists;
}

// Refreshes the cached colour from the record; returns -1 when not ready, when the record cannot
// be opened, or when the close fails.
int CLayerManager::GetColorIndex() {
  if (!ReadyOK()) return -1;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForRead);
  if (!record) return -1;
  m_layer.color = record->color();
  if (!Close(record, __LINE__)) return -1;
  return m_layer.color.colorIndex();
}

bool CLayerManager::SetColorIndex(int index) {
  // The range 0 to 256 admits ByBlock and ByLayer as well as colours 1 to 255.
  if (!ReadyOK() || index < 0 || index > 256) return false;
  // The change is made on a copy, so the cache keeps its old colour if opening or closing the
  // record fails.
  AcCmColor color = m_layer.color;
  m_layer.status = color.setColorIndex((Adesk::UInt16)index);
  if (m_layer.status != Acad::eOk) return false;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForWrite);
  if (!record) return false;
  record->setColor(color);
  if (!Close(record, __LINE__)) return false;
  m_layer.color = color;
  return true;
}

// Returns 0 when not ready; otherwise returns the standard colour's index or the nearest index,
// whether or not SetColorIndex then succeeds.
int CLayerManager::SetColor(COLORREF rgb) {
  if (!ReadyOK()) return 0;
  int index = AcadUtils::IsStandardCADColor(rgb);
  if (index < 0) index = AcadUtils::GetCADColorIndexNearest(rgb);
  SetColorIndex(index);
  return index;
}

// Shared body of the three flag setters: the cached flag changes only after both the write and the
// close succeed.
bool CLayerManager::SetFlag(void (*set)(AcDbLayerTableRecord*, bool), bool value, bool& recorded) {
  if (!ReadyOK()) return false;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForWrite);
  if (!record) return false;
  set(record, value);
  if (!Close(record, __LINE__)) return false;
  recorded = value;
  return true;
}

bool CLayerManager::SetIsOff(bool off) { return SetFlag(setOff, off, m_layer.off); }
bool CLayerManager::SetIsFrozen(bool frozen) { return SetFlag(setFrozen, frozen, m_layer.frozen); }
bool CLayerManager::SetIsLocked(bool locked) { return SetFlag(setLocked, locked, m_layer.locked); }

bool CLayerManager::SetLineTypeName(LPCTSTR name) {
  if (!ReadyOK() || !name || !*name) return false;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForWrite);
  if (!record) return false;
  // This renames the linetype record that the layer points to, not the layer's choice of linetype,
  // so every user of that linetype sees the new name.
  AcDbObjectId linetypeId = record->linetypeObjectId();
  // The layer record is closed before the linetype is opened for write.
  if (!Close(record, __LINE__)) return false;
  AcDbLinetypeTableRecord* linetype = nullptr;
  m_layer.status = acdbOpenObject(linetype, linetypeId, AcDb::kForWrite);
  if (m_layer.status != Acad::eOk) return false;
  // The host keeps "ByBlock", "ByLayer" and "Continuous" and refuses a name in use.
  m_layer.status = linetype->setName(name);
  bool renamed = m_layer.status == Acad::eOk;
  if (renamed) m_layer.lineTypeName = name;
  return Close(linetype, __LINE__) && renamed;
}

bool CLayerManager::Rename(LPCTSTR newName) {
  if (!ReadyOK() || !newName || !*newName) return false;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForWrite);
  if (!record) return false;
  m_layer.status = record->setName(newName);
  bool renamed = m_layer.status == Acad::eOk;
  // A failed close returns false even if the rename was applied, and the cached name is then left
  // as it was.
  if (!Close(record, __LINE__)) return false;
  if (renamed) m_layer.name = newName;
  return renamed;
}

bool CLayerManager::Erase(bool withEntities) {
  if (!ReadyOK()) return false;
  // The layer is turned on and thawed first; failures there do not stop the erase.
  SetIsOff(false);
  SetIsFrozen(false);
  // The entities of this one layer, whatever characters its name holds.
  if (withEntities && !DeleteAllEntity(EscapeWildCards(m_layer.name))) return false;
  AcDbLayerTableRecord* record = GetRecordPtr(AcDb::kForWrite);
  if (!record) return false;
  m_layer.status = record->erase();
  bool erased = m_layer.status == Acad::eOk;
  if (!Close(record, __LINE__)) return false;
  if (erased) m_layer.exists = false;
  return erased;
}

bool CLayerManager::SetCurLayer() {
  if (!ReadyOK()) return false;
  SetIsOff(false);
  SetIsFrozen(false);
  SetIsLocked(false);
  // Runs the host LAYER command with its Set option and an empty answer to end it; the command
  // acts on the current document, not on m_db.
  return acedCommand(RTSTR, L"layer", RTSTR, L"s", RTSTR, (LPCTSTR)m_layer.name, RTSTR, L"", RTNONE) == RTNORM;
}

bool CLayerManager::DeleteAllEntity(LPCTSTR pattern) {
  if (!m_db || !pattern || !*pattern) return false;
  AcDbBlockTable* blocks = nullptr;
  m_layer.status = m_db->getSymbolTable(blocks, AcDb::kForRead);
  if (m_layer.status != Acad::eOk) {
    diagnose(__LINE__, m_layer.status);
    return false;
  }
  AcDbBlockTableRecord* space = nullptr;
  // Only model space is searched, so entities on this layer in paper space or other blocks remain.
  m_layer.status = blocks->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
  // The block table is closed before either error is checked, so it never stays open.
  bool closed = Close(blocks, __LINE__);
  if (m_layer.status != Acad::eOk) {
    diagnose(__LINE__, m_layer.status);
    return false;
  }
  if (!closed) {
    Close(space, __LINE__);
    return false;
  }
  AcDbBlockTableRecordIterator* it = nullptr;
  // Starts at the beginning and skips erased entities; step uses the same two settings.
  m_layer.status = space->newIterator(it, true, true);
  bool allErased = m_layer.status == Acad::eOk;
  for (; it && !it->done(); it->step(true, true)) {
    AcDbEntity* entity = nullptr;
    // Entities that cannot be opened are skipped without affecting the result.
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    ACHAR* layer = entity->layer();
    // layer() returns a host-allocated copy, which is freed with acad_free right after the match.
    bool matches = layer && acutWcMatch(layer, pattern) == RTNORM;
    acad_free(layer);
    // An entity on a locked layer cannot be opened for write: it is left, and said so.
    Acad::ErrorStatus es = matches ? entity->upgradeOpen() : Acad::eOk;
    if (matches && es == Acad::eOk) es = entity->erase();
    if (es != Acad::eOk) {
      m_layer.status = es;
      allErased = false;
    }
    if (!Close(entity, __LINE__)) allErased = false;
  }
  // The iterator is deleted before model space is closed.
  delete it;
  if (!Close(space, __LINE__)) return false;
  return allErased;
}

// Puts a backquote, the acutWcMatch escape, before each wildcard character; for example "A*1"
// becomes "A`*1", so only that literal name matches.
CString CLayerManager::EscapeWildCards(LPCTSTR name) {
  CString escaped;
  for (const ACHAR* p = name; p && *p; ++p) {
    if (std::wcschr(L"#@.*?~[]`,", *p)) escaped += L'`';
    escaped += *p;
  }
  return escaped;
}
