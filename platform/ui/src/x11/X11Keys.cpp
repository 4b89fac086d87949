/*
 * Maps xkb keysyms to the system's virtual key codes and code points to the characters handed on,
 * and finds the modifiers the system still holds that the display's xkb state has let go. The
 * functions share no state; the named-key table is searched only after the letter, digit,
 * keypad-digit and function-key ranges.
 */
#include "x11/X11Keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace ktn::ui::detail::x11keys {

namespace {
constexpr UINT kPacket = 0xE7;  // VK_PACKET

// One row of the table. Several symbols may share a key: left and right Shift both give VK_SHIFT.
struct Named {
  xkb_keysym_t sym;
  UINT vk;
};
// The named keys; the codes the headers lack are written as numbers.
constexpr Named kNamed[] = {
    {XKB_KEY_BackSpace, VK_BACK},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_KP_Space, VK_SPACE},
    {XKB_KEY_Shift_L, VK_SHIFT},
    {XKB_KEY_Shift_R, VK_SHIFT},
    {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL},
    {XKB_KEY_Alt_L, VK_MENU},
    {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_Meta_L, VK_MENU},
    {XKB_KEY_Meta_R, VK_MENU},
    {XKB_KEY_ISO_Level3_Shift, VK_MENU},
    {XKB_KEY_Pause, 0x13},
    {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Prior, VK_PRIOR},
    {XKB_KEY_KP_Prior, VK_PRIOR},
    {XKB_KEY_Next, VK_NEXT},
    {XKB_KEY_KP_Next, VK_NEXT},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_KP_Insert, VK_INSERT},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_KP_Delete, VK_DELETE},
    {XKB_KEY_Super_L, 0x5B},
    {XKB_KEY_Super_R, 0x5C},
    {XKB_KEY_Menu, 0x5D},
    {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},
    {XKB_KEY_KP_Subtract, 0x6D},
    {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F},
    {XKB_KEY_Num_Lock, 0x90},
    {XKB_KEY_Scroll_Lock, 0x91},
    {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, VK_OEM_PLUS},
    {XKB_KEY_comma, VK_OEM_COMMA},
    {XKB_KEY_minus, VK_OEM_MINUS},
    {XKB_KEY_period, VK_OEM_PERIOD},
    {XKB_KEY_slash, 0xBF},
    {XKB_KEY_grave, 0xC0},
    {XKB_KEY_bracketleft, 0xDB},
    {XKB_KEY_backslash, 0xDC},
    {XKB_KEY_bracketright, 0xDD},
    {XKB_KEY_apostrophe, 0xDE},
};
}  // namespace

UINT VirtualKeyOf(xkb_keysym_t sym) {
  // Both cases give the upper-case letter, so XKB_KEY_c and XKB_KEY_C each give 'C'.
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<UINT>('A' + (sym - XKB_KEY_a));
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<UINT>('A' + (sym - XKB_KEY_A));
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<UINT>('0' + (sym - XKB_KEY_0));
  // Keypad digits count from 0x60: XKB_KEY_KP_3 gives 0x63.
  if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return static_cast<UINT>(0x60 + (sym - XKB_KEY_KP_0));
  // F1 to F24 run in order in both numberings, so XKB_KEY_F5 gives VK_F1 + 4.
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return static_cast<UINT>(VK_F1 + (sym - XKB_KEY_F1));
  // A linear search; a symbol in no range and no row gives kPacket.
  for (const Named& n : kNamed)
    if (n.sym == sym) return n.vk;
  return kPacket;
}

wchar_t CharacterOf(uint32_t c) {
  if (c == 0x7F) return 0;  // Delete edits; it types nothing
  // Nothing is typed beyond the last Unicode code point.
  if (c > 0x10FFFF) return 0;
  return static_cast<wchar_t>(c);
}

std::vector<UINT> ModifiersLetGo(xkb_state* displayState) {
  std::vector<UINT> up;
  // Without a display state nothing is returned.
  if (!displayState) return up;
  struct Modifier {
    UINT vk;
    const char* name;
  };
  for (const Modifier& m : {Modifier{VK_SHIFT, XKB_MOD_NAME_SHIFT}, Modifier{VK_CONTROL, XKB_MOD_NAME_CTRL},
                            Modifier{VK_MENU, XKB_MOD_NAME_ALT}}) {
    // Only the depressed state counts: a latched or locked modifier is taken as not held.
    bool held = xkb_state_mod_name_is_active(displayState, m.name, XKB_STATE_MODS_DEPRESSED) > 0;
    // The high bit of GetAsyncKeyState means the system still has the key down.
    if (!held && (GetAsyncKeyState(static_cast<int>(m.vk)) & 0x8000)) up.push_back(m.vk);
  }
  return up;
}

}  // namespace ktn::ui::detail::x11keys
