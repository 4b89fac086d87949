// The shared application's 17 commands, in the order they are registered, group "OV".
#pragma once

#include "CommandTable.h"

namespace SharedkitCommandTable {

AFX_EXT_CLASS const CCommandTable& Get();

}  // namespace SharedkitCommandTable
