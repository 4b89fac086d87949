// The last step of every measuring command: one take-off result recorded on the entities it
// measured, drew or labelled, with the panel's component name, operator and multiplier and the
// next group number. Host main thread only.
#pragma once

#include <win/Platform.h>

#include "KTN.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbObjectId.h"

namespace TakeoffResult {

// Rescans the group counter when needed, signs the quantity by the panel's operator, writes the
// record to every entity and advances the group counter. When a record cannot be written the
// records already written are put back as they were, a warning is printed, the counter stays
// and the result is false: the command then adds no term.
AFX_EXT_CLASS bool Record(KTN::CompType eType, double dQuantity, const AcDbObjectIdArray& ids);
AFX_EXT_CLASS bool Record(KTN::CompType eType, double dQuantity, AcDbObjectId id);

// Records whose write failed since the module was loaded (or the count was reset).
AFX_EXT_CLASS int GetWriteFailureCount();
AFX_EXT_CLASS void ResetWriteFailureCount();

// The component layer of the type for the panel's component name; empty when it cannot be made.
AFX_EXT_CLASS CString GetCompLayer(KTN::CompType eType);
// Appends an entity as a component of the type with the panel's component name.
AFX_EXT_CLASS Acad::ErrorStatus Append(KTN::CompType eType, AcDbEntity* pEnt, AcDbObjectId& id);

}  // namespace TakeoffResult
