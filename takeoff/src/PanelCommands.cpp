// The command of the take-off assistant panel. The panel window is not part of this module yet:
// until it is, the command leaves everything as it is.
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void ShowPanel() {}
}  // namespace TakeoffCommands
