// The shared-services library as a module: its handle and its resources.
#pragma once

#include <win/Types.h>

namespace SharedkitModule {

HINSTANCE Handle();

}  // namespace SharedkitModule
