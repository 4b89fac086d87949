// A display of its own for a test: a virtual X server (Xvfb) on a free display
// number with a small window manager (openbox), the person at it played by
// xdotool, and screenshots read back from the server.
//
//   XDisplayServer x;
//   if (!x.Start()) GTEST_SKIP() << x.Why();
//   ktn::ui::StartDisplayPresenter(x.Name().c_str());
//   x.Xdotool("mousemove 100 100 click 1");
#pragma once

#include <ui/WinUser.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace ktn::testing {

class XDisplayServer {
 public:
  XDisplayServer() = default;
  ~XDisplayServer();  // stops both programs
  XDisplayServer(const XDisplayServer&) = delete;
  XDisplayServer& operator=(const XDisplayServer&) = delete;

  // Starts the server and the window manager and waits until the manager
  // runs. False, with the reason in Why(), when a program is missing or fails.
  bool Start(int width = 1920, int height = 1080);
  void Stop();
  const std::string& Name() const { return m_name; }  // ":N"
  const std::string& Why() const { return m_why; }

  // Runs xdotool (or another X client) on the display and waits for it; the
  // exit code, -1 when it could not run or took longer than 10 seconds.
  int Xdotool(const std::string& arguments) const;
  int Xdotool(const std::string& arguments, std::string& output) const;
  int Run(const std::string& commandLine) const;
  // The same with what it printed on its standard output.
  int Run(const std::string& commandLine, std::string& output) const;

  // A screenshot of an area of the screen (RGB24); null when the server fails.
  cairo_surface_t* Screenshot(const RECT& area) const;
  // What an X window itself holds (ARGB32): for a window of 32-bit pixels
  // their own alpha, which no compositing manager has blended; others opaque.
  // `depth` gets the window's depth. Null when the server fails.
  cairo_surface_t* WindowPixels(unsigned long window, int* depth = nullptr) const;
  // Whether an X window is mapped and viewable, and the value of one of its
  // window properties (32-bit items), read by a client of our own.
  bool Viewable(unsigned long window) const;
  std::vector<unsigned long> Property(unsigned long window, const char* name) const;
  // Where an X window lies on the screen (its inside, without the manager's frame).
  RECT WindowArea(unsigned long window) const;
  // The window that has the keyboard focus.
  unsigned long Focus() const;

 private:
  int m_server = -1, m_manager = -1;  // process ids
  std::string m_name, m_why;
  struct Connection;
  Connection* m_conn = nullptr;
};

// Runs the calling thread's messages, with the display in step, until the
// condition holds; false when it still does not after `ms` milliseconds.
bool RunDisplayUntil(const std::function<bool()>& done, int ms = 8000);

// How many pixels of two pictures of the same size differ by more than
// `tolerance` in any channel; -1 when their sizes differ. A picture written
// out as `diffPng` (when given) shows them in red.
long DifferentPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance = 8, const char* diffPng = nullptr);

// The part of a PNG file (a headless snapshot) at an offset, of a size.
cairo_surface_t* CropPng(const char* file, int x, int y, int width, int height);

}  // namespace ktn::testing
