/*
 * Implements Shell_NotifyIconW over one process-wide list of icons, keyed by owner window and id
 * and guarded by g_lock. Each request edits the list under the lock and copies the affected icon.
 * Only after the lock is released does it tell the tray area to lay out again and show or hide
 * that icon's balloon. TrayIcons hands out a snapshot, ClickTrayIcon turns a click into the
 * owner's callback message, and RestartTaskbar empties the list and asks every top-level window to
 * add its icons again.
 */
#include <ui/TrayIcon.h>

#include "tray/TrayArea.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace {

// A text field of the request, up to its terminating null or the end of its
// array: a caller that filled the array to the brim does not make it read on.
template <size_t N>
std::wstring FieldText(const WCHAR (&field)[N]) {
  return std::wstring(field, wcsnlen(field, N));
}

std::mutex g_lock;
std::vector<ktn::ui::TrayIcon>& Icons() {
  // Allocated once and never freed, so the list outlives static destruction and stays usable while
  // the process exits.
  static auto* v = new std::vector<ktn::ui::TrayIcon>;
  return *v;
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* d) {
  if (!d || !IsWindow(d->hWnd)) return FALSE;
  // What the tray area shows afterwards, done once the icons are let go of.
  enum { kNothing, kBalloon, kNoBalloon } balloon = kNothing;
  // A copy taken under the lock: after NIM_DELETE the entry is erased, yet its hwnd and id are
  // still needed to hide its balloon.
  ktn::ui::TrayIcon changed;
  {
    std::lock_guard g(g_lock);
    auto& icons = Icons();
    auto it = std::find_if(icons.begin(), icons.end(),
                           [&](const ktn::ui::TrayIcon& i) { return i.hwnd == d->hWnd && i.id == d->uID; });
    switch (message) {
      case NIM_ADD:
        // A second add with the same window and id fails; a new icon starts empty and is filled
        // from the flags below.
        if (it != icons.end()) return FALSE;
        icons.push_back(ktn::ui::TrayIcon{d->hWnd, d->uID, 0, nullptr, L"", L"", L""});
        it = icons.end() - 1;
        break;
      case NIM_MODIFY:
        if (it == icons.end()) return FALSE;
        break;
      case NIM_DELETE:
        if (it == icons.end()) return FALSE;
        changed = *it;
        icons.erase(it);
        balloon = kNoBalloon;
        break;
      case NIM_SETVERSION:
        if (it == icons.end()) return FALSE;
        it->version = d->uVersion;
        return TRUE;
      case NIM_SETFOCUS:
        return it != icons.end();
      default:
        return FALSE;
    }
    if (message != NIM_DELETE) {
      if (d->uFlags & NIF_MESSAGE) it->callbackMessage = d->uCallbackMessage;
      if (d->uFlags & NIF_ICON) it->icon = d->hIcon;
      if (d->uFlags & NIF_TIP) it->tip = FieldText(d->szTip);
      if (d->uFlags & NIF_INFO) {
        it->balloonTitle = FieldText(d->szInfoTitle);
        it->balloonText = FieldText(d->szInfo);
        it->balloonFlags = d->dwInfoFlags;
        // NIF_INFO with empty text takes the balloon down instead of showing an empty one.
        balloon = it->balloonText.empty() ? kNoBalloon : kBalloon;
      }
      changed = *it;
    }
  }
  // Called with g_lock released, so code it runs may call TrayIcons without deadlocking on the
  // non-recursive mutex.
  ktn::ui::detail::TrayIconsChanged();
  if (balloon == kBalloon)
    ktn::ui::detail::ShowTrayBalloon(changed.hwnd, changed.id, changed.balloonTitle, changed.balloonText,
                                     changed.balloonFlags, d->uVersion);
  else if (balloon == kNoBalloon)
    ktn::ui::detail::HideTrayBalloonOf(changed.hwnd, changed.id);
  return TRUE;
}

namespace ktn::ui {

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard g(g_lock);
  auto& icons = Icons();
  // Icons whose owner window was destroyed without NIM_DELETE are dropped here; the rest is
  // returned as a copy.
  icons.erase(std::remove_if(icons.begin(), icons.end(), [](const TrayIcon& i) { return !IsWindow(i.hwnd); }),
              icons.end());
  return icons;
}

bool ClickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage) {
  UINT callback = 0;
  {
    std::lock_guard g(g_lock);
    auto& icons = Icons();
    auto it = std::find_if(icons.begin(), icons.end(), [&](const TrayIcon& i) { return i.hwnd == hwnd && i.id == id; });
    if (it == icons.end() || !IsWindow(hwnd)) return false;
    callback = it->callbackMessage;
  }
  // The owner gets the icon id in wParam and the mouse message in lParam; without a callback
  // message nothing is posted, yet the click still counts.
  if (callback) PostMessageW(hwnd, callback, id, mouseMessage);
  return true;
}

void RestartTaskbar() {
  std::vector<TrayIcon> gone;
  {
    std::lock_guard g(g_lock);
    // Swapping leaves the list empty, so the owners' NIM_ADD after TaskbarCreated succeeds instead
    // of failing as a duplicate.
    gone.swap(Icons());
  }
  for (const TrayIcon& i : gone) detail::HideTrayBalloonOf(i.hwnd, i.id);
  if (TrayAreaWindow()) detail::TrayIconsChanged();
  UINT msg = RegisterWindowMessageW(L"TaskbarCreated");
  HWND h = GetTopWindow(nullptr);
  while (h) {
    HWND next = GetWindow(h, GW_HWNDNEXT);
    PostMessageW(h, msg, 0, 0);
    h = next;
  }
}

}  // namespace ktn::ui
