// The stand-in's one screen and its system parameters.
#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include <cstring>

namespace {

// This height is kept off the bottom of the screen for the work area. On a 1024 by 768 screen, the
// work area is (0, 0, 1024, 728).
constexpr int kTaskbar = 40;
// This is the one monitor handle that the monitor queries give out, and the only one
// GetMonitorInfoW accepts.
const HMONITOR kPrimary = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

// The non-client metrics record's leading fields as the suite reads them.
struct NonClientMetrics {
  // The caller's record must be at least this large. Only these leading fields are written;
  // anything past them is left as it was.
  UINT cbSize;
  int iBorderWidth, iScrollWidth, iScrollHeight, iCaptionWidth, iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth, iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth, iMenuHeight;
  LOGFONTW lfMenuFont, lfStatusFont, lfMessageFont;
};

LOGFONTW GuiFont() {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return lf;
}

}  // namespace

// Only four actions are answered. Null data or any other action gives FALSE with nothing written,
// and the second and fourth arguments are not read.
BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT) {
  if (!data) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(data) = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - kTaskbar};
      return TRUE;
    case SPI_GETICONTITLELOGFONT:
      *static_cast<LOGFONTW*>(data) = GuiFont();
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      *static_cast<BOOL*>(data) = TRUE;
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NonClientMetrics*>(data);
      if (m->cbSize < sizeof(NonClientMetrics)) return FALSE;
      UINT size = m->cbSize;
      // The record is zeroed and its size put back, so the caller's cbSize survives and any field
      // not set below reads 0.
      std::memset(m, 0, sizeof(NonClientMetrics));
      m->cbSize = size;
      m->iBorderWidth = 1;
      m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      m->iCaptionWidth = m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
      // The small caption uses a fixed 17 for both width and height, not a system metric.
      m->iSmCaptionWidth = m->iSmCaptionHeight = 17;
      m->iMenuWidth = m->iMenuHeight = GetSystemMetrics(SM_CYMENU);
      m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = GuiFont();
      return TRUE;
    }
  }
  return FALSE;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  // A missing or destroyed window falls back to the primary monitor, unless MONITOR_DEFAULTTONULL
  // asks for null.
  if (!hwnd || !IsWindow(hwnd)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimary;
  RECT r;
  GetWindowRect(hwnd, &r);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, overlap;
  // A window that overlaps the screen at all is on the primary monitor. One wholly off it gets
  // null only under MONITOR_DEFAULTTONULL, and the primary monitor otherwise.
  if (IntersectRect(&overlap, &r, &screen) || flags != MONITOR_DEFAULTTONULL) return kPrimary;
  return nullptr;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // PtInRect leaves out the right and bottom edges, so the point (screen width, 0) counts as off
  // the screen.
  if (PtInRect(&screen, pt) || flags != MONITOR_DEFAULTTONULL) return kPrimary;
  return nullptr;
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  // Any cbSize at least as large as MONITORINFO is accepted, but only the base record's fields are
  // filled in.
  if (monitor != kPrimary || !info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The work area comes from SPI_GETWORKAREA, so the two calls always agree.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &info->rcWork, 0);
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}
