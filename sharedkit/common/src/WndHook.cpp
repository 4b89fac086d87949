#include "WndHook.h"

#include <unordered_map>

namespace {

const wchar_t kOldProcProperty[] = L"WndHock_OldProc";

// Every installed hook by its window, while there is one (none left, the table goes, so that
// nothing of it outlives the library when that is unloaded). User-interface thread only.
using HookTable = std::unordered_map<HWND, CWndHook*>;
HookTable*& Table() {
  static HookTable* hooks = nullptr;
  return hooks;
}
HookTable& Hooks() {
  HookTable*& hooks = Table();
  if (!hooks) hooks = new HookTable(17);
  return *hooks;
}

}  // namespace

CWndHook::CWndHook() = default;

CWndHook::~CWndHook() {
  if (!m_hWnd) return;
  HookTable*& hooks = Table();
  if (!hooks) return;
  auto it = hooks->find(m_hWnd);
  if (it == hooks->end() || it->second != this) return;
  hooks->erase(it);
  if (hooks->empty()) {
    delete hooks;
    hooks = nullptr;
  }
  if (::IsWindow(m_hWnd)) {
    if (HANDLE old = ::GetPropW(m_hWnd, kOldProcProperty))
      ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    ::RemovePropW(m_hWnd, kOldProcProperty);
  }
  m_hWnd = nullptr;
}

CWndHook* CWndHook::FromHandle(HWND hWnd) {
  const HookTable* hooks = Table();
  if (!hooks) return nullptr;
  auto it = hooks->find(hWnd);
  return it == hooks->end() ? nullptr : it->second;
}

BOOL CWndHook::Install(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return FALSE;
  if (FromHandle(hWnd)) return TRUE;
  const LONG_PTR old = ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
  ::SetPropW(hWnd, kOldProcProperty, reinterpret_cast<HANDLE>(old));
  if (!old || !::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndHook::HookWndProc))) {
    ::RemovePropW(hWnd, kOldProcProperty);
    return FALSE;
  }
  m_hWnd = hWnd;
  Hooks()[hWnd] = this;
  return TRUE;
}

void CWndHook::OnDestroy() { delete this; }

LRESULT CWndHook::OnMessageHook(MSG*, int& bCallDefault) {
  bCallDefault = 1;
  return 0;
}

LRESULT CALLBACK CWndHook::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the hook can remove itself: the window's own handling of its
  // last message still runs.
  const auto old = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kOldProcProperty));
  if (CWndHook* hook = FromHandle(hWnd)) {
    MSG msg{};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    int callDefault = 1;
    const LRESULT result = hook->OnMessageHook(&msg, callDefault);
    // The hook goes with its window whatever it answered, so no later window
    // with the same handle meets it.
    if (message == WM_NCDESTROY) hook->OnDestroy();
    if (!callDefault) return result;
  }
  return old ? ::CallWindowProcW(old, hWnd, message, wParam, lParam) : ::DefWindowProcW(hWnd, message, wParam, lParam);
}
