#include "CadDesktop.h"

#include "CadCommandBar.h"
#include "CadStatusBar.h"
#include "CadTextWindow.h"

#include <ui/CommCtrl.h>
#include <ui/FrameWnd.h>
#include <ui/Presenter.h>
#include <ui/Wnd.h>
#include <ui/WinGdi.h>

#include <win/CodePage.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "cad/AcApDocManager.h"
#include "cad/AdsCodes.h"
#include "cad/CadCommandLine.h"
#include "cad/CadDrawingView.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"
#include "cad/CadInputReader.h"
#include "cad/CadPathText.h"
#include "cad/CadViewFunctions.h"

namespace {

constexpr int kInputHeight = 24;

HWND viewWindow() {
  CWnd* v = CadHostWindows::viewOf(curDoc());
  return v ? v->GetSafeHwnd() : nullptr;
}

// The world point under a pixel of the view's window; false when the view shows nothing.
bool worldAt(HWND view, POINT client, AcGePoint3d& world) {
  RECT c{};
  GetClientRect(view, &c);
  AcGeMatrix3d toDevice;
  if (!CadDrawingView::worldToDevice(CadHost::instance().variables().view(), c.right, c.bottom, toDevice)) return false;
  world = AcGePoint3d(client.x, client.y, 0).transformBy(toDevice.inverse());
  return true;
}

// The display coordinates (those of the view's centre) of a pixel of the view's window.
bool displayAt(HWND view, POINT client, AcGePoint3d& display) {
  AcGePoint3d world;
  if (!worldAt(view, client, world)) return false;
  display = world.transformBy(CadHost::instance().variables().view().worldToDisplay());
  return true;
}

std::wstring number(double v) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.6f", v);
  std::wstring s = buf;
  // the shortest text of the value: no trailing zeros
  while (!s.empty() && s.back() == L'0') s.pop_back();
  if (!s.empty() && s.back() == L'.') s.pop_back();
  if (s == L"-0") s = L"0";
  return s;
}

}  // namespace

CadDesktop::CadDesktop() = default;
CadDesktop::~CadDesktop() = default;

bool CadDesktop::start(const std::wstring& display, std::wstring& error) {
  std::string err;
  std::string name = CodePage::ToUtf8(display);
  if (!ktn::ui::StartDisplayPresenter(display.empty() ? nullptr : name.c_str(), &err)) {
    error = L"无法打开显示: " + CodePage::FromUtf8(err);
    return false;
  }
  CFrameWnd* frame = CadHostWindows::frame();
  if (!frame) {
    ktn::ui::StopDisplayPresenter();
    error = L"主窗口不存在";
    return false;
  }
  m_frame = frame->GetSafeHwnd();
  // The status bar lies at the frame's very bottom edge (the first bar docked there), showing the
  // frame's message pane: the tips and prompts the applications put there.
  m_statusBar = std::make_unique<CadStatusBar>();
  if (!m_statusBar->create(frame)) {
    m_statusBar.reset();
    ktn::ui::StopDisplayPresenter();
    error = L"主窗口不存在";
    return false;
  }
  // The command line lies in a bar above it: the frame lays it out with the applications' bars and
  // gives the view the rest.
  m_commandBar = std::make_unique<CadCommandBar>();
  if (!m_commandBar->create(frame, kCommandLineHeight)) {
    m_commandBar.reset();
    m_statusBar->DestroyWindow();
    m_statusBar.reset();
    ktn::ui::StopDisplayPresenter();
    error = L"主窗口不存在";
    return false;
  }
  HWND bar = m_commandBar->GetSafeHwnd();
  // Listings line up in columns: the command line's text is in the fixed-width font.
  m_fixedFont = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, FIXED_PITCH,
                            L"新宋体");
  m_history = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 10, 10, bar, nullptr,
                              nullptr, nullptr);
  m_input = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                            10, 10, bar, nullptr, nullptr, nullptr);
  SendMessageW(m_history, WM_SETFONT, reinterpret_cast<WPARAM>(m_fixedFont), FALSE);
  SendMessageW(m_input, WM_SETFONT, reinterpret_cast<WPARAM>(m_fixedFont), FALSE);
  layout();
  showTitle();
  SetActiveWindow(m_frame);
  SetFocus(m_input);
  return true;
}

void CadDesktop::stop() {
  if (m_textWindow && m_textWindow->isOpen()) m_textWindow->DestroyWindow();
  m_textWindow.reset();
  if (m_history && IsWindow(m_history)) DestroyWindow(m_history);
  if (m_input && IsWindow(m_input)) DestroyWindow(m_input);
  m_history = m_input = nullptr;
  if (m_commandBar && m_commandBar->GetSafeHwnd()) m_commandBar->DestroyWindow();
  m_commandBar.reset();
  if (m_statusBar && m_statusBar->GetSafeHwnd()) m_statusBar->DestroyWindow();
  m_statusBar.reset();
  if (m_fixedFont) DeleteObject(m_fixedFont);
  m_fixedFont = nullptr;
  ktn::ui::StopDisplayPresenter();
}

bool CadDesktop::lostDisplay() { return ktn::ui::DisplayLost(); }

void CadDesktop::layout() {
  if (!IsWindow(m_frame)) return;
  RECT c{};
  GetClientRect(m_frame, &c);
  if (c.right == m_laidOut.cx && c.bottom == m_laidOut.cy) return;
  m_laidOut = SIZE{c.right, c.bottom};
  if (CFrameWnd* frame = CadHostWindows::frame()) frame->RecalcLayout();
  // Inside the command line's bar: the last lines above the line being typed.
  SetWindowPos(m_history, nullptr, 4, 2, c.right - 8, kCommandLineHeight - kInputHeight - 6,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(m_input, nullptr, 0, kCommandLineHeight - kInputHeight, c.right, kInputHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CadDesktop::showHistory(const std::wstring& transcript) {
  if (transcript.size() == m_shownLength) return;
  m_shownLength = transcript.size();
  const size_t first = m_lines.update(transcript);
  m_lines.showIn(m_history, first);
  if (m_textWindow && m_textWindow->isOpen()) m_lines.showIn(m_textWindow->list(), first);
}

std::wstring CadDesktop::titleOf(const AcApDocument* doc) {
  if (!doc) return L"cadhost";
  return L"cadhost - [" + CadPathText::shown(doc->fileName()) + L"]";
}

void CadDesktop::showTitle() {
  const std::wstring title = titleOf(curDoc());
  if (title == m_title || !IsWindow(m_frame)) return;
  m_title = title;
  SetWindowTextW(m_frame, title.c_str());
}

void CadDesktop::toggleTextWindow() {
  if (m_textWindow && m_textWindow->isOpen()) {
    m_textWindow->DestroyWindow();
    m_textWindow.reset();
    SetActiveWindow(m_frame);
    SetFocus(m_input);
    return;
  }
  m_textWindow = std::make_unique<CadTextWindow>();
  if (!m_textWindow->open(CadHostWindows::frame(), m_fixedFont, m_lines)) m_textWindow.reset();
}

void CadDesktop::answer(std::wstring& more) {
  wchar_t text[1024] = L"";
  GetWindowTextW(m_input, text, 1024);
  SetWindowTextW(m_input, L"");
  m_recall.add(text);
  more = std::wstring(text) + L"\n";
}

void CadDesktop::recall(bool older) {
  wchar_t text[1024] = L"";
  GetWindowTextW(m_input, text, 1024);
  std::wstring line;
  if (!(older ? m_recall.older(text, line) : m_recall.newer(line))) return;
  SetWindowTextW(m_input, line.c_str());
  // the caret after the line, to go on typing
  SendMessageW(m_input, EM_SETSEL, line.size(), line.size());
}

std::wstring CadDesktop::pointText(HWND view, POINT client) {
  AcGePoint3d world;
  if (!worldAt(view, client, world)) return L"";
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  to.restype = RTSHORT;
  to.resval.rint = 1;
  ads_point in{world.x, world.y, world.z}, ucs{world.x, world.y, world.z};
  acedTrans(in, &from, &to, 0, ucs);
  return number(ucs[0]) + L"," + number(ucs[1]);
}

void CadDesktop::zoom(HWND view, POINT client, int notches) {
  AcGePoint3d at;
  if (!notches || !displayAt(view, client, at)) return;
  CadView& v = CadHost::instance().variables().view();
  double factor = std::pow(1.25, notches);  // a notch forward shows more closely
  AcGePoint2d c = v.center();
  // the point under the cursor stays under it
  AcGePoint2d nc(at.x + (c.x - at.x) / factor, at.y + (c.y - at.y) / factor);
  v.setCenter(nc, v.height() / factor);
  InvalidateRect(view, nullptr, FALSE);
}

void CadDesktop::pan(HWND view, POINT from, POINT to) {
  AcGePoint3d a, b;
  if (!displayAt(view, from, a) || !displayAt(view, to, b)) return;
  CadView& v = CadHost::instance().variables().view();
  AcGePoint2d c = v.center();
  v.setCenter(AcGePoint2d(c.x - (b.x - a.x), c.y - (b.y - a.y)), v.height());
  InvalidateRect(view, nullptr, FALSE);
}

bool CadDesktop::nextInput(CadCommandLine& line, std::wstring& more) {
  showHistory(line.transcript());
  showTitle();
  // what the last answer did to the drawing shows
  if (HWND v = viewWindow()) InvalidateRect(v, nullptr, FALSE);
  CadInputReader& reader = CadHost::instance().inputReader();
  for (;;) {
    if (!IsWindow(m_frame)) return false;
    // A window of the frame sent text to the command line (a menu pick, a tool-bar button).
    if (line.hasPendingInput()) return true;
    layout();
    MSG m;
    if (m_held) {
      m = *m_held;
      m_held.reset();
    } else if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing more waiting: the mouse's last move is taken now. Moves that come one behind the
      // other are one move, to the last place, so that a drag loop or a monitor slower than the
      // mouse follows it without falling behind.
      if (m_moveWaiting) {
        m_moveWaiting = false;
        if (HWND view = viewWindow(); view && moveTo(view, m_moveAt, more)) return true;
        continue;
      }
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // the quit stands: a command that the end of input cancels reads no more either
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    HWND view = viewWindow();
    if (view && m.hwnd == view && m.message == WM_MOUSEMOVE && !m_panning) {
      m_moveWaiting = true;
      m_moveAt = POINT{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
      continue;
    }
    if (m_moveWaiting) {
      // the move comes before what followed it
      m_moveWaiting = false;
      m_held = m;
      if (view && moveTo(view, m_moveAt, more)) return true;
      continue;
    }
    // a drag loop reads the mouse and single keys as they come
    const bool dragLoop = reader.reading();
    if (m.hwnd == m_frame && m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE) return false;
    if (dragLoop && dragKey(m, more)) return true;
    if (!dragLoop && m.message == WM_KEYDOWN && m.wParam == VK_F2) {
      toggleTextWindow();
      continue;
    }
    // Typing over the drawing, or in the history, types on the command line (the history keeps
    // its keys that scroll it).
    const bool typing = m.message == WM_CHAR || (m.message == WM_KEYDOWN && (m.wParam == VK_RETURN ||
                                                                            m.wParam == VK_ESCAPE || m.wParam == VK_SPACE));
    if (!dragLoop && typing && ((view && m.hwnd == view) || m.hwnd == m_history)) {
      SetFocus(m_input);
      m.hwnd = m_input;
    }
    // (the keys that answer are not translated: no character of them reaches the edit, and no
    // key typed after them is taken here)
    if (m.hwnd == m_input && m.message == WM_KEYDOWN) {
      if (m.wParam == VK_ESCAPE) {
        // Esc cancels the command as at the terminal
        SetWindowTextW(m_input, L"");
        more = L"\x1b";
        return true;
      }
      if (m.wParam == VK_RETURN || (m.wParam == VK_SPACE && spaceAnswers(line))) {
        answer(more);
        return true;
      }
      if (m.wParam == VK_UP || m.wParam == VK_DOWN) {
        recall(m.wParam == VK_UP);
        continue;
      }
    }
    if (m.message == WM_MOUSEWHEEL && WindowFromPoint(m.pt) == m_history) {
      // the wheel over the history scrolls it, wherever the keyboard is
      SendMessageW(m_history, WM_MOUSEWHEEL, m.wParam, m.lParam);
      continue;
    }
    if (view && m.message == WM_MOUSEWHEEL && WindowFromPoint(m.pt) == view) {
      // the wheel goes to the window with the focus; over the drawing it zooms the drawing
      POINT c = m.pt;
      ScreenToClient(view, &c);
      zoom(view, c, GET_WHEEL_DELTA_WPARAM(m.wParam) / WHEEL_DELTA);
      continue;
    }
    if (view && m.hwnd == view) {
      POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
      switch (m.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a second press soon after the first is a press as well
          SetFocus(m_input);
          if (dragLoop) {
            if (event(L"pick", view, p, more)) return true;
            continue;
          }
          // a point answers a command's prompt; at the command prompt it is not a command
          if (!CadHost::instance().commands().cmdActive()) continue;
          more = pointText(view, p);
          if (more.empty()) continue;
          more += L"\n";
          return true;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
          if (dragLoop) {
            if (event(L"right", view, p, more)) return true;
            continue;
          }
          // a right click answers the prompt as Enter does
          answer(more);
          SetFocus(m_input);
          return true;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
          // the click answered: no menu follows it
          if (!dragLoop) continue;
          break;
        case WM_MBUTTONDOWN:
          m_panning = true;
          m_panFrom = p;
          SetCapture(view);
          continue;
        case WM_MOUSEMOVE:
          if (m_panning) {
            pan(view, m_panFrom, p);
            m_panFrom = p;
            continue;
          }
          break;
        case WM_MBUTTONUP:
          if (m_panning) {
            m_panning = false;
            ReleaseCapture();
            continue;
          }
          break;
        case WM_CHAR:
        case WM_KEYDOWN:
          // typing over the drawing types on the command line
          SetFocus(m_input);
          m.hwnd = m_input;
          break;
      }
    }
    // the applications' windows see their messages first, as in the framework's own loop (a
    // dialog's keyboard: Tab, arrows, Enter, Esc, access keys)
    if (CWnd::WalkPreTranslateTree(nullptr, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

bool CadDesktop::spaceAnswers(const CadCommandLine& line) const {
  if (!line.blankEndsAnswer()) return false;
  // a LISP expression being typed takes its blanks
  wchar_t text[1024] = L"";
  GetWindowTextW(m_input, text, 1024);
  const std::wstring t = text;
  const size_t start = t.find_first_not_of(L' ');
  return start == std::wstring::npos || t[start] != L'(';
}

bool CadDesktop::moveTo(HWND view, POINT client, std::wstring& more) {
  // The display tells of the mouse at each press and release of a button too: the cursor resting
  // on the same point of the drawing has not moved.
  std::wstring at = pointText(view, client);
  if (at.empty() || at == m_cursorAt) return false;
  m_cursorAt = at;
  // a drag loop hears of the move; else the input-point monitors do
  CadInputReader& reader = CadHost::instance().inputReader();
  if (!reader.reading()) {
    reader.moveCursor(at);
    return false;
  }
  more = L"move " + at + L"\n";
  return true;
}

bool CadDesktop::event(const wchar_t* kind, HWND view, POINT client, std::wstring& more) {
  std::wstring at = pointText(view, client);
  if (at.empty()) return false;
  more = std::wstring(kind) + L" " + at + L"\n";
  return true;
}

bool CadDesktop::dragKey(const MSG& m, std::wstring& more) {
  // Keys typed into the command line's box or over the drawing are the drag loop's, one by one;
  // Enter and Esc are taken untranslated, so no character follows them.
  if (m.hwnd != m_input && m.hwnd != viewWindow()) return false;
  if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
    more = L"\x1b";
  else if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN)
    more = L"key 13\n";
  else if (m.message == WM_CHAR && m.wParam != VK_RETURN && m.wParam != VK_ESCAPE && m.wParam <= 0x7FFF)
    more = L"key " + std::to_wstring(m.wParam) + L"\n";
  else
    return false;
  return true;
}
