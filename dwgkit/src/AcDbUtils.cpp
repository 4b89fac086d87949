/*
 * Helpers over the host's drawing database: building selection and pick-first sets, converting
 * between ids and entity names, highlighting, visibility, redrawing, erasing, appending entities
 * to model space or the current space, and making block references, rectangle polylines and
 * objects by class name. A failing host call is turned by diagnose into a text naming the source
 * and line, kept as the last diagnostic and printed when asked. AcDbUtilsDiagnose hands that same
 * recorder to other source files, so LastDiagnostic reports the latest failure from any of them.
 * Only Append falls back to the working database for a null one; the current-space helpers refuse
 * null.
 */
#include "AcDbUtils.h"
#include "AcDbUtilsDiagnose.h"

#include <cwchar>

#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

namespace {
// The diagnostics name the source file the functions were written in.
const ACHAR kSource[] = L"AcDbFunction.cpp";
// Overwritten by every diagnose call; LastDiagnostic answers a copy.
CString g_lastDiagnostic;

void diagnose(int line, Acad::ErrorStatus es, bool print) {
  ACHAR buf[256] = {0};
  // At most 255 characters go into the 256-wide buffer, so a long status text is cut and the
  // string stays terminated.
  std::swprintf(buf, 255, L"!%ls@%d: %ls", kSource, line, acadErrorStatusText(es));
  g_lastDiagnostic = buf;
  if (print) acutPrintf(L"%s", buf);
}
// __LINE__ expands where the macro is used, so the text names the caller's line; DIAG_PRINT also
// writes it to the command line.
#define DIAG(es) diagnose(__LINE__, es, false)
#define DIAG_PRINT(es) diagnose(__LINE__, es, true)

AcDbDatabase* dbOr(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }
}  // namespace

void AcDbUtilsDiagnose(int line, Acad::ErrorStatus es, bool print) { diagnose(line, es, print); }

namespace AcDbUtils {

CString LastDiagnostic() { return g_lastDiagnostic; }

// ---- selection sets and pick-first
bool Select(AcDbObjectId id) {
  // An empty set is made, the entity added, the set made both gripped and picked, and this handle
  // freed; the result is false only when the id has no entity name.
  ads_name en, ss;
  if (acdbGetAdsName(en, id) != Acad::eOk) return false;
  acedSSAdd(nullptr, nullptr, ss);
  acedSSAdd(en, ss, ss);
  acedSSSetFirst(ss, ss);
  acedSSFree(ss);
  return true;
}

bool Select(const AcDbObjectIdArray& ids) {
  ads_name ss;
  acedSSAdd(nullptr, nullptr, ss);
  // An id without an entity name is passed over without changing the result; only a failed add
  // makes it false.
  bool all = true;
  for (const AcDbObjectId& id : ids) {
    ads_name en;
    if (acdbGetAdsName(en, id) != Acad::eOk) continue;
    if (acedSSAdd(en, ss, ss) != RTNORM) all = false;
  }
  acedSSSetFirst(ss, ss);
  acedSSFree(ss);
  return all;
}

// Always true. The set starts empty, ids without an entity name are left out, and the caller frees
// the set.
bool AsAdsName(const AcDbObjectIdArray& ids, ads_name ss) {
  acedSSAdd(nullptr, nullptr, ss);
  for (const AcDbObjectId& id : ids) {
    ads_name en;
    if (acdbGetAdsName(en, id) == Acad::eOk) acedSSAdd(en, ss, ss);
  }
  return true;
}

// Appends without clearing ids, so true also when ids held entries before the call.
bool AsObjIdArray(const ads_name ss, AcDbObjectIdArray& ids) {
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    AcDbObjectId id;
    if (acedSSName(ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) continue;
    if (id.isValid()) ids.append(id);
  }
  return !ids.isEmpty();
}

bool GetPickSetIds(AcDbObjectIdArray& ids) {
  resbuf *grips = nullptr, *picks = nullptr;
  // Each RTPICKS set is converted and freed, then both result lists are released.
  if (acedSSGetFirst(&grips, &picks) != RTNORM) return false;
  for (resbuf* r = picks; r; r = r->rbnext)
    if (r->restype == RTPICKS) {
      AsObjIdArray(r->resval.rlname, ids);
      acedSSFree(r->resval.rlname);
    }
  acutRelRb(grips);
  acutRelRb(picks);
  return !ids.isEmpty();
}

// ---- highlighting, visibility, display
namespace {
// Highlights or unhighlights one entity; a failure leaves its diagnostic.
bool setHighlight(AcDbObjectId id, const AcDbFullSubentPath& path, int highlightAll, bool on) {
  // Opened for read: highlighting changes only the display, not the entity.
  AcDbEntityPointer e(id, AcDb::kForRead);
  Acad::ErrorStatus es = e.openStatus();
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  es = on ? e->highlight(path, highlightAll != 0) : e->unhighlight(path, highlightAll != 0);
  if (es != Acad::eOk) DIAG(es);
  return es == Acad::eOk;
}

bool setHighlight(const AcDbObjectIdArray& ids, const AcDbFullSubentPath& path, int highlightAll, bool on) {
  bool all = true;
  // The call comes before && so every id is tried even after a failure.
  for (const AcDbObjectId& id : ids) all = setHighlight(id, path, highlightAll, on) && all;
  return all;
}
}  // namespace

bool Highlight(AcDbObjectId id, const AcDbFullSubentPath& path, int highlightAll) {
  return setHighlight(id, path, highlightAll, true);
}
bool Highlight(const AcDbObjectIdArray& ids, const AcDbFullSubentPath& path, int highlightAll) {
  return setHighlight(ids, path, highlightAll, true);
}
bool UnHighlight(AcDbObjectId id, const AcDbFullSubentPath& path, int highlightAll) {
  return setHighlight(id, path, highlightAll, false);
}
bool UnHighlight(const AcDbObjectIdArray& ids, const AcDbFullSubentPath& path, int highlightAll) {
  return setHighlight(ids, path, highlightAll, false);
}

bool Visible(AcDbObjectId id, bool visible) {
  // Closed explicitly so a failing close gets its own diagnostic; the result still answers the
  // visibility change.
  AcDbEntityPointer e(id, AcDb::kForWrite);
  Acad::ErrorStatus es = e.openStatus();
  if (es != Acad::eOk) {
    DIAG(es);
    return false;
  }
  es = e->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible, true);
  Acad::ErrorStatus closed = e.close();
  if (closed != Acad::eOk) DIAG(closed);
  return es == Acad::eOk;
}

bool IsVisible(AcDbObjectId id, bool& visible) {
  AcDbEntityPointer e(id, AcDb::kForRead);
  if (e.openStatus() != Acad::eOk) return false;
  visible = e->visibility() == AcDb::kVisible;
  return true;
}

bool Redraw(AcDbObjectId id) {
  // An entity is marked as graphically changed, dropped to read and drawn. For a block table
  // record, its references are collected, the record closed, then each reference redrawn. Any
  // other object answers true with nothing done.
  AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
  if (obj.openStatus() != Acad::eOk) return false;
  if (auto* e = AcDbEntity::cast(obj.object())) {
    e->recordGraphicsModified(true);
    e->downgradeOpen();
    e->draw();
    return true;
  }
  if (auto* btr = AcDbBlockTableRecord::cast(obj.object())) {
    AcDbObjectIdArray refs;
    Acad::ErrorStatus es = btr->getBlockReferenceIds(refs, true, false);
    obj.close();
    if (es != Acad::eOk) return false;
    Redraw(refs);
  }
  return true;
}

bool Redraw(const AcDbObjectIdArray& ids) {
  // Always true; failures of single ids are not reported.
  for (const AcDbObjectId& id : ids) Redraw(id);
  return true;
}

bool FlushAcadGraphicsQueue() {
  // False without a working database or a current document with a transaction manager.
  if (!acdbHostApplicationServices()->workingDatabase()) return false;
  AcApDocument* doc = acDocManager->curDocument();
  AcTransactionManager* tm = doc ? doc->transactionManager() : nullptr;
  if (!tm) return false;
  tm->flushGraphics();
  acedUpdateDisplay();
  return true;
}

// ---- erasing
bool Erase(AcDbObjectId id) {
  AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
  if (obj.openStatus() != Acad::eOk) return false;
  return obj->erase(true) == Acad::eOk;
}

// The count of ids that could not be opened for write or erased; 0 when all were.
int Erase(const AcDbObjectIdArray& ids) {
  int failed = 0;
  for (const AcDbObjectId& id : ids)
    if (!Erase(id)) ++failed;
  return failed;
}

// ---- adding entities
Acad::ErrorStatus Append(AcDbEntity* ent, AcDbObjectId& newId, AcDbDatabase* dbIn) {
  AcDbDatabase* db = dbOr(dbIn);
  if (!db) {
    DIAG_PRINT(Acad::eNoDatabase);
    return Acad::eNoDatabase;
  }
  // Model space opened by its id: the block table is not opened for each entity added.
  const AcDbObjectId msId = db->modelSpaceId();
  AcDbBlockTableRecordPointer ms(msId, AcDb::kForWrite);
  // A null model-space id is reported as eKeyNotFound rather than as an open failure. On any
  // failure the entity was not added and stays the caller's.
  Acad::ErrorStatus es = msId.isNull() ? Acad::eKeyNotFound : ms.openStatus();
  if (es != Acad::eOk) {
    DIAG_PRINT(es);
    return es;
  }
  es = ms->appendAcDbEntity(newId, ent);
  if (es != Acad::eOk) DIAG_PRINT(es);
  return es;
}

AcDbBlockTableRecord* OpenCurrentSpaceBlock(AcDb::OpenMode mode, AcDbDatabase* db) {
  // The caller closes the record; null for a null database or a failed open.
  if (!db) return nullptr;
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, db->currentSpaceId(), mode) != Acad::eOk) return nullptr;
  return rec;
}

AcDbObjectId GetCurrentSpaceBlockId(AcDbDatabase* db) {
  if (!db) return AcDbObjectId();
  AcDbBlockTableRecordPointer rec(db->currentSpaceId(), AcDb::kForRead);
  return rec.openStatus() == Acad::eOk ? rec->objectId() : AcDbObjectId();
}

Acad::ErrorStatus AddToCurrentSpace(AcDbEntity* ent, AcDbDatabase* db) {
  // Both a null database and a record that cannot be opened answer eInvalidInput. On success the
  // entity belongs to the database and is still open for the caller to close.
  if (!db) return Acad::eInvalidInput;
  AcDbBlockTableRecordPointer rec(db->currentSpaceId(), AcDb::kForWrite);
  if (rec.openStatus() != Acad::eOk) return Acad::eInvalidInput;
  Acad::ErrorStatus es = rec->appendAcDbEntity(ent);
  if (es != Acad::eOk) acutPrintf(L"\nERROR: could not add entity to current space ");
  return es;
}

Acad::ErrorStatus AddToCurrentSpace(AcDbEntity* ent) {
  return AddToCurrentSpace(ent, acdbHostApplicationServices()->workingDatabase());
}

Acad::ErrorStatus AddToCurrentSpaceAndClose(AcDbEntity* ent, AcDbDatabase* db) {
  Acad::ErrorStatus es = AddToCurrentSpace(ent, db);
  // Either way the pointer must not be used afterwards: closed when added, deleted when not.
  if (es == Acad::eOk)
    ent->close();
  else
    delete ent;
  return es;
}

Acad::ErrorStatus AddToCurrentSpaceAndClose(AcDbEntity* ent) {
  return AddToCurrentSpaceAndClose(ent, acdbHostApplicationServices()->workingDatabase());
}

// Always eOk; the caller compares newIds with ents to see what was left out. Non-entities are
// skipped, and each entity added is drawn before it is closed.
Acad::ErrorStatus AddToCurrentSpaceAndClose(const AcDbVoidPtrArray& ents, AcDbObjectIdArray& newIds) {
  newIds.removeAll();
  for (void* p : ents) {
    auto* e = AcDbEntity::cast(static_cast<AcRxObject*>(p));
    if (!e) continue;
    AcDbObjectId id;
    if (Append(e, id) != Acad::eOk) continue;  // not added: it stays the caller's, as before the call
    e->downgradeOpen();
    e->draw();
    newIds.append(id);
    e->close();
  }
  return Acad::eOk;
}

// ---- creating objects
namespace {
bool usableBlock(AcDbObjectId id) { return !id.isNull() && id.isValid() && !id.isErased(); }
}  // namespace

AcDbBlockReference* CreateBlockReference(AcDbObjectId blockId, const AcGeMatrix3d& xform) {
  // Null only for an unusable id; otherwise the new reference is returned, not yet in a database,
  // even when a setter failed (its diagnostic is kept).
  if (!usableBlock(blockId)) return nullptr;
  auto* ref = new AcDbBlockReference();
  Acad::ErrorStatus es = ref->setBlockTableRecord(blockId);
  if (es != Acad::eOk) DIAG(es);
  es = ref->setBlockTransform(xform);
  if (es != Acad::eOk) DIAG(es);
  return ref;
}

AcDbBlockReference* CreateBlockReference(AcDbObjectId blockId, const AcGePoint3d& position, double rotation) {
  if (!usableBlock(blockId)) return nullptr;
  auto* ref = new AcDbBlockReference();
  Acad::ErrorStatus es = ref->setBlockTableRecord(blockId);
  if (es != Acad::eOk) DIAG(es);
  es = ref->setPosition(position);
  if (es != Acad::eOk) DIAG(es);
  es = ref->setRotation(rotation);
  if (es != Acad::eOk) DIAG(es);
  return ref;
}

AcDbPolyline* CreatePline(const AcDbExtents& ext) {
  // Corners go min, top-left, max, bottom-right, z ignored: extents (0,0)-(10,5) give
  // (0,0),(0,5),(10,5),(10,0), then the polyline is closed.
  auto* pl = new AcDbPolyline(4);
  AcGePoint3d mn = ext.minPoint(), mx = ext.maxPoint();
  pl->addVertexAt(0, AcGePoint2d(mn.x, mn.y), 0, -1, -1);
  pl->addVertexAt(1, AcGePoint2d(mn.x, mx.y), 0, -1, -1);
  pl->addVertexAt(2, AcGePoint2d(mx.x, mx.y), 0, -1, -1);
  pl->addVertexAt(3, AcGePoint2d(mx.x, mn.y), 0, -1, -1);
  pl->setClosed(true);
  return pl;
}

AcRxObject* CreateClass(LPCTSTR className) {
  // Null when the class dictionary, the name or the class is missing; the caller owns what create
  // makes.
  auto* dict = AcRxDictionary::cast(acrxSysRegistry()->at(L"ClassDictionary"));
  if (!dict || !className) return nullptr;
  auto* cls = AcRxClass::cast(dict->at(className));
  if (!cls) return nullptr;
  return cls->create();
}

}  // namespace AcDbUtils
