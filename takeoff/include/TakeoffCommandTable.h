// The take-off's command table: every command it registers with the host, with the tip and icon
// of its panel button, and the four layer commands of the layer tools that its panel sends.
#pragma once

#include <win/Platform.h>

#include "CommandTable.h"

namespace TakeoffCommandTable {

// Built on first use. The commands with a handler are registered in table order under the group
// "OV", global name equal to local name; the layer commands are registered by the layer tools.
AFX_EXT_CLASS const CCommandTable& Get();

}  // namespace TakeoffCommandTable
