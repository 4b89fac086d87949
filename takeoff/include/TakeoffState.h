// The module-wide take-off state: the group number the next take-off result gets, whether that
// number must first be raised above the groups of the drawing, and the group last chosen by the
// navigation between groups. One for the process (not one per document); host main thread only.
#pragma once

#include <climits>

#include <win/Platform.h>

namespace TakeoffState {

// The navigation position that stands for no group.
constexpr int kNoGroup = INT_MAX;

AFX_EXT_CLASS int GetGroupCounter();
AFX_EXT_CLASS void SetGroupCounter(int group);
// Raises the counter to the group when it is smaller; never lowers it.
AFX_EXT_CLASS void RaiseGroupCounter(int group);
// One up after a result; the counter stays at the largest number instead of wrapping round.
AFX_EXT_CLASS void AdvanceGroupCounter();

AFX_EXT_CLASS bool IsRescanNeeded();
AFX_EXT_CLASS void SetRescanNeeded(bool needed);

AFX_EXT_CLASS int GetNavigationPosition();
AFX_EXT_CLASS void SetNavigationPosition(int group);

}  // namespace TakeoffState
