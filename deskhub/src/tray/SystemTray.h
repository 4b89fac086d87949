#pragma once

#include "DeskhubApi.h"

#include <ui/TrayIcon.h>
#include <ui/WinUser.h>
#include <ui/Wnd.h>

#include <functional>

// The client's icon in the notification area. Its mouse notifications go to
// the target window (the main frame) as WM_TRAY_NOTIFY. The icon handle stays
// alive with the object, so the icon can be added again whenever the tray
// comes back (a restarted tray sends "TaskbarCreated"); a work-area change
// only refreshes an icon that is there. When the icon cannot be added the
// object keeps trying at the next tray start and the client stays reachable
// through its window.
class DESKHUB_API CSystemTray : public CWnd {
 public:
  static constexpr UINT kIconId = 128;

  CSystemTray();
  ~CSystemTray() override;

  // Makes the object's hidden window and adds the icon; false when the add
  // failed (the object is still made and retries at the next tray start).
  BOOL Create(CWnd* target, LPCWSTR tip);
  // The icon (owned from now on; the previous one is destroyed).
  BOOL SetIcon(HICON icon);
  // The client's icon resource of that id, at the notification area's size.
  BOOL SetIcon(UINT resourceId);
  // A balloon over the icon (NIF_INFO): the text (up to 255 characters), its
  // title (up to 63), the kind of its sign (NIIF_*) and how long it stays
  // (ms; the shell keeps it between 10 and 30 seconds). False while the icon
  // is not in the notification area or for an empty text.
  BOOL ShowBalloon(LPCWSTR text, LPCWSTR title, DWORD infoFlags = NIIF_INFO, UINT timeoutMs = 10000);
  BOOL SetTooltipText(LPCWSTR tip);
  BOOL IsShown() const { return !m_bHidden; }
  // Takes the icon out of the notification area.
  void RemoveIcon();

  // Tests stand in for the shell.
  using ShellCall = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;
  static void SetShellForTest(ShellCall call);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL Shell(DWORD message);
  void AddAgain();

  NOTIFYICONDATAW m_data{};
  HICON m_hIcon = nullptr;
  BOOL m_bHidden = TRUE;
  UINT m_nCreateFlags = 0;
};
