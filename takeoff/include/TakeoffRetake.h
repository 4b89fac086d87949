// Entities taken off again: an entity that already carries a take-off record belongs to one
// result only. Before the new result is recorded its share is worked out (a counted entity 1, a
// line its length, an area its area in m2; labels and markers nothing); once the new result is
// recorded the share is taken out of the quantity of the group it came from, so that nothing is
// counted twice. A group left with nothing loses its record. Host main thread only.
#pragma once

#include <map>

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

namespace TakeoffRetake {

struct Ledger {
  // Old group number -> the share its re-taken entities take out of it.
  std::map<Adesk::Int32, double> shares;
  int count = 0;  // entities that already carried a record
};

// The shares of the entities that carry a record; prints a warning when there are any.
AFX_EXT_CLASS Ledger Prepare(const AcDbObjectIdArray& ids);
// Takes the shares out of the old groups. Call only after the new result was recorded.
AFX_EXT_CLASS void Settle(const Ledger& ledger);

}  // namespace TakeoffRetake
