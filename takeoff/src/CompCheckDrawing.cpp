/*
 * Helpers that take the check window back to the drawing. EntitiesOf gathers a line's entity ids
 * and UsableIds keeps the valid, unerased, unique ones of one database. ShowEntities selects those
 * and zooms to them, but only when the current document is the one that was scanned.
 */
#include "CompCheckDrawing.h"

#include <set>

#include "AcDbUtils.h"
#include "AutoLockDocument.h"
#include "CCadView.h"
#include "cad/AcApDocManager.h"

namespace CompCheckDrawing {

AcDbObjectIdArray EntitiesOf(const CCompCheckLine& line) {
  AcDbObjectIdArray ids;
  for (const CCompCheckItem& item : line.items)
    for (const AcDbObjectId& id : item.entities) ids.append(id);
  return ids;
}

AcDbObjectIdArray UsableIds(const AcDbObjectIdArray& ids, AcDbDatabase* pDb) {
  AcDbObjectIdArray usable;
  if (!pDb) return usable;
  std::set<AcDbObjectId> seen;
  for (const AcDbObjectId& id : ids) {
    if (!id.isValid() || id.isErased() || id.database() != pDb) continue;
    // Duplicates keep their first place: the ids [A, B, A] give [A, B].
    if (seen.insert(id).second) usable.append(id);
  }
  return usable;
}

bool ShowEntities(const AcDbObjectIdArray& ids, AcApDocument* pSource) {
  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  // After a switch to another document the ids would not belong to the current database, so
  // nothing is shown.
  if (!doc || doc != pSource) return false;
  // The document stays locked while the entities are selected and the view is zoomed.
  AutoLockDocument lock;
  const AcDbObjectIdArray usable = UsableIds(ids, doc->database());
  if (usable.isEmpty()) return false;
  AcDbUtils::Select(usable);
  CCadView view(usable, 0, 0);  // the view stays zoomed
  return true;
}

}  // namespace CompCheckDrawing
