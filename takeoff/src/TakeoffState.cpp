/*
 * Take-off state shared across the module, kept in file-scope globals: a group counter starting at
 * 0, a rescan flag starting true, and a navigation position starting at kNoGroup.
 */
#include "TakeoffState.h"

namespace TakeoffState {
namespace {
int g_groupCounter = 0;
bool g_rescanNeeded = true;
int g_navigationPosition = kNoGroup;
}  // namespace

int GetGroupCounter() { return g_groupCounter; }
void SetGroupCounter(int group) { g_groupCounter = group; }

// Only ever moves the counter up, so a lower group number read back from a drawing cannot pull it
// down.
void RaiseGroupCounter(int group) {
  if (group > g_groupCounter) g_groupCounter = group;
}

void AdvanceGroupCounter() {
  // Stops at INT_MAX so the increment never overflows.
  if (g_groupCounter < INT_MAX) ++g_groupCounter;
}

bool IsRescanNeeded() { return g_rescanNeeded; }
void SetRescanNeeded(bool needed) { g_rescanNeeded = needed; }

int GetNavigationPosition() { return g_navigationPosition; }
void SetNavigationPosition(int group) { g_navigationPosition = group; }

}  // namespace TakeoffState
