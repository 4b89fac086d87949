/*
 * Runs a private X display for tests. Start checks that the three programs are on the path, forks
 * Xvfb and reads its display number from a pipe, opens an XCB connection of its own, then forks
 * openbox and waits until a probe window gets framed. The two process ids and the connection live
 * in the object. Stop closes the connection, then the manager, then the server, and is called on
 * each failed step of Start and from the destructor. Every query method reads through that
 * connection and answers empty, zero or null while there is none; Run and Xdotool instead start a
 * shell command with DISPLAY set to the name.
 */
#include "XDisplayServer.h"

#include <ui/Input.h>
#include <ui/Presenter.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ktn::testing {

// Holds no state that the header names; `screen` is the first screen of the setup, whose root and
// root visual the other methods use.
struct XDisplayServer::Connection {
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
};

namespace {

// `command -v` exits 0 only when the shell finds the program; its output is discarded, so only the
// status counts.
bool OnPath(const char* program) {
  std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Starts a program with DISPLAY set (when given), its output thrown away; the
// file descriptor `keep` stays open in it.
int Spawn(const std::vector<std::string>& argv, const std::string& display, int keep = -1) {
  // The parent gets the child's pid back at once; everything below runs in the child.
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The child's standard streams all point at /dev/null, and descriptors 3 to 255 other than
  // `keep` are closed, so the child holds no copies of the parent's pipes; Xvfb writes its display
  // number on `keep`.
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep) close(fd);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp fails; 127 is the shell's status for a command not found, and _exit
  // skips the atexit handlers and stream buffers the child copied from the parent.
  _exit(127);
}

// Sends SIGTERM and polls without blocking for up to 200 × 10 ms = 2 seconds; a process still
// running then gets SIGKILL and a blocking wait. Either way it is reaped and `pid` becomes -1, so
// a second call returns at once.
void StopProcess(int& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// only_if_exists is 0, so the server creates the atom when it is new; a failed reply gives
// XCB_ATOM_NONE, and free on a null reply does nothing.
xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(r);
  return a;
}

}  // namespace

XDisplayServer::~XDisplayServer() { Stop(); }

bool XDisplayServer::Start(int width, int height) {
  // All three programs are checked before anything starts, so a missing one leaves no process
  // behind and Why() names it.
  for (const char* p : {"Xvfb", "openbox", "xdotool"})
    if (!OnPath(p)) {
      m_why = std::string(p) + " is not installed";
      return false;
    }
  // Xvfb's -displayfd writes the display number it picked into the write end; the parent closes
  // its own copy after the fork, so a read sees end of file once the server's copy is gone.
  int fds[2];
  if (pipe(fds) != 0) {
    m_why = "no pipe";
    return false;
  }
  // 1920 and 1080 give "1920x1080x24"; at depth 24 the server keeps 32 bits a pixel, which the
  // pixel readers below take for granted.
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -nolisten tcp keeps to the local socket, -noreset stops the server resetting when its last
  // client leaves, and XTEST is the extension xdotool uses to fake input.
  m_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                    "-noreset", "+extension", "XTEST"},
                   "", fds[1]);
  close(fds[1]);
  // the server writes its display number when it is ready
  std::string number;
  // Polls in 100 ms slices for up to 10 seconds and appends each read, since the number can arrive
  // in pieces; a newline ends it, and so does a read of 0 or an error.
  pollfd p{fds[0], POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    m_why = "Xvfb did not start";
    Stop();
    return false;
  }
  m_name = ":" + number;
  // Allocated before the connect check so that Stop frees it; xcb_connect returns a connection
  // object even on failure, and xcb_disconnect releases it.
  m_conn = new Connection;
  m_conn->c = xcb_connect(m_name.c_str(), nullptr);
  if (xcb_connection_has_error(m_conn->c)) {
    m_why = "cannot connect to " + m_name;
    Stop();
    return false;
  }
  m_conn->screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn->c)).data;
  // openbox gets DISPLAY set to the new name.
  m_manager = Spawn({"openbox", "--sm-disable"}, m_name);
  // the manager runs once it frames a window mapped to find out
  xcb_connection_t* c = m_conn->c;
  // A 10×10 probe on the root: a running manager reparents it into its frame, so its parent stops
  // being the root.
  xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, m_conn->screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, m_conn->screen->root_visual, 0, nullptr);
  bool mapped = false;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Each round maps the probe and checks ten times at 20 ms, about 200 ms a round, until 10
  // seconds have passed.
  while (!mapped && std::chrono::steady_clock::now() < until) {
    xcb_map_window(c, probe);
    xcb_flush(c);
    for (int i = 0; i < 10 && !mapped; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
      // The reparent alone is not enough: the probe must also be viewable, which needs the frame
      // mapped too.
      mapped = t && t->parent != m_conn->screen->root && Viewable(probe);
      free(t);
    }
  }
  // The probe is destroyed whether or not it was framed.
  xcb_destroy_window(c, probe);
  xcb_flush(c);
  if (mapped) return true;
  m_why = "openbox did not start";
  Stop();
  return false;
}

// Each part is released only when present, and StopProcess ignores -1, so Stop can follow a
// partial Start, run twice, or run from the destructor.
void XDisplayServer::Stop() {
  if (m_conn) {
    if (m_conn->c) xcb_disconnect(m_conn->c);
    delete m_conn;
    m_conn = nullptr;
  }
  StopProcess(m_manager);
  StopProcess(m_server);
}

int XDisplayServer::Xdotool(const std::string& arguments) const { return Run("xdotool " + arguments); }
int XDisplayServer::Xdotool(const std::string& arguments, std::string& output) const {
  // A search walks the window tree: a window destroyed during the walk (a menu or tip closing)
  // makes xdotool end on an X error (BadWindow) with status 1. With --sync, whose only other ends
  // are a window found or the time limit, that status means the walk was cut short: it is made
  // again.
  const bool syncSearch = arguments.rfind("search --sync", 0) == 0;
  // At most five runs (attempts 0 to 4); any status other than 1, or a command that is not a
  // "search --sync", returns at once. Only the last run's output is appended to `output`.
  for (int attempt = 0;; ++attempt) {
    std::string out;
    const int code = Run("xdotool " + arguments, out);
    if (code != 1 || !syncSearch || attempt == 4) {
      output += out;
      return code;
    }
  }
}

int XDisplayServer::Run(const std::string& commandLine) const {
  std::string out;
  return Run(commandLine, out);
}

int XDisplayServer::Run(const std::string& commandLine, std::string& output) const {
  // The command goes through the shell, e.g. "DISPLAY=:1 timeout 10 xdotool mousemove 100 100";
  // timeout ends it after 10 seconds with status 124, reported as -1 below like a command ended by
  // a signal.
  std::string cmd = "DISPLAY=" + m_name + " timeout 10 " + commandLine;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) output.append(buf, n);
  int status = pclose(f);
  if (!WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == 124 ? -1 : code;
}

cairo_surface_t* XDisplayServer::Screenshot(const RECT& area) const {
  if (!m_conn) return nullptr;
  // right and bottom are exclusive: {10, 20, 110, 70} gives 100 × 50.
  int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return nullptr;
  xcb_get_image_reply_t* r = xcb_get_image_reply(
      m_conn->c,
      xcb_get_image(m_conn->c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_conn->screen->root, static_cast<int16_t>(area.left),
                    static_cast<int16_t>(area.top), static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u),
      nullptr);
  if (!r) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // cairo requires a flush before writing the surface's data directly and mark_dirty after.
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t* src = xcb_get_image_data(r);
  int len = xcb_get_image_data_length(r);
  // The reply's rows are derived from its length: 100 pixels at 32 bits give 400 bytes a row; min
  // of both strides keeps each copy inside both buffers.
  int srcStride = len / h;  // 32 bits a pixel at depth 24
  for (int y = 0; y < h; ++y)
    memcpy(dst + y * stride, src + y * srcStride, static_cast<size_t>(std::min(stride, srcStride)));
  cairo_surface_mark_dirty(s);
  free(r);
  return s;
}

// Reads the window's own contents at its own size from its origin; the caller owns the returned
// surface.
cairo_surface_t* XDisplayServer::WindowPixels(unsigned long window, int* depth) const {
  if (!m_conn || !window) return nullptr;
  auto xw = static_cast<xcb_window_t>(window);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_conn->c, xcb_get_geometry(m_conn->c, xw), nullptr);
  if (!g) return nullptr;
  int w = g->width, h = g->height;
  free(g);
  xcb_get_image_reply_t* r = xcb_get_image_reply(m_conn->c,
                                                 xcb_get_image(m_conn->c, XCB_IMAGE_FORMAT_Z_PIXMAP, xw, 0, 0,
                                                               static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u),
                                                 nullptr);
  if (!r || w <= 0 || h <= 0) {
    free(r);
    return nullptr;
  }
  if (depth) *depth = r->depth;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t* src = xcb_get_image_data(r);
  int srcStride = xcb_get_image_data_length(r) / h;  // 32 bits a pixel at depth 24 and 32
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(dst + y * stride);
    memcpy(out, src + y * srcStride, static_cast<size_t>(std::min(stride, srcStride)));
    // cairo's ARGB32 reads the top byte as alpha, so pixels of any depth other than 32 are made
    // opaque; depth 32 keeps the alpha the window holds.
    if (r->depth != 32)
      for (int x = 0; x < w; ++x) out[x] |= 0xFF000000u;
  }
  cairo_surface_mark_dirty(s);
  free(r);
  return s;
}

// Viewable means the window and every ancestor are mapped; a failed reply, such as for a destroyed
// window, counts as not viewable.
bool XDisplayServer::Viewable(unsigned long window) const {
  if (!m_conn || !window) return false;
  xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
      m_conn->c, xcb_get_window_attributes(m_conn->c, static_cast<xcb_window_t>(window)), nullptr);
  bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  free(r);
  return v;
}

std::vector<unsigned long> XDisplayServer::Property(unsigned long window, const char* name) const {
  std::vector<unsigned long> out;
  if (!m_conn) return out;
  // Asks for up to 1024 32-bit items of any type without deleting the property.
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(m_conn->c,
                             xcb_get_property(m_conn->c, 0, static_cast<xcb_window_t>(window), Intern(m_conn->c, name),
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                             nullptr);
  // Only format 32 is read, so 8- and 16-bit properties give an empty vector, as does a missing
  // one; the value length is in bytes, so 12 bytes give three items.
  if (r && r->format == 32) {
    auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out.push_back(v[i]);
  }
  free(r);
  return out;
}

RECT XDisplayServer::WindowArea(unsigned long window) const {
  RECT r{};
  if (!m_conn) return r;
  auto w = static_cast<xcb_window_t>(window);
  // Geometry gives the size; translating the window's (0, 0) to the root gives its place on the
  // screen through any frame. A window at (5, 23) inside a frame at (100, 100), 400 × 300, gives
  // {105, 123, 505, 423}.
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_conn->c, xcb_get_geometry(m_conn->c, w), nullptr);
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      m_conn->c, xcb_translate_coordinates(m_conn->c, w, m_conn->screen->root, 0, 0), nullptr);
  // Either reply failing leaves the all-zero RECT.
  if (g && t) r = RECT{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
  free(g);
  free(t);
  return r;
}

unsigned long XDisplayServer::Focus() const {
  if (!m_conn) return 0;
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(m_conn->c, xcb_get_input_focus(m_conn->c), nullptr);
  unsigned long f = r ? r->focus : 0;
  free(r);
  return f;
}

// Compares the low three bytes of each pixel word (blue, green and red in cairo's native-endian
// layout), ignoring alpha; a pixel counts once however many channels differ. At tolerance 8, reds
// of 100 and 109 differ (9 > 8), 100 and 108 do not.
long DifferentPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance, const char* diffPng) {
  if (!a || !b) return -1;
  int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  // The size is taken from `a` and must match `b` exactly.
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  cairo_surface_t* diff = diffPng ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h) : nullptr;
  long n = 0;
  for (int y = 0; y < h; ++y) {
    auto* ra = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    auto* rb = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
    uint32_t* rd =
        diff
            ? reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(diff) + y * cairo_image_surface_get_stride(diff))
            : nullptr;
    for (int x = 0; x < w; ++x) {
      bool differs = false;
      for (int sh = 0; sh < 24; sh += 8) {
        int ca = static_cast<int>((ra[x] >> sh) & 0xFF), cb = static_cast<int>((rb[x] >> sh) & 0xFF);
        if (std::abs(ca - cb) > tolerance) differs = true;
      }
      if (differs) ++n;
      // Differing pixels are drawn pure red, the others copied from `a` without alpha.
      if (rd) rd[x] = differs ? 0xFF0000 : (ra[x] & 0xFFFFFF);
    }
  }
  if (diff) {
    cairo_surface_mark_dirty(diff);
    cairo_surface_write_to_png(diff, diffPng);
    cairo_surface_destroy(diff);
  }
  return n;
}

cairo_surface_t* CropPng(const char* file, int x, int y, int width, int height) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(file);
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(out);
  // Painting at (-x, -y) puts the PNG's (x, y) at the origin; parts that fall outside the PNG keep
  // the new surface's cleared black.
  cairo_set_source_surface(cr, png, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  return out;
}

bool RunDisplayUntil(const std::function<bool()>& done, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Each round brings the display in step and runs pending messages before testing, so the
  // condition sees their effect; the 5 ms sleep paces the rounds.
  while (std::chrono::steady_clock::now() < until) {
    ktn::ui::SyncDisplay();
    ktn::ui::PumpMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace ktn::testing
