// The component check window. Not built yet: until it is, the command leaves everything as it
// is.
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void CheckComponents() {}
}  // namespace TakeoffCommands
