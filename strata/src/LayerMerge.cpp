/*
 * Carries out a layer merge over every block record of the working drawing. The sources are the
 * merged ids without the target and without repeats. Locked sources are unlocked first, then each
 * block's entities on a source move onto the target. The current layer leaves a source, the
 * sources are erased where allowed, and only the unlocked layers that stay are locked again. The
 * order matters: erasing needs the entities gone and the current layer moved, and relocking needs
 * the outcome of the erase.
 */
#include "LayerMerge.h"

#include "LayerEdits.h"
#include "LayerUtils.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableIterator.h"
#include "cad/AcDbSymbolTablePointer.h"

#include <memory>

namespace {

// Every block record of the drawing: model space, the layouts and the block definitions.
void AllBlocks(AcDbDatabase* db, AcDbObjectIdArray& blocks) {
  AcDbBlockTablePointer table(db, AcDb::kForRead);
  if (table.openStatus() != Acad::eOk) return;
  AcDbSymbolTableIterator* raw = nullptr;
  if (table->newIterator(raw) != Acad::eOk || !raw) return;
  std::unique_ptr<AcDbSymbolTableIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getRecordId(id) == Acad::eOk) blocks.append(id);
  }
}

void EntitiesOf(AcDbObjectId blockId, AcDbObjectIdArray& ids) {
  AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
  if (block.openStatus() != Acad::eOk) return;
  AcDbBlockTableRecordIterator* raw = nullptr;
  if (block->newIterator(raw) != Acad::eOk || !raw) return;
  std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getEntityId(id) == Acad::eOk) ids.append(id);
  }
}

// Compared without case, so "defpoints" or "DEFPOINTS" also stays.
bool IsKeptByName(const CString& name) { return name.CompareNoCase(L"0") == 0 || name.CompareNoCase(L"Defpoints") == 0; }

}  // namespace

namespace LayerMerge {

bool Merge(const AcDbObjectIdArray& merged, AcDbObjectId target, CStringArray& kept) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // An empty name means the target record cannot be opened; false is returned before any layer or
  // entity is touched.
  if (!db || target.isNull() || LayerUtils::GetLayerName(target).IsEmpty()) return false;
  AcDbObjectIdArray sources;
  // For example, merged {A, T, A} with target T gives sources {A}: the target is never erased or
  // unlocked here.
  for (int i = 0; i < merged.length(); ++i)
    if (merged[i] != target && !sources.contains(merged[i])) sources.append(merged[i]);

  // Locked layers hold their entities fast: they let go for the move.
  AcDbObjectIdArray unlocked;
  LayerEdits::ChangeLayers(sources, [&](AcDbLayerTableRecord& layer) {
    if (!layer.isLocked()) return;
    layer.setIsLocked(false);
    unlocked.append(layer.objectId());
  });

  AcDbObjectIdArray blocks;
  AllBlocks(db, blocks);
  for (int b = 0; b < blocks.length(); ++b) {
    AcDbObjectIdArray entities, moving;
    // Each block's entities are gathered with its record closed again before any entity is opened
    // for writing.
    EntitiesOf(blocks[b], entities);
    for (int i = 0; i < entities.length(); ++i)
      if (sources.contains(LayerUtils::GetEntityLayerId(entities[i]))) moving.append(entities[i]);
    // An entity that does not open stays on its source layer, which then is still in use when the
    // erase is tried.
    LayerEdits::ChangeEntities(moving, [&](AcDbEntity& entity) { entity.setLayer(target, true); });
  }

  // The current layer cannot be erased, so "0" takes its place first; a current target is not
  // among the sources and stays current.
  if (sources.contains(db->clayer())) db->setClayer(LayerUtils::GetLayerIdByName(L"0"));

  AcDbObjectIdArray stayed;
  for (int i = 0; i < sources.length(); ++i) {
    const CString name = LayerUtils::GetLayerName(sources[i]);
    // An empty name means the record would not open; such a source is left out of kept and is not
    // relocked.
    if (name.IsEmpty()) continue;  // gone already
    // The conditions are tried in order, so an erase is attempted only on a layer that is neither
    // "0", "Defpoints" nor current.
    if (IsKeptByName(name) || db->clayer() == sources[i] || !LayerUtils::EraseLayerRecord(sources[i])) {
      kept.Add(name);
      stayed.append(sources[i]);
    }
  }
  AcDbObjectIdArray relock;
  // An erased layer is never reopened; only the survivors that were locked before the merge get
  // their lock back.
  for (int i = 0; i < unlocked.length(); ++i)
    if (stayed.contains(unlocked[i])) relock.append(unlocked[i]);
  LayerEdits::ChangeLayers(relock, [](AcDbLayerTableRecord& layer) { layer.setIsLocked(true); });
  return true;
}

}  // namespace LayerMerge
