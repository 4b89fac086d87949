// The commands over the viewports of paper space: picked ones and every one locked or unlocked.
#include "StrataCommands.h"

#include "LayerEdits.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbViewport.h"

#include <memory>

namespace {

// Locks or unlocks the viewports among the entities; other entities are passed over.
void SetLocked(const AcDbObjectIdArray& ids, bool locked) {
  for (int i = 0; i < ids.length(); ++i) {
    AcDbObjectPointer<AcDbViewport> viewport(ids[i], AcDb::kForRead);
    if (viewport.openStatus() != Acad::eOk || viewport->upgradeOpen() != Acad::eOk) continue;
    if (locked)
      viewport->setLocked();
    else
      viewport->setUnlocked();
  }
}

// The entities of the block "*Paper_Space" (not those of the other layouts).
void PaperSpaceEntities(AcDbObjectIdArray& ids) {
  AcDbObjectId paperId;
  {
    AcDbBlockTablePointer table(acdbHostApplicationServices()->workingDatabase(), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk || table->getAt(ACDB_PAPER_SPACE, paperId) != Acad::eOk) return;
  }
  AcDbObjectPointer<AcDbBlockTableRecord> paper(paperId, AcDb::kForRead);
  if (paper.openStatus() != Acad::eOk) return;
  AcDbBlockTableRecordIterator* raw = nullptr;
  if (paper->newIterator(raw) != Acad::eOk || !raw) return;
  std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getEntityId(id) == Acad::eOk) ids.append(id);
  }
}

}  // namespace

namespace StrataCommands {

void LockPickedViewports() {
  AcDbObjectIdArray picked;
  while (LayerEdits::Pick(L"\n选择锁定的视口:", picked)) SetLocked(picked, true);
}

void UnlockPickedViewports() {
  AcDbObjectIdArray picked;
  if (LayerEdits::Pick(L"\n选择解锁的视口:", picked)) SetLocked(picked, false);
}

void LockAllViewports() {
  AcDbObjectIdArray ids;
  PaperSpaceEntities(ids);
  SetLocked(ids, true);
}

void UnlockAllViewports() {
  AcDbObjectIdArray ids;
  PaperSpaceEntities(ids);
  SetLocked(ids, false);
}

}  // namespace StrataCommands
