// The virtual key codes of the keys of an X11 keyboard.
#pragma once

#include <ui/WinUser.h>

#include <xkbcommon/xkbcommon.h>

#include <vector>

namespace ktn::ui::detail::x11keys {

// The virtual key of a key, from the symbol on its first level (the one it
// types without Shift): letters and digits as their upper-case characters,
// the named keys as the system names them. A key the system has no code for
// gives VK_PACKET, as text typed without a key of its own does.
UINT VirtualKeyOf(xkb_keysym_t firstLevelSym);

// The character a key types as the window system hands it on: none for the
// keys that only edit (Delete) and for symbols outside the basic plane's
// private range that the layout gives as function keys.
wchar_t CharacterOf(uint32_t utf32);

// The modifier keys (Shift, Ctrl, Alt) the window system holds down while the
// keyboard, as the display's state has it, no longer does: their release went
// elsewhere (to a shortcut of the window manager, to another program's window).
std::vector<UINT> ModifiersLetGo(xkb_state* displayState);

}  // namespace ktn::ui::detail::x11keys
