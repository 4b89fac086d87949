// Layered-window attributes and window animations.
#include <ui/WinUser.h>

#include <cstdint>

namespace {
// Kept in two window properties: the colour key, and the alpha with the flags.
constexpr const wchar_t* kKey = L"ktn.layered.key";
constexpr const wchar_t* kAlpha = L"ktn.layered.alpha";
// A property whose value is 0 reads back the same as a missing one, so stored values must stay
// non-zero to be found.
HANDLE AsHandle(uintptr_t v) { return reinterpret_cast<HANDLE>(v); }
}  // namespace

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  if (!IsWindow(hwnd) || !(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Bit 24 keeps the stored value non-zero even for a black key, so the getter can tell set from
  // unset; e.g. key 0x00FF00 is stored as 0x100FF00.
  SetPropW(hwnd, kKey, AsHandle(0x1000000u | key));
  // Alpha sits in the low byte with the flags above it; e.g. alpha 128 with flags 2 is stored as
  // 0x280.
  SetPropW(hwnd, kAlpha, AsHandle((static_cast<uintptr_t>(flags) << 8) | alpha));
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto k = reinterpret_cast<uintptr_t>(IsWindow(hwnd) ? GetPropW(hwnd, kKey) : nullptr);
  if (!k) return FALSE;
  auto a = reinterpret_cast<uintptr_t>(GetPropW(hwnd, kAlpha));
  if (key) *key = static_cast<COLORREF>(k & 0xFFFFFF);
  if (alpha) *alpha = static_cast<BYTE>(a & 0xFF);
  if (flags) *flags = static_cast<DWORD>(a >> 8);
  return TRUE;
}

BOOL AnimateWindow(HWND hwnd, DWORD, DWORD flags) {
  if (!IsWindow(hwnd)) return FALSE;
  bool visible = IsWindowVisible(hwnd) != FALSE;
  if ((flags & AW_HIDE) ? !visible : visible) return FALSE;  // already in the asked state
  // Shows or hides at once, ignoring the duration; without AW_ACTIVATE the window is shown without
  // being activated.
  ShowWindow(hwnd, (flags & AW_HIDE) ? SW_HIDE : ((flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA));
  return TRUE;
}

// Nothing is flashed; the result is TRUE only when the window is the active one.
BOOL FlashWindow(HWND hwnd, BOOL) { return IsWindow(hwnd) && GetActiveWindow() == hwnd; }
