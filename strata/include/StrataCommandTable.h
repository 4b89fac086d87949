// The layer tools' command table: the 28 layer commands and the banner, in the order the host
// registers them under the group "OV" (global name equal to local name).
#pragma once

#include <win/Platform.h>

#include "CommandTable.h"

namespace StrataCommandTable {

// Built on first use.
AFX_EXT_CLASS const CCommandTable& Get();

}  // namespace StrataCommandTable
