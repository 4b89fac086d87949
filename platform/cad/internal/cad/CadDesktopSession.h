#pragma once
// The host program on a display, as the program drives it (made by the windows library; see
// CadDesktop there for what a person sees and does).
#include <string>

class CadCommandLine;

class CadDesktopSession {
 public:
  virtual ~CadDesktopSession() = default;
  // Shows the host's windows on a display (empty: the one DISPLAY names); false with a message
  // when the display cannot be opened.
  virtual bool start(const std::wstring& display, std::wstring& error) = 0;
  // Takes the windows off the display.
  virtual void stop() = 0;
  // The command line's input: runs the windows until the person gives a line; false when the
  // frame is closed or the display went away (the end of input).
  virtual bool nextInput(CadCommandLine& line, std::wstring& more) = 0;
  // Whether the input ended because the display went away (its server ended).
  virtual bool displayLost() const = 0;
};
