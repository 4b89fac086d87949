// The host as a desktop program: its frame on a display, with the drawing view above and the
// command line below (the last lines it printed, and the line being typed). The person's input
// reaches the command line as the terminal's would: a line typed and Enter, Esc; a left click in
// the view at a prompt answers with that point; the wheel zooms about the cursor and the middle
// button drags the view.
#pragma once

#include <ui/WinUser.h>

#include <string>

class CadCommandLine;

class CadDesktop {
 public:
  // The height of the command line under the view, in pixels.
  static constexpr int kCommandLineHeight = 92;

  // Shows the host's windows on a display (empty: the one DISPLAY names) and adds the command
  // line to the frame; false with a message when the display cannot be opened.
  bool start(const std::wstring& display, std::wstring& error);
  // Takes the windows off the display.
  void stop();
  // The command line's input: runs the windows until the person gives a line; false when the
  // frame is closed (the end of input).
  bool nextInput(CadCommandLine& line, std::wstring& more);

  // The text of a point of the view's window (client pixels) as the command line reads it (UCS).
  static std::wstring pointText(HWND view, POINT client);

 private:
  void layout();
  void showHistory(const std::wstring& transcript);
  void zoom(HWND view, POINT client, int notches);
  void pan(HWND view, POINT from, POINT to);

  HWND m_frame = nullptr, m_history = nullptr, m_input = nullptr;
  SIZE m_laidOut{};
  bool m_panning = false;
  POINT m_panFrom{};
  size_t m_shownLength = static_cast<size_t>(-1);
};
