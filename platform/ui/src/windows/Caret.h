// The caret of each thread, as its windows set it, for those who show it
// elsewhere (the display's input method composes text at it).
#pragma once

#include <ui/WinUser.h>

#include <thread>

namespace ktn::ui::detail {

struct CaretPlace {
  HWND hwnd = nullptr;
  POINT pos{};  // in the window's client coordinates
  SIZE size{};
};

// The caret a thread made (false: it has none, or its window is gone).
bool CaretOfThread(std::thread::id thread, CaretPlace& place);

}  // namespace ktn::ui::detail
