// The hover tool tip switch. Not built yet: until it is, the command leaves everything as it is.
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void SwitchTooltip() {}
}  // namespace TakeoffCommands
