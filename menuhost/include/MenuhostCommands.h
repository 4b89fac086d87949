// The two commands of Menuhost and the helpers they share.
//
// KTNMenu_Show, the first time after the module is loaded: reads the top-bar, specialty and
// installed-pack catalogues, creates the top bar in the host's frame, installs the kit pack of
// every top-bar button and shows the bar; later: shows the bar again. Failures of several
// buttons are reported together, once, each with its own text.
// KTNMenu_Tools: brings the closed button "工具" back and opens its side tool bar.
#pragma once

#include <win/Platform.h>

namespace MenuhostCommands {

AFX_EXT_CLASS void KTNMenu_Show();
AFX_EXT_CLASS void KTNMenu_Tools();

// Makes the top bar exist, rebuilt from the catalogue in memory, shown and docked; 0 when its
// window cannot be created.
AFX_EXT_CLASS int ShowTopToolbar();
// Opens the side tool bar of the active button of that name; 1 when it was made or shown.
AFX_EXT_CLASS int ShowButtonSideToolbar(LPCTSTR lpszButtonName);

// Whether a complete first run of KTNMenu_Show happened since the module was loaded.
AFX_EXT_CLASS bool IsFirstRunDone();
// Back to the state of a module just loaded (the module's unload).
AFX_EXT_CLASS void Reset();

}  // namespace MenuhostCommands
