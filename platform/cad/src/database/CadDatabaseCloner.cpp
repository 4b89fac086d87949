#include "cad/CadDatabaseCloner.h"

#include <memory>

#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTables.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"

namespace {
// What a copy keeps of the groups its original was read with: the groups themselves, not the
// objects of the source drawing they name by handle (reactors, records written with it).
void keepOwnGroups(AcDbObject* copy) {
  if (auto* block = AcDbBlockTableRecord::cast(copy)) block->setRecordHandles(AcDbHandle(), AcDbHandle());
  const CadKeptGroups* kept = copy->keptGroups();
  if (!kept) return;
  CadKeptGroups own;
  own.type = kept->type;
  own.groups = kept->groups;
  copy->setKeptGroups(own.empty() ? CadKeptGroupsPtr() : CadKeptGroupsPtr::make(std::move(own)));
}

AcDbObject* objectOf(AcDbObjectId id) {
  AcDbStub* s = id.stub();
  return s && s->object && !s->erased ? s->object : nullptr;
}

// The table of the target that holds records of the kind of that source record.
AcDbObjectId tableFor(AcDbDatabase* db, const AcDbSymbolTableRecord* rec) {
  if (AcDbLayerTableRecord::cast(rec)) return db->layerTableId();
  if (AcDbLinetypeTableRecord::cast(rec)) return db->linetypeTableId();
  if (AcDbTextStyleTableRecord::cast(rec)) return db->textStyleTableId();
  if (AcDbDimStyleTableRecord::cast(rec)) return db->dimStyleTableId();
  if (AcDbRegAppTableRecord::cast(rec)) return db->regAppTableId();
  return AcDbObjectId();
}

// Adds a record to a table of the target; the record is closed, or deleted on failure.
Acad::ErrorStatus addRecord(AcDbObjectId table, AcDbSymbolTableRecord* rec, AcDbObjectId& id) {
  AcDbSymbolTable* t = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(t, table, AcDb::kForWrite);
  if (es != Acad::eOk) {
    delete rec;
    return es;
  }
  es = t->add(id, rec);
  if (es == Acad::eOk)
    rec->close();
  else
    delete rec;
  t->close();
  return es;
}
}  // namespace

// The target's record of the same name as a source record (layer, line type, text or dimension
// style, application name): the target's own when it has one, else a copy made now.
AcDbObjectId CadDatabaseCloner::mapRecord(AcDbObjectId src) {
  if (src.isNull()) return src;
  auto known = m_map.find(src);
  if (known != m_map.end()) return known->second;
  if (src.database() != m_src) return AcDbObjectId();
  auto* rec = AcDbSymbolTableRecord::cast(objectOf(src));
  if (!rec) return AcDbObjectId();
  AcDbObjectId table = tableFor(m_dst, rec);
  auto* t = AcDbSymbolTable::cast(objectOf(table));
  if (!t) return AcDbObjectId();
  AcDbObjectId id;
  if (t->getAt(rec->name().c_str(), id) == Acad::eOk) return m_map[src] = id;
  std::unique_ptr<AcDbSymbolTableRecord> copy(static_cast<AcDbSymbolTableRecord*>(rec->clone()));
  keepOwnGroups(copy.get());
  if (auto* layer = AcDbLayerTableRecord::cast(copy.get())) {
    AcDbObjectId lt = mapRecord(layer->linetypeObjectId());
    layer->setLinetypeObjectId(lt.isNull() ? m_dst->continuousLinetype() : lt);
  }
  if (addRecord(table, copy.release(), id) != Acad::eOk) return AcDbObjectId();
  return m_map[src] = id;
}

Acad::ErrorStatus CadDatabaseCloner::newBlock(AcDbObjectId& id, const std::wstring& name, const AcGePoint3d& origin) {
  auto* rec = new AcDbBlockTableRecord();
  Acad::ErrorStatus es = rec->setName(name.c_str());
  if (es != Acad::eOk) {
    delete rec;
    return es;
  }
  rec->setOrigin(origin);
  return addRecord(m_dst->blockTableId(), rec, id);
}

// The target's block for a block of the source. A named block the target has already is kept
// as it is; otherwise a new one is made and filled (an anonymous one under a new "*U" name, so
// that it never meets one of the target's). The block is mapped before it is filled, so a
// block that refers to itself through others ends.
AcDbObjectId CadDatabaseCloner::mapBlock(AcDbObjectId src) {
  if (src.isNull()) return src;
  auto known = m_map.find(src);
  if (known != m_map.end()) return known->second;
  if (src.database() != m_src) return AcDbObjectId();
  auto* rec = AcDbBlockTableRecord::cast(objectOf(src));
  if (!rec || rec->isLayout()) return AcDbObjectId();
  auto* t = AcDbBlockTable::cast(objectOf(m_dst->blockTableId()));
  if (!t) return AcDbObjectId();
  AcDbObjectId id;
  if (!rec->isAnonymous() && t->getAt(rec->name().c_str(), id) == Acad::eOk) return m_map[src] = id;
  if (newBlock(id, rec->isAnonymous() ? L"*U" : rec->name(), rec->origin()) != Acad::eOk) return AcDbObjectId();
  m_map[src] = id;
  if (auto* made = AcDbBlockTableRecord::cast(objectOf(id))) made->setComments(rec->comments());
  copyEntities(rec->entityIds(), id);
  return id;
}

// Points the ids a copied entity holds at the target's objects.
Acad::ErrorStatus CadDatabaseCloner::remap(AcDbEntity* e) {
  Acad::ErrorStatus es = Acad::eOk;
  auto keep = [&es](Acad::ErrorStatus s) {
    if (es == Acad::eOk && s != Acad::eOk) es = s;
  };
  AcDbObjectId layer = mapRecord(e->layerId());
  keep(e->setLayer(layer.isNull() ? m_dst->layerZero() : layer, false));
  AcDbObjectId lt = mapRecord(e->linetypeId());
  keep(e->setLinetype(lt.isNull() ? m_dst->byLayerLinetype() : lt, false));
  if (auto* text = AcDbText::cast(e)) keep(text->setTextStyle(mapRecord(text->textStyle())));
  if (auto* mtext = AcDbMText::cast(e)) keep(mtext->setTextStyle(mapRecord(mtext->textStyle())));
  if (auto* dim = AcDbDimension::cast(e)) {
    keep(dim->setDimensionStyle(mapRecord(dim->dimensionStyle())));
    keep(dim->setDimBlockId(mapBlock(dim->dimBlockId())));
  }
  if (auto* leader = AcDbLeader::cast(e)) {
    leader->setDimensionStyle(mapRecord(leader->dimensionStyle()));
    auto a = m_map.find(leader->annotationObjId());
    leader->attachAnnotation(a == m_map.end() ? AcDbObjectId() : a->second);
  }
  if (auto* ref = AcDbBlockReference::cast(e)) {
    AcDbObjectId block = mapBlock(ref->blockTableRecord());
    keep(block.isNull() ? Acad::eInvalidInput : ref->setBlockTableRecord(block));
  }
  return es;
}

Acad::ErrorStatus CadDatabaseCloner::copyEntities(const std::vector<AcDbObjectId>& ids, AcDbObjectId targetBlock) {
  for (const AcDbObjectId& src : ids) {
    if (src.database() != m_src || m_map.count(src)) continue;
    auto* ent = AcDbEntity::cast(objectOf(src));
    if (!ent) continue;
    std::unique_ptr<AcDbEntity> copy(static_cast<AcDbEntity*>(ent->clone()));
    if (!copy) continue;
    keepOwnGroups(copy.get());
    Acad::ErrorStatus es = remap(copy.get());
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecord* block = nullptr;
    es = acdbOpenObject(block, targetBlock, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcDbObjectId id;
    es = block->appendAcDbEntity(id, copy.get());
    block->close();
    if (es != Acad::eOk) return es;
    AcDbEntity* added = copy.release();
    m_map[src] = id;
    // The attributes came as copies: each keeps its own layer, line type and style.
    if (auto* ref = AcDbBlockReference::cast(added)) {
      auto* srcRef = AcDbBlockReference::cast(ent);
      const auto& mine = ref->attributeIds();
      const auto& theirs = srcRef->attributeIds();
      size_t j = 0;
      for (const AcDbObjectId& a : mine) {
        while (j < theirs.size() && !objectOf(theirs[j])) ++j;
        if (j < theirs.size()) m_map[theirs[j++]] = a;
        AcDbEntity* att = nullptr;
        if (acdbOpenObject(att, a, AcDb::kForWrite) != Acad::eOk) continue;
        es = remap(att);
        att->close();
        if (es != Acad::eOk) break;
      }
    }
    added->close();
    if (es != Acad::eOk) return es;
  }
  return Acad::eOk;
}

Acad::ErrorStatus CadDatabaseCloner::copyRegApps() {
  auto* t = AcDbSymbolTable::cast(objectOf(m_src->regAppTableId()));
  if (!t) return Acad::eOk;
  std::vector<AcDbObjectId> ids = t->recordIds();
  for (const AcDbObjectId& id : ids)
    if (objectOf(id) && mapRecord(id).isNull()) return Acad::eInvalidInput;
  return Acad::eOk;
}
