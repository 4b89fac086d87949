// The library module's own resources, registered with the window system when first needed.
#pragma once

void RegisterDwgkitResources();
