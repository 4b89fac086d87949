// The caret: one per thread, owned by one of its windows. The controls draw
// it themselves; the system keeps where it is.
#include "windows/Caret.h"

#include <map>
#include <mutex>

namespace ktn::ui::detail {

namespace {
std::mutex& Lock() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<std::thread::id, CaretPlace>& Carets() {
  static auto* c = new std::map<std::thread::id, CaretPlace>;
  return *c;
}
}  // namespace

bool CaretOfThread(std::thread::id thread, CaretPlace& place) {
  {
    std::lock_guard g(Lock());
    auto it = Carets().find(thread);
    if (it == Carets().end()) return false;
    place = it->second;
  }
  return IsWindow(place.hwnd);
}

}  // namespace ktn::ui::detail

using namespace ktn::ui::detail;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  std::lock_guard g(Lock());
  // a thread's new caret replaces the one it had
  Carets()[std::this_thread::get_id()] = CaretPlace{hwnd, {0, 0}, {width > 0 ? width : 1, height > 0 ? height : 1}};
  return TRUE;
}

BOOL DestroyCaret() {
  std::lock_guard g(Lock());
  return Carets().erase(std::this_thread::get_id()) ? TRUE : FALSE;
}

BOOL SetCaretPos(int x, int y) {
  std::lock_guard g(Lock());
  auto it = Carets().find(std::this_thread::get_id());
  if (it == Carets().end()) return FALSE;
  it->second.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt) return FALSE;
  std::lock_guard g(Lock());
  auto it = Carets().find(std::this_thread::get_id());
  if (it == Carets().end()) return FALSE;
  *pt = it->second.pos;
  return TRUE;
}
