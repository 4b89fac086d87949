// The previous and next take-off group: selected, zoomed to and described, inside a write lock
// of the current document.
#include "TakeoffCommands.h"

#include "AcDbUtils.h"
#include "AutoLockDocument.h"
#include "CCadView.h"
#include "TakeoffGroups.h"
#include "cad/AcEd.h"

namespace TakeoffCommands {
namespace {

void GoToGroup(TakeoffGroups::Direction direction) {
  AutoLockDocument lock;
  AcDbObjectIdArray ids;
  CString message;
  if (TakeoffGroups::Navigate(direction, ids, message) != Acad::eOk) return;
  if (!ids.isEmpty()) {
    AcDbUtils::Select(ids);
    CCadView view(ids, 0, 0);  // the view stays zoomed
  }
  acutPrintf(L"\n%s", message.GetString());
}

}  // namespace

void PreviousGroup() { GoToGroup(TakeoffGroups::kPrevious); }
void NextGroup() { GoToGroup(TakeoffGroups::kNext); }

}  // namespace TakeoffCommands
