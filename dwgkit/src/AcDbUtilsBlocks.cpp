// Block table records (look-up, definition, filling, layer and colour of their contents), exploding
// block references, groups and model-space queries.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "AcDbUtils.h"
#include "AcDbUtilsDiagnose.h"
#include "AcUiUtils.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

namespace {
#define DIAG(es) AcDbUtilsDiagnose(__LINE__, es, false)
#define DIAG_PRINT(es) AcDbUtilsDiagnose(__LINE__, es, true)

// The host's answer when a block name is not in the table.
constexpr Acad::ErrorStatus kNoSuchBlock = static_cast<Acad::ErrorStatus>(22);

AcDbDatabase* dbOr(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }

// Deletes what an explode handed over and was not kept.
void deleteAll(AcDbVoidPtrArray& objects) {
  for (void* p : objects) {
    auto* o = static_cast<AcRxObject*>(p);
    auto* dbo = AcDbObject::cast(o);
    if (!dbo || dbo->isNewObject()) delete o;
  }
  objects.removeAll();
}

// A record whose contents belong to the drawing's layout or to another drawing: redefining a block
// by its name never empties it.
bool isProtectedRecord(const AcDbBlockTableRecord* r) { return r->isLayout() || r->isFromExternalReference(); }

// The blocks being exploded on this thread, outermost first: a block met again inside itself is
// not exploded a second time (its references are dropped), so cyclic nesting ends.
thread_local std::vector<AcDbObjectId> t_exploding;

// Erases the entities of an open record; on failure restores the ones erased and answers the status.
Acad::ErrorStatus eraseContents(AcDbBlockTableRecord* rec, std::vector<AcDbObjectId>& erased) {
  AcDbBlockTableRecordIterator* raw = nullptr;
  Acad::ErrorStatus es = rec->newIterator(raw);
  if (es != Acad::eOk) return es;
  std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    es = it->getEntity(e, AcDb::kForWrite);
    if (es == Acad::eOk) {
      es = e->erase(true);
      AcDbObjectId id = e->objectId();
      e->close();
      if (es == Acad::eOk) {
        erased.push_back(id);
        continue;
      }
    }
    for (const AcDbObjectId& id : erased) {
      AcDbObjectPointer<AcDbEntity> back(id, AcDb::kForWrite, true);
      if (back.openStatus() == Acad::eOk) back->erase(false);
    }
    erased.clear();
    return es;
  }
  return Acad::eOk;
}

// Sets the layer or colour of one record's entities, sub-entities included when asked.
struct ContentsChange {
  std::function<Acad::ErrorStatus(AcDbEntity*, bool)> apply;
  bool nested = false;
  std::set<AcDbObjectId> visited;

  // The records reachable from `top` through references, each once (shared or cyclic nesting
  // is walked without recursion).
  std::vector<AcDbObjectId> records(AcDbObjectId top) {
    std::vector<AcDbObjectId> order{top};
    visited.insert(top);
    for (size_t i = 0; nested && i < order.size(); ++i) {
      AcDbBlockTableRecordPointer rec(order[i], AcDb::kForRead);
      if (rec.openStatus() != Acad::eOk) continue;
      rec->forEachEntity([&](AcDbObjectId, const AcDbEntity* ent) {
        if (const AcDbBlockReference* ref = AcDbBlockReference::cast(ent)) {
          AcDbObjectId blk = ref->blockTableRecord();
          if (!blk.isNull() && visited.insert(blk).second) order.push_back(blk);
        }
        return true;
      });
    }
    return order;
  }

  Acad::ErrorStatus changeOne(AcDbObjectId recordId) {
    AcDbBlockTableRecordPointer rec(recordId, AcDb::kForWrite);
    if (rec.openStatus() != Acad::eOk) return rec.openStatus();
    AcDbBlockTableRecordIterator* raw = nullptr;
    Acad::ErrorStatus es = rec->newIterator(raw);
    if (es != Acad::eOk) return es;
    if (!raw) return Acad::eNotApplicable;
    std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
      AcDbEntity* e = nullptr;
      if (it->getEntity(e, AcDb::kForWrite) != Acad::eOk) continue;
      apply(e, nested);
      e->close();
    }
    return Acad::eOk;
  }

  Acad::ErrorStatus run(AcDbObjectId top) {
    std::vector<AcDbObjectId> order = records(top);
    Acad::ErrorStatus es = changeOne(top);
    if (es != Acad::eOk) return es;
    for (size_t i = 1; i < order.size(); ++i) changeOne(order[i]);
    return Acad::eOk;
  }
};

// Appends the ids of model-space entities that pass `keep` (which reads them and changes nothing).
template <class Keep>
Acad::ErrorStatus walkModelSpace(AcDbDatabase* dbIn, AcDbObjectIdArray& ids, Keep keep) {
  AcDbDatabase* db = dbOr(dbIn);
  if (!db) {
    DIAG_PRINT(Acad::eNoDatabase);
    return Acad::eNoDatabase;
  }
  AcDbBlockTablePointer table(db, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) {
    DIAG_PRINT(table.openStatus());
    return table.openStatus();
  }
  AcDbBlockTableRecord* ms = nullptr;
  Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForRead);
  table.close();
  if (es != Acad::eOk) {
    DIAG_PRINT(es);
    return es;
  }
  // One walk over the space, as the host offers it for a scan: the entities are read where they
  // are (those erased or open for change passed over), none opened one by one.
  es = ms->forEachEntity([&](AcDbObjectId id, const AcDbEntity* e) {
    if (keep(e)) ids.append(id);
    return true;
  });
  ms->close();
  return es;
}

// Opens the owner of an entity for write as a block table record.
Acad::ErrorStatus appendToOwner(AcDbObjectId ownerId, AcDbEntity* piece, AcDbObjectId& newId) {
  AcDbBlockTableRecordPointer owner(ownerId, AcDb::kForWrite);
  if (owner.openStatus() != Acad::eOk) return owner.openStatus();
  return owner->appendAcDbEntity(newId, piece);
}
}  // namespace

namespace AcDbUtils {

// ---- block table records
Acad::ErrorStatus GetBlkTblRcdId(LPCTSTR blockName, AcDbObjectId& id, AcDbDatabase* dbIn) {
  AcDbDatabase* db = dbOr(dbIn);
  if (!db) {
    DIAG_PRINT(Acad::eNoDatabase);
    return Acad::eNoDatabase;
  }
  AcDbBlockTablePointer table(db, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) {
    DIAG_PRINT(table.openStatus());
    return table.openStatus();
  }
  if (!blockName || !table->has(blockName)) return kNoSuchBlock;
  AcDbBlockTableRecord* rec = nullptr;
  Acad::ErrorStatus es = table->getAt(blockName, rec, AcDb::kForRead);
  if (es != Acad::eOk) {
    DIAG_PRINT(es);
    return es;
  }
  id = rec->objectId();
  rec->close();
  return Acad::eOk;
}

Acad::ErrorStatus GetBlkTblRcdName(AcDbObjectId recordId, CString& name) {
  AcDbBlockTableRecordPointer rec(recordId, AcDb::kForRead);
  if (rec.openStatus() != Acad::eOk) return rec.openStatus();
  name = rec->name().c_str();
  return Acad::eOk;
}

Acad::ErrorStatus DefineNewBlockRecord(LPCTSTR blockName, AcDbBlockTableRecord*& record, AcDbObjectId& recordId,
                                       AcDbDatabase* dbIn) {
  AcDbDatabase* db = dbOr(dbIn);
  if (!db) return Acad::eNoDatabase;
  AcDbBlockTablePointer table(db, AcDb::kForWrite);
  if (table.openStatus() != Acad::eOk) return table.openStatus();
  bool named = blockName && *blockName;
  if (named && table->has(blockName)) {
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(blockName, rec, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    if (isProtectedRecord(rec)) {
      rec->close();
      return Acad::eInvalidInput;
    }
    std::vector<AcDbObjectId> erased;
    es = eraseContents(rec, erased);
    if (es != Acad::eOk) {
      rec->close();
      return es;
    }
    recordId = rec->objectId();
    record = rec;
    return Acad::eOk;
  }
  auto* rec = new AcDbBlockTableRecord();
  rec->setPathName(L"");
  Acad::ErrorStatus es = named ? rec->setName(blockName) : Acad::eOk;
  AcDbObjectId id;
  if (es == Acad::eOk) es = named ? table->add(id, rec) : Acad::eInvalidInput;
  if (es != Acad::eOk) {
    delete rec;
    return es;
  }
  recordId = id;
  record = rec;
  return Acad::eOk;
}

Acad::ErrorStatus CreateBlockRecord(const AcDbObjectIdArray& entityIds, const AcGePoint3d& basePoint, LPCTSTR blockName,
                                    AcDbObjectId& recordId, AcDbDatabase* db) {
  // The new contents are made first, from the drawing as it stands (a reference to the block
  // being redefined still shows its old contents), and only then swapped in.
  AcDbVoidPtrArray contents;
  for (const AcDbObjectId& id : entityIds) {
    AcDbObjectPointer<AcDbEntity> src(id, AcDb::kForWrite);
    if (src.openStatus() != Acad::eOk) continue;
    AcDbVoidPtrArray made;
    if (auto* ref = AcDbBlockReference::cast(src.object())) {
      if (ref->explode(made) != Acad::eOk) {
        deleteAll(made);
        continue;
      }
    } else if (auto* copy = AcDbEntity::cast(src->clone())) {
      made.append(copy);
    }
    for (void* p : made) {
      auto* piece = AcDbEntity::cast(static_cast<AcRxObject*>(p));
      if (!piece) {
        delete static_cast<AcRxObject*>(p);
        continue;
      }
      piece->setColorIndex(0, true);
      contents.append(piece);
    }
  }

  AcDbBlockTableRecord* rec = nullptr;
  AcDbObjectId recId, old;
  bool existed = blockName && *blockName && GetBlkTblRcdId(blockName, old, db) == Acad::eOk;
  // Keep what the redefinition erases, to put it back if filling the record fails.
  std::vector<AcDbObjectId> erasedBefore;
  if (existed) {
    AcDbBlockTableRecordPointer r(old, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (r.openStatus() == Acad::eOk && r->newIterator(it) == Acad::eOk) {
      for (; !it->done(); it->step()) {
        AcDbObjectId e;
        if (it->getEntityId(e) == Acad::eOk) erasedBefore.push_back(e);
      }
      delete it;
    }
  }
  Acad::ErrorStatus es = DefineNewBlockRecord(blockName, rec, recId, db);
  if (es != Acad::eOk) {
    deleteAll(contents);
    return es;
  }
  std::vector<AcDbObjectId> added;
  for (int i = 0; i < contents.length(); ++i) {
    auto* piece = static_cast<AcDbEntity*>(contents[i]);
    AcDbObjectId pid;
    es = rec->appendAcDbEntity(pid, piece);
    if (es != Acad::eOk) {
      for (int j = i; j < contents.length(); ++j) delete static_cast<AcDbEntity*>(contents[j]);
      for (const AcDbObjectId& a : added) Erase(a);
      for (const AcDbObjectId& b : erasedBefore) {
        AcDbObjectPointer<AcDbEntity> back(b, AcDb::kForWrite, true);
        if (back.openStatus() == Acad::eOk) back->erase(false);
      }
      if (!existed) rec->erase(true);
      rec->close();
      return es;
    }
    added.push_back(pid);
    es = piece->close();
  }
  rec->setOrigin(basePoint);
  rec->close();
  recordId = recId;
  return Acad::eOk;
}

Acad::ErrorStatus SetBlkTblRcdLayer(AcDbObjectId recordId, AcDbObjectId layerId, int nested, bool) {
  ContentsChange change;
  change.nested = nested != 0;
  change.apply = [layerId](AcDbEntity* e, bool subents) { return e->setLayer(layerId, subents); };
  return change.run(recordId);
}

Acad::ErrorStatus SetBlkTblRcdLayer(AcDbObjectId recordId, LPCTSTR layerName, int nested, bool flag) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db || !layerName) return Acad::eInvalidInput;
  AcDbObjectId layerId;
  {
    AcDbLayerTablePointer layers(db, AcDb::kForRead);
    if (layers.openStatus() != Acad::eOk || layers->getAt(layerName, layerId, true) != Acad::eOk)
      return Acad::eInvalidInput;
  }
  // An erased layer is found too, but entities put on it would name a layer the drawing lacks.
  if (layerId.isNull() || !layerId.isValid() || layerId.isErased()) return Acad::eInvalidInput;
  return SetBlkTblRcdLayer(recordId, layerId, nested, flag);
}

Acad::ErrorStatus SetBlkTblRcdColorIndex(AcDbObjectId recordId, Adesk::UInt16 colorIndex, int nested) {
  ContentsChange change;
  change.nested = nested != 0;
  change.apply = [colorIndex](AcDbEntity* e, bool subents) { return e->setColorIndex(colorIndex, subents); };
  return change.run(recordId);
}

Acad::ErrorStatus SetBlkTblRcdColor(AcDbObjectId recordId, const AcCmColor& color, int nested) {
  return SetBlkTblRcdColorIndex(recordId, color.colorIndex(), nested);
}

// ---- block references
Acad::ErrorStatus ExplodeBlock(AcDbVoidPtrArray& objects) {
  for (int i = 0; i < objects.length();) {
    auto* obj = static_cast<AcRxObject*>(objects[i]);
    if (!obj) {
      objects.removeAt(i);
      continue;
    }
    auto* dbo = AcDbObject::cast(obj);
    bool owned = !dbo || dbo->isNewObject();  // one in a database stays its owner's
    if (auto* ref = AcDbBlockReference::cast(obj)) {
      AcDbVoidPtrArray pieces;
      ExplodeBlock(ref, pieces);
      objects.append(pieces);
      if (owned) delete ref;
      objects.removeAt(i);
      continue;
    }
    if (AcDbEntity::cast(obj)) {
      ++i;
      continue;
    }
    if (owned) delete obj;
    objects.removeAt(i);
  }
  return Acad::eOk;
}

Acad::ErrorStatus ExplodeBlock(AcDbBlockReference* reference, AcDbVoidPtrArray& pieces) {
  if (!reference) return Acad::eNotApplicable;
  AcDbObjectId blk = reference->blockTableRecord();
  for (const AcDbObjectId& b : t_exploding)
    if (b == blk) return Acad::eOk;  // inside itself: nothing more to show
  AcDbVoidPtrArray made;
  Acad::ErrorStatus es = reference->explode(made);
  if (es != Acad::eOk) {
    DIAG_PRINT(es);
    pieces.append(made);
    return es;
  }
  t_exploding.push_back(blk);
  ExplodeBlock(made);
  t_exploding.pop_back();
  pieces.append(made);
  return Acad::eOk;
}

Acad::ErrorStatus ExplodeBlock(AcDbObjectId referenceId, AcDbObjectIdArray& newIds, bool eraseReference,
                               AcDbDatabase*) {
  newIds.removeAll();
  AcDbObjectPointer<AcDbBlockReference> ref(referenceId, AcDb::kForRead);
  if (ref.openStatus() != Acad::eOk) return ref.openStatus();
  AcDbVoidPtrArray pieces;
  Acad::ErrorStatus es = ExplodeBlock(ref.object(), pieces);
  if (es != Acad::eOk) {
    deleteAll(pieces);
    return es;
  }
  // The pieces go where the reference is: model space, a layout or another block.
  AcDbObjectId owner = ref->ownerId();
  ref.close();
  if (pieces.isEmpty()) return Acad::eInvalidInput;
  for (void* p : pieces) {
    auto* piece = static_cast<AcDbEntity*>(p);
    AcDbObjectId id;
    es = appendToOwner(owner, piece, id);
    if (es == Acad::eOk) {
      newIds.append(id);
      piece->close();
    } else {
      DIAG_PRINT(es);
      delete piece;
    }
  }
  if (eraseReference) Erase(referenceId);
  return Acad::eOk;
}

Acad::ErrorStatus ExplodeBlock(AcDbDatabase* db, bool eraseReference) {
  AcDbObjectIdArray refs;
  GetEntitiesInModelSpaceByType(AcDbBlockReference::desc(), refs, db);
  for (const AcDbObjectId& id : refs) {
    AcDbObjectIdArray newIds;
    ExplodeBlock(id, newIds, eraseReference, db);
  }
  return Acad::eOk;
}

// ---- groups
Acad::ErrorStatus CreateGroup(const AcDbObjectIdArray& entityIds, LPCTSTR groupName, AcDbObjectId& groupId,
                              AcDbDatabase* dbIn) {
  if (entityIds.isEmpty()) return Acad::eInvalidInput;
  AcDbDatabase* db = dbOr(dbIn);
  if (!db) return Acad::eNoDatabase;
  auto* group = new AcDbGroup();
  const ACHAR* name = groupName && *groupName ? groupName : L"*A";
  AcDbDictionary* dict = nullptr;
  Acad::ErrorStatus es = db->getGroupDictionary(dict, AcDb::kForWrite);
  if (es != Acad::eOk) {
    delete group;
    return es;
  }
  es = dict->setAt(name, group, groupId);
  dict->close();
  if (es != Acad::eOk) {
    if (group->isNewObject())
      delete group;
    else
      group->close();
    return es;
  }
  for (const AcDbObjectId& id : entityIds) group->append(id);
  group->close();
  return Acad::eOk;
}

// ---- model-space queries
Acad::ErrorStatus GetEntitiesInModelSpaceByType(AcRxClass* cls, AcDbObjectIdArray& ids, AcDbDatabase* db) {
  return walkModelSpace(db, ids, [cls](const AcDbEntity* e) { return cls && e->isA()->isDerivedFrom(cls); });
}

Acad::ErrorStatus VisitEntitiesInModelSpace(const std::function<void(const AcDbEntity*)>& visit, AcDbDatabase* db) {
  AcDbObjectIdArray none;
  return walkModelSpace(db, none, [&visit](const AcDbEntity* e) {
    visit(e);
    return false;
  });
}

Acad::ErrorStatus GetEntitiesInModelSpaceByLayer(LPCTSTR layerName, AcDbObjectIdArray& ids, AcDbDatabase* db) {
  return walkModelSpace(db, ids, [layerName](const AcDbEntity* e) {
    ACHAR* layer = e->layer();
    bool same = layerName && _tcsicmp(layer, layerName) == 0;
    acad_free(layer);
    return same;
  });
}

}  // namespace AcDbUtils

namespace AcDbUtils {
bool CreateSlide(CString name, AcGePoint3d corner1, AcGePoint3d corner2) {
  return AcUiUtils::CreateSlide(name, corner1, corner2);
}
bool CreateBlock(CString name, AcGePoint3d basePoint, AcDbObjectIdArray ids) {
  return AcUiUtils::CreateBlock(name, basePoint, ids);
}
}  // namespace AcDbUtils
