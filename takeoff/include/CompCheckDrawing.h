// From the component check window back to the drawing: the entities of a line or of one group
// become the pick-first selection and the view zooms to them.
#pragma once

#include <win/Platform.h>

#include "CompCheckLine.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbObjectId.h"

namespace CompCheckDrawing {

// The entities of all groups of the line, each once.
AFX_EXT_CLASS AcDbObjectIdArray EntitiesOf(const CCompCheckLine& line);

// The ids that can still be shown in the database: valid, of that database, not erased, each
// once. A scan of another drawing, or entities erased since the scan, leave nothing to select.
AFX_EXT_CLASS AcDbObjectIdArray UsableIds(const AcDbObjectIdArray& ids, AcDbDatabase* pDb);

// Locks the current document for write, selects the usable entities and zooms to them without
// force (the view stays zoomed). The ids come from the scan of the source document: they are not
// looked at unless that document still lives and is the current one (the ids of a closed drawing
// lead nowhere). False, with the selection and view untouched, when none of the ids is usable.
AFX_EXT_CLASS bool ShowEntities(const AcDbObjectIdArray& ids, AcApDocument* pSource);

}  // namespace CompCheckDrawing
