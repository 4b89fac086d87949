// cadhost on a display: the person types a command on the command line, picks its points with
// the mouse in the drawing view and closes the frame; the drawing is saved as it was drawn.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <iterator>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "CadDesktop.h"
#include "CadHostProgram.h"
#include "CadHostRun.h"
#include "CadStatusBar.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "XDisplayServer.h"
#include "cad/CadDrawingView.h"
#include "cad/CadView.h"

namespace {

using ktn::testing::XDisplayServer;

using cadtest::CadHostRun;

// The LINE entities of a DXF file: start and end (x, y).
std::vector<std::array<double, 4>> linesOf(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  for (std::string s; std::getline(in, s);) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t b = s.find_first_not_of(' ');
    v.push_back(b == std::string::npos ? "" : s.substr(b));
  }
  std::vector<std::array<double, 4>> out;
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    if (v[i] != "0" || v[i + 1] != "LINE") continue;
    std::array<double, 4> l{};
    for (size_t j = i + 2; j + 1 < v.size() && v[j] != "0"; j += 2) {
      if (v[j] == "10") l[0] = std::stod(v[j + 1]);
      if (v[j] == "20") l[1] = std::stod(v[j + 1]);
      if (v[j] == "11") l[2] = std::stod(v[j + 1]);
      if (v[j] == "21") l[3] = std::stod(v[j + 1]);
    }
    out.push_back(l);
  }
  return out;
}

TEST(CadHostDesktopOptions, DisplayOptionsAndADisplayThatCannotBeOpened) {
  CadHostProgram::Options o;
  std::wstring error;
  ASSERT_TRUE(CadHostProgram::ParseArguments({L"--gui"}, o, error));
  EXPECT_TRUE(o.desktop);
  EXPECT_TRUE(o.display.empty());
  CadHostProgram::Options named;
  ASSERT_TRUE(CadHostProgram::ParseArguments({L"--display", L":5", L"plan.dxf"}, named, error));
  EXPECT_TRUE(named.desktop);
  EXPECT_EQ(L":5", named.display);
  EXPECT_FALSE(CadHostProgram::ParseArguments({L"--display"}, named, error));
  // no display to open: a clear message and its own exit code, nothing saved
  const CadHostRun nodisplay("nodisplay", "cadhost-desktop");
  CadHostRun::Launch launch;
  launch.unset = {"DISPLAY"};
  auto r = nodisplay.run({"--gui", "-o", nodisplay.path("never.dxf")}, launch);
  EXPECT_EQ(r.status, 6) << r.transcript;
  EXPECT_NE(std::string::npos, r.transcript.find("无法打开显示")) << r.transcript;
  EXPECT_FALSE(std::ifstream(nodisplay.path("never.dxf")).good());
}

// cadhost on a display of the test's own, saving its drawing (and a picture of its view) when the
// person closes its frame.
class CadHostDesktop : public ::testing::Test {
 protected:
  // the frame is 1024 x 768 with the sizing border and caption the window manager replaces
  static constexpr int viewW = 1024 - 8, viewH = 768 - 8 - 23 - CadDesktop::kCommandLineHeight - CadStatusBar::kHeight;

  void SetUp() override {
    if (!x.Start()) GTEST_SKIP() << x.Why();
    run = std::make_unique<CadHostRun>(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                       "cadhost-desktop");
    d = run->dir();
  }
  // Starts the host on the display with more options (saving its drawing with -o unless told
  // not to); its frame has the keyboard.
  void launch(const std::vector<std::string>& options = {}, bool save = true) {
    std::string size = std::to_string(viewW) + "x" + std::to_string(viewH);
    host = std::thread([this, size, options, save] {
      std::vector<std::string> arguments{"--display", x.Name()};
      arguments.insert(arguments.end(), options.begin(), options.end());
      if (save) arguments.insert(arguments.end(), {"-o", d + "/drawn.dxf"});
      arguments.insert(arguments.end(), {"--png", d + "/view.png", "--size", size});
      CadHostRun::Launch launch;
      launch.seconds = runSeconds;
      const CadHostRun::Result r = run->run(arguments, launch);
      status = r.status;
      out = r.transcript;
      ended = true;
    });
    std::string found;
    // the frame's title names the drawing
    EXPECT_EQ(0, x.Xdotool("search --sync --name '^cadhost - \\['", found)) << out;
    frame = std::strtoul(found.c_str(), nullptr, 10);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (x.Focus() != frame && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frame, x.Focus()) << "the frame takes the keyboard";
  }
  void TearDown() override {
    if (host.joinable()) {
      x.Xdotool("key alt+F4");
      host.join();
    }
  }
  // The person closes the frame; the host ends.
  void close() {
    EXPECT_EQ(0, x.Xdotool("key alt+F4")) << "the window manager closes the frame";
    host.join();
    EXPECT_EQ(status, 0) << out;
  }
  void at(POINT p, const std::string& then) {
    EXPECT_EQ(0, x.Xdotool("mousemove --window " + std::to_string(frame) + " " + std::to_string(p.x) + " " +
                           std::to_string(p.y) + " " + then));
  }
  // What the display shows of the view once it stops changing (the caller destroys it).
  cairo_surface_t* settledView() {
    RECT area = x.WindowArea(frame);
    return settled(RECT{area.left, area.top, area.left + viewW, area.top + viewH});
  }
  // What the display shows of an area of the screen once it stops changing (the caller destroys it).
  cairo_surface_t* settled(const RECT& view) {
    cairo_surface_t* shown = nullptr;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cairo_surface_t* now = x.Screenshot(view);
      bool same = shown && ktn::testing::DifferentPixels(shown, now, 0) == 0;
      if (shown) cairo_surface_destroy(shown);
      shown = now;
      if (same && i > 3) break;
    }
    return shown;
  }
  // The world point under a pixel of the view the host starts with.
  static AcGePoint3d startWorld(POINT p) {
    CadView start;
    AcGeMatrix3d toDevice;
    EXPECT_TRUE(CadDrawingView::worldToDevice(start, viewW, viewH, toDevice));
    return AcGePoint3d(p.x, p.y, 0).transformBy(toDevice.inverse());
  }

  // The person draws a line from one pick to another with LINE.
  void drawLine(POINT a, POINT b) {
    EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
    EXPECT_EQ(0, x.Xdotool("key Return"));
    at(a, "click 1");
    at(b, "click 1");
    EXPECT_EQ(0, x.Xdotool("key Return"));
  }
  // The display's server ends; how long the host takes to end after it (the test's limit when
  // it does not).
  std::chrono::milliseconds killDisplay() {
    auto killed = std::chrono::steady_clock::now();
    x.Stop();
    while (!ended && std::chrono::steady_clock::now() - killed < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    host.join();
    return took;
  }

  XDisplayServer x;
  std::unique_ptr<CadHostRun> run;
  std::string d, out;
  std::atomic<bool> ended{false};
  int runSeconds = 60;  // the host's limit (a sanitized host is slow)
  int status = -1;
  std::thread host;
  unsigned long frame = 0;
};

TEST_F(CadHostDesktop, TwoPicksWithTheMouseDrawALineThatIsSaved) {
  launch();
  RECT area = x.WindowArea(frame);
  EXPECT_EQ(1024 - 8, area.right - area.left);
  EXPECT_EQ(768 - 8 - 23, area.bottom - area.top);
  // a click at the command prompt is no command
  at({300, 300}, "click 1");

  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  const POINT picks[] = {{200, 400}, {640, 150}};
  for (POINT p : picks) at(p, "click 1");
  at({5, viewH + 40}, "");
  EXPECT_EQ(0, x.Xdotool("key Return"));
  // what the display shows once it stops changing
  cairo_surface_t* shown = settledView();
  if (shown) cairo_surface_write_to_png(shown, (d + "/display.png").c_str());
  close();
  EXPECT_EQ(std::string::npos, out.find("未知命令")) << out;

  // the points are those under the pixels clicked, in the view the host starts with
  AcGePoint3d a = startWorld(picks[0]), b = startWorld(picks[1]);
  auto lines = linesOf(d + "/drawn.dxf");
  ASSERT_EQ(1u, lines.size()) << out;
  EXPECT_NEAR(a.x, lines[0][0], 1e-5);
  EXPECT_NEAR(a.y, lines[0][1], 1e-5);
  EXPECT_NEAR(b.x, lines[0][2], 1e-5);
  EXPECT_NEAR(b.y, lines[0][3], 1e-5);

  // the display showed the view as the host's own picture of it
  cairo_surface_t* picture = ktn::testing::CropPng((d + "/view.png").c_str(), 0, 0, viewW, viewH);
  long differs = ktn::testing::DifferentPixels(picture, shown, 8, (d + "/diff.png").c_str());
  EXPECT_GE(differs, 0);
  EXPECT_LE(differs, 50) << d;
  if (picture) cairo_surface_destroy(picture);
  if (shown) cairo_surface_destroy(shown);
}

TEST_F(CadHostDesktop, WheelZoomsAboutTheCursorAndTheMiddleButtonDragsTheView) {
  launch();
  const POINT p{400, 300}, moved{500, 350};
  at(p, "click 4");  // a notch forward: closer, the point under the cursor stays
  at(p, "mousedown 2");
  at({450, 320}, "");
  at(moved, "mouseup 2");  // the drawing follows the cursor
  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  at(moved, "click 1");
  at({moved.x + 125, moved.y}, "click 1");  // 125 pixels a notch closer: 100 pixels of the start view
  EXPECT_EQ(0, x.Xdotool("key Return"));
  close();
  auto lines = linesOf(d + "/drawn.dxf");
  ASSERT_EQ(1u, lines.size()) << out;
  AcGePoint3d a = startWorld(p), b = startWorld({p.x + 100, p.y});
  EXPECT_NEAR(a.x, lines[0][0], 1e-5);
  EXPECT_NEAR(a.y, lines[0][1], 1e-5);
  EXPECT_NEAR(b.x, lines[0][2], 1e-5);
  EXPECT_NEAR(b.y, lines[0][3], 1e-5);
}

// An application's drag loop on the display: it reads the mouse's moves over the view, its left
// and right buttons and the keys one by one, each point the one under the cursor.
TEST_F(CadHostDesktop, ADragLoopReadsTheMouseAndTheKeysAsTheyCome) {
  launch({"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx"});
  EXPECT_EQ(0, x.Xdotool("type --delay 10 TRACKA"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  const POINT moved{250, 200}, picked{600, 120}, right{90, 420};
  at(moved, "");
  at(picked, "click 1");
  at(right, "click 3");
  // keys one right after the other, each an event
  EXPECT_EQ(0, x.Xdotool("type a"));
  EXPECT_EQ(0, x.Xdotool("key --delay 0 Return Escape"));
  // after the loop, the command prompt is back: a command typed runs
  EXPECT_EQ(0, x.Xdotool("type --delay 10 HELLOA"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  close();

  // the events in the order they came
  struct Event {
    int type;
    std::string value;
  };
  std::vector<Event> events;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    char value[128] = "";
    int type = 0;
    if (std::sscanf(l.c_str(), "EVENT %d %127s", &type, value) == 2) events.push_back({type, value});
  }
  auto pointOf = [&](const Event& e, POINT pixel) {
    AcGePoint3d want = startWorld(pixel);
    double px = 0, py = 0, pz = 1;
    ASSERT_EQ(3, std::sscanf(e.value.c_str(), "%lf,%lf,%lf", &px, &py, &pz)) << e.value;
    // printed with six digits
    EXPECT_NEAR(want.x, px, 1e-5 * std::max(1.0, std::abs(want.x))) << e.value;
    EXPECT_NEAR(want.y, py, 1e-5 * std::max(1.0, std::abs(want.y))) << e.value;
    EXPECT_EQ(0, pz);
  };
  const std::vector<std::pair<int, POINT>> expected = {{5, moved}, {5, picked}, {3, picked}, {5, right}, {25, right}};
  ASSERT_EQ(expected.size() + 2, events.size()) << out;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].first, events[i].type);
    pointOf(events[i], expected[i].second);
  }
  EXPECT_EQ(2, events[5].type);
  EXPECT_EQ("97", events[5].value) << "a";
  EXPECT_EQ(2, events[6].type);
  EXPECT_EQ("13", events[6].value) << "Enter";
  EXPECT_NE(std::string::npos, out.find("END -5002")) << "Esc ends the loop\n" << out;
  EXPECT_NE(std::string::npos, out.find("HELLO A")) << out;
  EXPECT_EQ(std::string::npos, out.find("错误")) << out;
}

// The host's CPU time so far (user and system), from the process's statistics.
double cpuSeconds(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The host waiting for the person uses next to no CPU: nothing looks at the display or the
// windows until something happens.
TEST_F(CadHostDesktop, AnIdleHostUsesUnderOnePercentOfACore) {
  runSeconds = 180;  // ten seconds of it idle
  launch();
  drawLine({200, 400}, {640, 150});
  std::string pid;
  ASSERT_EQ(0, x.Xdotool("getwindowpid " + std::to_string(frame), pid));
  const long host = std::strtol(pid.c_str(), nullptr, 10);
  ASSERT_GT(host, 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double before = cpuSeconds(host);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double used = cpuSeconds(host) - before;
  EXPECT_GE(used, 0);
  EXPECT_LT(used, 0.1) << "CPU seconds over 10 s of waiting";
  // and it still answers at once
  drawLine({100, 100}, {300, 120});
  close();
  EXPECT_EQ(2u, linesOf(d + "/drawn.dxf").size()) << out;
}

// The display's server ends: the host ends within a second or two as when its frame is closed,
// saving what -o names (and saying so), or saying that nothing is saved.
TEST_F(CadHostDesktop, KillingTheDisplayEndsTheHostAsClosingItsFrameDoes) {
  launch();
  drawLine({200, 400}, {640, 150});
  // a command left waiting for its first point
  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(killDisplay().count(), 2000);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("与显示的连接已断开")) << out;
  EXPECT_NE(std::string::npos, out.find("图形已保存: " + d + "/drawn.dxf")) << out;
  EXPECT_EQ(1u, linesOf(d + "/drawn.dxf").size()) << out;
}

TEST_F(CadHostDesktop, KillingTheDisplayWithoutASaveTargetSavesNothingAndSaysSo) {
  launch({}, false);
  drawLine({200, 400}, {640, 150});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(killDisplay().count(), 2000);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("与显示的连接已断开")) << out;
  EXPECT_NE(std::string::npos, out.find("没有指定 -o，图形没有保存")) << out;
  EXPECT_FALSE(std::ifstream(d + "/drawn.dxf").good());
}

// The pixels of the host's tool tip box (its pale yellow).
long tooltipPixels(cairo_surface_t* s) {
  if (!s) return -1;
  cairo_surface_flush(s);
  long n = 0;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px = reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
      if (px == 0xFFFFE1) ++n;
    }
  return n;
}
// The mouse resting on an entity while a monitor watches the cursor: the entity lit and the tool
// tip show on the display at once, and go when the cursor leaves it; what shows is the host's own
// picture of the view.
TEST_F(CadHostDesktop, HoveringAnEntityShowsTheMonitorsToolTipAndHighlight) {
  launch({"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx"});
  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  at({200, 400}, "click 1");
  at({640, 150}, "click 1");
  EXPECT_EQ(0, x.Xdotool("key Return"));
  EXPECT_EQ(0, x.Xdotool("type --delay 10 TIPA"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  at({100, 100}, "");
  cairo_surface_t* before = settledView();
  EXPECT_EQ(0, tooltipPixels(before));

  at({420, 275}, "");  // the middle of the line
  cairo_surface_t* over = settledView();
  EXPECT_GT(tooltipPixels(over), 300) << "the tool tip's box";
  // the line is drawn wide: more of the view differs than the tool tip's box
  EXPECT_GT(ktn::testing::DifferentPixels(before, over, 8), tooltipPixels(over) + 200);

  at({420, 500}, "");
  cairo_surface_t* away = settledView();
  EXPECT_EQ(0, tooltipPixels(away));
  EXPECT_LE(ktn::testing::DifferentPixels(before, away, 8), 50) << "nothing lit is left";

  at({420, 275}, "");
  cairo_surface_t* again = settledView();
  if (again) cairo_surface_write_to_png(again, (d + "/display.png").c_str());
  close();
  EXPECT_EQ(std::string::npos, out.find("错误")) << out;
  // the host's picture at the end, the cursor still on the line, is what the display showed
  cairo_surface_t* picture = ktn::testing::CropPng((d + "/view.png").c_str(), 0, 0, viewW, viewH);
  EXPECT_GT(tooltipPixels(picture), 300);
  long differs = ktn::testing::DifferentPixels(picture, again, 8, (d + "/diff.png").c_str());
  EXPECT_GE(differs, 0);
  EXPECT_LE(differs, 50) << d;
  for (cairo_surface_t* s : {before, over, away, again, picture})
    if (s) cairo_surface_destroy(s);
}

// A pixel of a picture (its colour, no alpha).
uint32_t pixelOf(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}
// Whether two pictures differ about a pixel (three pixels each way).
bool differsNear(cairo_surface_t* a, cairo_surface_t* b, POINT p) {
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy)
      if (pixelOf(a, p.x + dx, p.y + dy) != pixelOf(b, p.x + dx, p.y + dy)) return true;
  return false;
}

// A drawing opens at the view it kept, its name in the frame's title; saved, it keeps the view.
TEST_F(CadHostDesktop, TheFrameNamesTheDrawingAndShowsTheViewItKept) {
  // a line through the middle of the view the drawing kept, far from the start view's sheet
  const std::string drawing = run->write(
      "kept.dxf",
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*ACTIVE\n70\n0\n12\n5000\n22\n5000\n40\n100\n41\n2.0\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n1\n10\n4980\n20\n5000\n30\n0\n11\n5020\n21\n5000\n31\n0\n"
      "0\nENDSEC\n0\nEOF\n");
  launch({drawing});
  std::string name;
  ASSERT_EQ(0, x.Xdotool("getwindowname " + std::to_string(frame), name));
  while (!name.empty() && name.back() == '\n') name.pop_back();
  EXPECT_EQ("cadhost - [" + drawing + "]", name);
  cairo_surface_t* shown = settledView();
  ASSERT_TRUE(shown);
  cairo_surface_write_to_png(shown, (d + "/display.png").c_str());
  // the red line runs through the view's middle, left and right of it
  int red = 0;
  for (int px = viewW / 2 - 60; px <= viewW / 2 + 60; ++px)
    for (int py = viewH / 2 - 2; py <= viewH / 2 + 2; ++py)
      if ((pixelOf(shown, px, py) & 0xFF0000) == 0xFF0000 && (pixelOf(shown, px, py) & 0xFF00) < 0x4000) {
        ++red;
        break;
      }
  EXPECT_GT(red, 100) << d;
  cairo_surface_destroy(shown);
  close();
  // saved as it opened: the viewport record as it was read
  const std::string saved = run->read("drawn.dxf");
  EXPECT_NE(saved.find("\n 12\n5000.0\n 22\n5000.0\n"), std::string::npos) << saved.substr(0, 2000);
  EXPECT_NE(saved.find("\n 40\n100.0\n 41\n2.0\n"), std::string::npos) << saved.substr(0, 2000);
}

// LINE's next point: the band from the last point to the cursor shows on the display and follows
// the mouse; Esc takes it away, and the drawing holds nothing of it.
TEST_F(CadHostDesktop, TheRubberBandFollowsTheCursorAndIsNoPartOfTheDrawing) {
  launch();
  const POINT a{200, 400}, b{640, 150}, c{700, 450};
  at({100, 100}, "");
  cairo_surface_t* before = settledView();
  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  at(a, "click 1");
  at(b, "");
  cairo_surface_t* toB = settledView();
  at(c, "");
  cairo_surface_t* toC = settledView();
  EXPECT_EQ(0, x.Xdotool("key Escape"));
  at({100, 100}, "");
  cairo_surface_t* cancelled = settledView();
  ASSERT_TRUE(before && toB && toC && cancelled);
  cairo_surface_write_to_png(toB, (d + "/band-b.png").c_str());
  cairo_surface_write_to_png(toC, (d + "/band-c.png").c_str());
  for (double t : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(t);
    const POINT onB{static_cast<LONG>(a.x + (b.x - a.x) * t), static_cast<LONG>(a.y + (b.y - a.y) * t)};
    const POINT onC{static_cast<LONG>(a.x + (c.x - a.x) * t), static_cast<LONG>(a.y + (c.y - a.y) * t)};
    EXPECT_TRUE(differsNear(before, toB, onB)) << "the band to b, " << d;
    EXPECT_FALSE(differsNear(before, toC, onB)) << "gone from where the cursor was";
    EXPECT_TRUE(differsNear(before, toC, onC)) << "the band to c";
  }
  EXPECT_LE(ktn::testing::DifferentPixels(before, cancelled, 8), 50) << "Esc takes the band away";
  for (cairo_surface_t* s : {before, toB, toC, cancelled}) cairo_surface_destroy(s);
  close();
  EXPECT_EQ(0u, linesOf(d + "/drawn.dxf").size()) << out;
}

// Space and a right click answer as Enter: they end LINE and, with nothing typed, start it again;
// Up brings back the command typed; Space types a blank in a LISP expression.
TEST_F(CadHostDesktop, SpaceRightClickAndUpAnswerAsCadUsersExpect) {
  launch();
  EXPECT_EQ(0, x.Xdotool("type --delay 10 LINE"));
  EXPECT_EQ(0, x.Xdotool("key space"));
  at({100, 100}, "click 1");
  at({200, 100}, "click 1");
  EXPECT_EQ(0, x.Xdotool("key space"));  // ends LINE
  EXPECT_EQ(0, x.Xdotool("key space"));  // LINE again
  at({100, 200}, "click 1");
  at({200, 200}, "click 1");
  at({300, 300}, "click 3");  // ends LINE
  at({300, 300}, "click 3");  // LINE again
  at({100, 300}, "click 1");
  at({200, 300}, "click 1");
  EXPECT_EQ(0, x.Xdotool("key Return"));
  EXPECT_EQ(0, x.Xdotool("type --delay 10 '(princ \"A B\")'"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  EXPECT_EQ(0, x.Xdotool("key Up Up"));  // past the expression to LINE
  EXPECT_EQ(0, x.Xdotool("key Return"));
  at({100, 400}, "click 1");
  at({200, 400}, "click 1");
  EXPECT_EQ(0, x.Xdotool("key Return"));
  close();
  EXPECT_EQ(4u, linesOf(d + "/drawn.dxf").size()) << out;
  EXPECT_NE(std::string::npos, out.find("\nA B")) << out;
  EXPECT_EQ(std::string::npos, out.find("未知命令")) << out;
}

// The history keeps the whole session and scrolls with the wheel; F2 opens the text window of it
// and closes it again.
TEST_F(CadHostDesktop, TheHistoryScrollsAndF2OpensTheSessionsTextWindow) {
  launch();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(0, x.Xdotool("type --delay 10 'LAYER ?'"));
    EXPECT_EQ(0, x.Xdotool("key Return Escape"));
  }
  const RECT area = x.WindowArea(frame);
  const RECT history{area.left + 4, area.top + viewH + 2, area.left + viewW - 20, area.top + viewH + 60};
  cairo_surface_t* last = settled(history);
  at({300, viewH + 20}, "click 4 click 4");  // the wheel over the history
  cairo_surface_t* earlier = settled(history);
  ASSERT_TRUE(last && earlier);
  cairo_surface_write_to_png(last, (d + "/history-last.png").c_str());
  cairo_surface_write_to_png(earlier, (d + "/history-earlier.png").c_str());
  EXPECT_GT(ktn::testing::DifferentPixels(last, earlier, 8), 100) << "the wheel shows earlier lines, " << d;
  at({300, 300}, "");
  EXPECT_EQ(0, x.Xdotool("key F2"));
  std::string found;
  EXPECT_EQ(0, x.Xdotool("search --sync --name '^cadhost [^-]'", found)) << "the text window";
  const unsigned long text = std::strtoul(found.c_str(), nullptr, 10);
  ASSERT_NE(0ul, text);
  const RECT textArea = x.WindowArea(text);
  cairo_surface_t* window = settled(textArea);
  ASSERT_TRUE(window);
  cairo_surface_write_to_png(window, (d + "/text-window.png").c_str());
  // it shows text: many pixels differ from its background
  cairo_surface_t* blank = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(window),
                                                      cairo_image_surface_get_height(window));
  cairo_t* cr = cairo_create(blank);
  const uint32_t bg = pixelOf(window, cairo_image_surface_get_width(window) - 30, cairo_image_surface_get_height(window) - 3);
  cairo_set_source_rgb(cr, ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0, (bg & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_GT(ktn::testing::DifferentPixels(blank, window, 8), 2000) << d;
  EXPECT_EQ(0, x.Xdotool("key F2"));  // closes it
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NE(0, x.Xdotool("search --name '^cadhost [^-]'", found)) << found;
  for (cairo_surface_t* s : {last, earlier, window, blank}) cairo_surface_destroy(s);
  close();
}

}  // namespace
