// The take-off's resources (dialog templates), registered with the window system under the
// module's instance handle while the library is loaded. Each area of the take-off adds its own
// templates to the table.
#pragma once

#include <win/Platform.h>

#include <ui/Resources.h>

namespace TakeoffResources {

// The module's instance handle, under which its resources are found.
AFX_EXT_CLASS HINSTANCE Handle();

// The same handle, by the name the panels use.
AFX_EXT_CLASS HINSTANCE Module();

// Kept for the panels' callers: the table is registered when the library is loaded.
void Register();

// The templates of the matching settings dialogs and of the component check window.
void AddCheckWindowDialogs(std::vector<ktn::ui::DialogTemplate>& dialogs);

}  // namespace TakeoffResources
