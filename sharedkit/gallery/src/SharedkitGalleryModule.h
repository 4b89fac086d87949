// The gallery library as a module: its handle, under which its dialog templates are registered.
#pragma once

#include <win/Types.h>

namespace SharedkitGalleryModule {

HINSTANCE Handle();

}  // namespace SharedkitGalleryModule
