/*
 * Keeps one process-wide list of installed hooks in installation order, guarded by a single mutex.
 * Each install gets a new handle. RunHooks calls only the newest hook that applies to the calling
 * thread, and a hook reaches the next one through CallNextHookEx, which rebuilds the same chain
 * and calls the entry after the given handle. An atomic count lets both checks skip the lock
 * entirely while no hook is installed.
 */
#include <ui/WinHook.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  // A hook set for thread 0 runs on every thread.
  DWORD thread;  // 0: all threads
};

std::mutex g_lock;
std::vector<Hook>& Hooks() {
  // The vector is created on the heap and never destroyed.
  static auto* v = new std::vector<Hook>;
  return *v;
}
std::atomic<int> g_count{0};
// Each install raises this by 4 under g_lock, so no two hooks share a handle.
uintptr_t g_next = 0x20000;

// The hooks of a type for this thread, the newest first.
std::vector<Hook> ChainFor(int type) {
  DWORD me = GetCurrentThreadId();
  std::lock_guard g(g_lock);
  std::vector<Hook> chain;
  // Walking the list from its end puts the newest hook first.
  for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it)
    if (it->type == type && (it->thread == 0 || it->thread == me)) chain.push_back(*it);
  return chain;
}

}  // namespace

HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard g(g_lock);
  HHOOK h = reinterpret_cast<HHOOK>(g_next += 4);
  Hooks().push_back(Hook{h, type, proc, threadId});
  ++g_count;
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard g(g_lock);
  auto& v = Hooks();
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  --g_count;
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int type = -1;
  {
    std::lock_guard g(g_lock);
    // The hook's type is found by its handle. A handle that is no longer installed leaves type at
    // -1, and the call gives 0.
    for (const Hook& h : Hooks())
      if (h.handle == hook) type = h.type;
  }
  if (type < 0) return 0;
  // The chain is rebuilt for the calling thread, so "next" means the entry after `hook` in this
  // thread's chain. The last hook in the chain gets 0.
  std::vector<Hook> chain = ChainFor(type);
  auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == chain.end() || ++it == chain.end()) return 0;
  return it->proc(code, wParam, lParam);
}

namespace ktn::ui::detail {

bool HasHooks(int type) {
  // With no hook installed anywhere, the answer comes without taking the lock.
  if (g_count.load() == 0) return false;
  return !ChainFor(type).empty();
}

LRESULT RunHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  if (g_count.load() == 0) return 0;
  std::vector<Hook> chain = ChainFor(type);
  return chain.empty() ? 0 : chain.front().proc(code, wParam, lParam);
}

}  // namespace ktn::ui::detail
