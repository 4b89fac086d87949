// The client on a display with a system tray (trayer, over XEmbed): it starts
// to the tray, a double click on its icon shows the frame, the floating window
// is dragged and the skin switched by the mouse, and the tray menu's exit ends
// it. Screenshots go to the build's test output.
#include "ClientInstall.h"

#include <XDisplayServer.h>

#include "chooser/DlgSkinList.h"
#include "chooser/DlgSkinSelect.h"
#include "tray/DlgTrayMenu.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class ClientDisplayTest : public ClientInstall {
 protected:
  void SetUp() override {
    ClientInstall::SetUp();
    if (::access("/usr/bin/trayer", X_OK) != 0) GTEST_SKIP() << "no trayer";
    if (!m_x.Start()) GTEST_SKIP() << m_x.Why();
    ::setenv("KTN_RUNTIME_DIR", runDir.c_str(), 1);
    m_shots = std::string(KTN_BINARY_DIR) + "/testoutput/deskhub";
    std::filesystem::create_directories(m_shots);
  }
  void TearDown() override {
    for (pid_t pid : {m_client, m_tray})
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    m_x.Stop();
    ::unsetenv("KTN_RUNTIME_DIR");
    ClientInstall::TearDown();
  }
  pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string display = "DISPLAY=" + m_x.Name();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back(display.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (root + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // The first X window whose name matches (xdotool's pattern); 0 when none in time.
  unsigned long Find(const std::string& pattern, bool visible, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    do {
      std::string out;
      if (m_x.Xdotool(std::string("search ") + (visible ? "--onlyvisible " : "") + "--name '" + pattern + "'", out) ==
              0 &&
          !out.empty())
        return std::stoul(out);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < end);
    return 0;
  }
  void Shot(const char* name) {
    cairo_surface_t* s = m_x.Screenshot(RECT{0, 0, 1920, 1080});
    ASSERT_NE(s, nullptr);
    cairo_surface_write_to_png(s, (m_shots + "/" + name).c_str());
    cairo_surface_destroy(s);
  }
  // The colour the screen shows at a point (0xRRGGBB).
  uint32_t ScreenColour(int x, int y) {
    cairo_surface_t* s = m_x.Screenshot(RECT{x, y, x + 1, y + 1});
    if (!s) return 0xFFFFFFFF;
    cairo_surface_flush(s);
    uint32_t pixel = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)) & 0xFFFFFF;
    cairo_surface_destroy(s);
    return pixel;
  }
  bool Ended(int seconds, int& code) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      int status = 0;
      if (::waitpid(m_client, &status, WNOHANG) == m_client) {
        m_client = -1;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  ktn::testing::XDisplayServer m_x;
  std::string m_shots;
  pid_t m_tray = -1, m_client = -1;
};

TEST_F(ClientDisplayTest, StartsToTheTrayShowsOnADoubleClickAndEndsFromTheMenu) {
  m_tray = Spawn({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
                  "28", "--transparent", "false", "--tint", "0x404040", "--SetDockType", "true"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  m_client = Spawn({std::string(KTN_BINARY_DIR) + "/bin/deskhub", "--tray", "--no-update"});

  unsigned long icon = Find("^tray icon$", true, 30);
  ASSERT_NE(icon, 0u) << Read(root + "/stderr.txt");
  RECT area = m_x.WindowArea(icon);
  EXPECT_GT(area.right - area.left, 0);
  EXPECT_GE(area.top, 1080 - 40);  // in the tray at the bottom edge
  // Started to the tray: no frame on the screen.
  EXPECT_EQ(Find("^Kestran Benchset$", true, 1), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shot("tray.png");

  int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
  m_x.Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click --repeat 2 --delay 80 1");
  unsigned long frame = Find("^Kestran Benchset$", true, 15);
  ASSERT_NE(frame, 0u) << Read(root + "/stderr.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot("frame.png");

  // The floating window at the top right, over the desktop.
  uint32_t desktop = ScreenColour(1500, 40);
  EXPECT_NE(ScreenColour(1920 - 100 + 24, 100 + 24), desktop);

  // Dragged by the mouse, it follows the pointer; where it was, the desktop shows.
  m_x.Xdotool("mousemove 1844 124 mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  m_x.Xdotool("mousemove 1800 150 mousemove 1700 250 mousemove 1600 300");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  m_x.Xdotool("mouseup 1");
  auto shows = [&](int x, int y, bool floating) {
    auto end = Clock::now() + std::chrono::seconds(5);
    while ((ScreenColour(x, y) != desktop) != floating && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return (ScreenColour(x, y) != desktop) == floating;
  };
  EXPECT_TRUE(shows(1600, 300, true));
  EXPECT_TRUE(shows(1844, 124, false));
  Shot("dragged.png");

  // The skin switched by the mouse: the caption's skin button opens the
  // chooser, a click on the second skin ("lake") redraws the frame in it.
  RECT at = m_x.WindowArea(frame);
  int captionX = at.left + 300, captionY = at.top + 14;
  uint32_t before = ScreenColour(captionX, captionY);
  m_x.Xdotool("mousemove " + std::to_string(at.left + 715) + " " + std::to_string(at.top + 11) + " click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot("chooser.png");
  // The chooser opens by the frame; "lake" is the second cell of its grid.
  CPoint place = CDlgSkinSelect::Placement(CRect(at), CRect(0, 0, 1920, 1080 - 28));
  int lakeX = place.x + 40 + CDlgSkinList::kCellWidth + CDlgSkinList::kCellWidth / 2, lakeY = place.y + 50 + 40;
  m_x.Xdotool("mousemove " + std::to_string(lakeX) + " " + std::to_string(lakeY) + " click 1");
  auto changed = [&] {
    auto end = Clock::now() + std::chrono::seconds(5);
    while (ScreenColour(captionX, captionY) == before && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return ScreenColour(captionX, captionY) != before;
  };
  EXPECT_TRUE(changed()) << std::hex << before;
  Shot("lake.png");

  // A tray that starts again gets the icon back.
  ::kill(m_tray, SIGTERM);
  ::waitpid(m_tray, nullptr, 0);
  m_tray = Spawn({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
                  "28", "--transparent", "false", "--tint", "0x404040", "--SetDockType", "true"});
  auto docked = [&] {
    RECT r = m_x.WindowArea(icon);
    return m_x.Viewable(icon) && r.top >= 1080 - 40;
  };
  auto until = Clock::now() + std::chrono::seconds(15);
  while (!docked() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(docked());
  area = m_x.WindowArea(icon);
  cx = (area.left + area.right) / 2;
  cy = (area.top + area.bottom) / 2;

  // The skinned tray menu opens above the cursor; its one entry is the exit.
  m_x.Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  CPoint menu = CDlgTrayMenu::Placement(POINT{cx, cy}, 1920);
  int ex = menu.x + 60, ey = menu.y + CDlgTrayMenu::kTitleHeight + 12;
  m_x.Xdotool("mousemove " + std::to_string(ex) + " " + std::to_string(ey));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shot("menu.png");
  m_x.Xdotool("click 1");
  int code = -1;
  EXPECT_TRUE(Ended(15, code)) << Read(root + "/stderr.txt");
  EXPECT_EQ(code, 0);
}

}  // namespace
