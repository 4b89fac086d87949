// Take-off by picked points. Not built yet: until they are, the commands leave everything as
// it is.
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void CountByPoints() {}
void LengthByPoints() {}
void VerticalLinesByPoints() {}
void AreaByPolygon() {}
void AreaByRectangle() {}
}  // namespace TakeoffCommands
