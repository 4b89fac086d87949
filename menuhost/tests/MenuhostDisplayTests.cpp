// The suite in the host on a display: the start-up script runs KTNMenu_Show while the package of
// the top-bar button's kit pack cannot be downloaded, so the bar shows in the frame above the
// drawing with the pack not installed; one click on the button installs it (downloading the
// package), the next opens its menu and a click on an item runs the pack's command. The mouse over
// the button shows its tip in the frame's status bar. The screenshots of the bar, of the tip in the
// status bar and of the open menu are kept in the run's folder.
#include "MenuhostTestSupport.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include <cairo.h>

#include "CadHostRun.h"
#include "XDisplayServer.h"

using namespace MenuhostTest;

namespace {

class MenuhostDisplayTest : public MenuhostFixture {
 protected:
  // The height of the host frame's status bar, along the frame's bottom edge.
  static constexpr int kStatusBarHeight = 22;
  void SetUp() override {
    MenuhostFixture::SetUp();
    if (!x.Start()) GTEST_SKIP() << x.Why();
  }
  void TearDown() override {
    if (host.joinable()) {
      x.Xdotool("key alt+F4");
      host.join();
    }
    MenuhostFixture::TearDown();
  }
  // Waits until the screen area stops changing; gives what it shows (the caller destroys it).
  cairo_surface_t* Settled(RECT area) {
    cairo_surface_t* shown = nullptr;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cairo_surface_t* now = x.Screenshot(area);
      const bool same = shown && ktn::testing::DifferentPixels(shown, now, 0) == 0;
      if (shown) cairo_surface_destroy(shown);
      shown = now;
      if (same && i > 3) break;
    }
    return shown;
  }
  // Closes the frame as a person does, alt+F4 with the frame focused, and waits for the host to
  // end; the keys go again while it runs on (on a busy machine a menu may still hold the keyboard
  // when they come, and closes instead of the frame).
  void CloseFrame(unsigned long frame) {
    for (int i = 0; i < 10 && !ended; ++i) {
      x.Xdotool("windowfocus --sync " + std::to_string(frame) + " key alt+F4");
      for (int j = 0; j < 30 && !ended; ++j) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    host.join();
  }
  static unsigned Pixel(cairo_surface_t* s, int px, int py) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4) & 0xFFFFFF;
  }

  ktn::testing::XDisplayServer x;
  std::thread host;
  std::atomic<bool> ended{false};
  cadtest::CadHostRun::Result result;
};

TEST_F(MenuhostDisplayTest, OneClickInstallsThePackOfTheBarsButtonAndAMenuPickRunsItsCommand) {
  Button arch;
  arch.name = "建筑";
  arch.spec = Spec("建筑");
  arch.menuItems = "<MenuItem Text=\"墙体\" Command=\"KTN_PACKPROBE\" ToolTips=\"画墙\"/>";
  WriteTopBar({arch});
  WriteSpecialties({Spec("建筑")});
  const std::string md5 = WritePackage("Arch.zip", "ArchProbe.arx", arch);
  ServePackage("Arch.zip");
  WriteCatalogue(1, Spec("建筑"), {{"建筑", "Arch.zip", md5, 101}});
  // The first request of the package (the start-up's) finds nothing.
  web->SetFault("/packs/Arch.zip", {ktn::Fault::NotFound, 0, 1});

  cadtest::CadHostRun run("display", "menuhost");
  RegisterInstall();
  run.write("start.scr", "ARX L " + MenuhostPath().string() + "\nKTNMenu_Show\n");
  host = std::thread([&] {
    cadtest::CadHostRun::Launch launch;
    launch.seconds = 90;
    result = run.run({"--display", x.Name(), "-s", run.path("start.scr")}, launch);
    ended = true;
  });
  // The frame, and the box that says why the pack did not install (both titled with the program's
  // name, the frame's followed by the drawing's): the box is the smaller one.
  unsigned long frame = 0, box = 0;
  for (int i = 0; i < 300 && !box && !ended; ++i) {
    std::string found;
    x.Xdotool("search --onlyvisible --name '^cadhost( - \\[.*\\])?$'", found);
    std::vector<unsigned long> ids;
    std::istringstream lines(found);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) ids.push_back(std::strtoul(line.c_str(), nullptr, 10));
    if (ids.size() == 2) {
      const RECT a = x.WindowArea(ids[0]), b = x.WindowArea(ids[1]);
      const bool firstIsFrame = (a.right - a.left) * (a.bottom - a.top) > (b.right - b.left) * (b.bottom - b.top);
      frame = firstIsFrame ? ids[0] : ids[1];
      box = firstIsFrame ? ids[1] : ids[0];
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ASSERT_NE(box, 0ul) << "no box about the package that was not found";
  EXPECT_EQ(0, x.Xdotool("windowfocus --sync " + std::to_string(box) + " key Return"));
  for (int i = 0; i < 100 && x.Focus() != frame; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto at = [&](int px, int py, const std::string& then) {
    EXPECT_EQ(0, x.Xdotool("mousemove --window " + std::to_string(frame) + " " + std::to_string(px) + " " +
                           std::to_string(py) + " " + then));
  };

  RECT area = x.WindowArea(frame);
  cairo_surface_t* shown = Settled(area);
  ASSERT_NE(shown, nullptr);
  cairo_surface_write_to_png(shown, run.path("bar.png").c_str());
  // The bar's background around the button "建筑" right of the gripper; the drawing view begins
  // below the bar.
  EXPECT_EQ(Pixel(shown, 36, 4), 0xF9F9F9u) << run.path("bar.png");
  EXPECT_NE(Pixel(shown, 500, 10), Pixel(shown, 500, 40)) << run.path("bar.png");
  EXPECT_EQ(Pixel(shown, 500, 40), Pixel(shown, 500, 300)) << "the view's background";
  cairo_surface_destroy(shown);

  // The mouse over the button puts its tip in the frame's status bar, at its bottom edge below the
  // command line; the mouse leaving the bar gives the pane back, empty again. The screenshot of
  // the tip in the status bar is kept.
  const RECT statusBar{area.left, area.bottom - kStatusBarHeight, area.right, area.bottom};
  at(500, 300, "");
  cairo_surface_t* before = Settled(statusBar);
  ASSERT_NE(before, nullptr);
  at(40, 16, "");
  cairo_surface_t* tip = Settled(statusBar);
  ASSERT_NE(tip, nullptr);
  cairo_surface_write_to_png(tip, run.path("status-tip.png").c_str());
  EXPECT_GT(ktn::testing::DifferentPixels(before, tip, 0, run.path("status-tip-diff.png").c_str()), 40)
      << run.path("status-tip.png");
  // the tip is written from the pane's left end; its right part stays as it was
  const int w = static_cast<int>(area.right - area.left);
  for (int px = w / 2; px < w; px += 7)
    EXPECT_EQ(Pixel(tip, px, kStatusBarHeight / 2), Pixel(before, px, kStatusBarHeight / 2)) << px;
  at(500, 300, "");
  cairo_surface_t* restored = Settled(statusBar);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(ktn::testing::DifferentPixels(before, restored, 0), 0) << run.path("status-tip.png");
  cairo_surface_destroy(before);
  cairo_surface_destroy(tip);
  cairo_surface_destroy(restored);

  // One click on the button installs its pack: the package is downloaded this time.
  at(40, 16, "click 1");
  for (int i = 0; i < 100 && web->CountRequests("/packs/Arch.zip") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 2);
  for (int i = 0; i < 100 && ReadInstalled().find("<Id>101</Id>") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);

  // The next click opens the button's menu; the screenshot of it is kept.
  at(40, 16, "click 1");
  shown = Settled(RECT{area.left, area.top, area.left + 400, area.top + 200});
  ASSERT_NE(shown, nullptr);
  cairo_surface_write_to_png(shown, run.path("menu.png").c_str());
  // The menu's icon column (240,240,240) under the button.
  EXPECT_EQ(Pixel(shown, 30, 40), 0xF0F0F0u) << run.path("menu.png");
  cairo_surface_destroy(shown);
  // A click on its item runs the pack's command.
  at(70, 37, "click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  CloseFrame(frame);
  EXPECT_EQ(result.status, 0) << result.transcript;
  EXPECT_NE(result.transcript.find("下载工具 建筑 的安装包 http"), std::string::npos) << result.transcript;
  EXPECT_NE(result.transcript.find("工具包命令已运行"), std::string::npos) << result.transcript;
}

}  // namespace
