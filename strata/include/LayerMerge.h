// Merging layers into one: every entity on a merged layer, in every layout and block definition,
// moves onto the target layer; a merged layer goes only when nothing refers to it any more.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

namespace LayerMerge {

// Moves the entities of the merged layers (the target among them is left as it is) onto the
// target and erases the merged layers that nothing uses any more. Layer "0", "Defpoints" and the
// current layer are never erased; when the current layer is merged into another, layer "0"
// becomes current (a current target stays current). A locked merged layer is unlocked for the
// move and locked again when it stays. The names of the merged layers that stay are appended to
// kept. False when the target is not a layer of the working drawing (nothing changed then).
AFX_EXT_CLASS bool Merge(const AcDbObjectIdArray& merged, AcDbObjectId target, CStringArray& kept);

}  // namespace LayerMerge
