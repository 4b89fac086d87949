// The names a resource script may use beside its own #define'd ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ktn::rc::ScriptNames {

// A window, dialog or control style constant (WS_VISIBLE, BS_GROUPBOX...).
bool Style(std::string_view name, uint32_t& value);
// IDOK, IDCANCEL, IDC_STATIC and the other answers of a dialog.
bool PredefinedId(std::string_view name, uint32_t& value);
// A control class of the window system, matched without regard to case; gives its own spelling.
bool ControlClass(std::string_view name, std::string& spelling);

}  // namespace ktn::rc::ScriptNames
