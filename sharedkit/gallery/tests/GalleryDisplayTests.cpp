// The gallery manager in cadhost on a display of the test's own, used as a person would: the
// gallery command typed on the command line, a folder clicked in the tree, a thumbnail of the
// grid double-clicked, the block placed with the mouse in the drawing view, the dialog closed and
// the frame closed, which saves the drawing; the saved drawing is read back with ezdxf. The
// screenshot of the grid of thumbnails is kept under test-output/gallery/display/.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <cairo.h>

#include "CadHostRun.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TestCommands.h"
#include "TestPaths.h"
#include "XDisplayServer.h"
#include "cad/CadDrawingView.h"
#include "cad/CadView.h"

namespace {

namespace fs = std::filesystem;

// The frame's inside is 1024 x 768 less the sizing border and the caption the window manager
// replaces; the host's status bar takes the bottom 22 pixels of it, the command line the 92
// above, the drawing view the rest.
constexpr int kViewW = 1024 - 8, kViewH = 768 - 8 - 23 - 92 - 22;
// Where the dialog's grid of thumbnails begins inside its window, its cells and thumbnails.
constexpr int kGridX = 292, kGridY = 35, kCellW = 135, kCellH = 137, kThumbW = 131, kThumbH = 116;

// The sample gallery's items copied into the local gallery: (class folder, item, sample file).
struct SampleItem {
  const char* folder;
  const char* item;
  const char* sample;
};
const SampleItem kItems[] = {
    {"乔木", "乔木3", "trees/tree3"},   {"乔木", "乔木4", "trees/tree4"},   {"乔木", "乔木5", "trees/tree5"},
    {"乔木", "乔木6", "trees/tree6"},   {"乔木", "乔木7", "trees/tree7"},   {"灌木", "灌木2", "shrubs/shrub2"},
    {"灌木", "灌木3", "shrubs/shrub3"}, {"灌木", "灌木4", "shrubs/shrub4"},
};

class GalleryDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.Start()) GTEST_SKIP() << x.Why();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    run = std::make_unique<cadtest::CadHostRun>(info->name(), "gallery-display");
    shots = std::string(KTN_BINARY_DIR) + "/test-output/gallery/display/" + info->name();
    fs::remove_all(shots);
    fs::create_directories(shots);
    // The install folder C:\Kestran\ on a drive of the run's own, its gallery made of the
    // sample gallery's items (their drawings and the slides the host wrote of them).
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    const std::string sample = std::string(KTN_SOURCE_DIR) + "/samples/web/gallery/sys/";
    for (const SampleItem& i : kItems) {
      const fs::path to = fs::u8path(run->dir() + "/c/Kestran/Gallery/园林/" + i.folder + "/" + i.item);
      fs::create_directories(to.parent_path());
      for (const char* ext : {".dwg", ".sld"})
        fs::copy_file(sample + i.sample + ext, to.string() + ext, fs::copy_options::overwrite_existing);
    }
    fs::create_directories(run->dir() + "/c/Kestran/sys");
  }
  void TearDown() override {
    if (host.joinable()) {
      x.Xdotool("key alt+F4");
      host.join();
    }
  }

  // Starts the host on the display with Sharedkit.arx loaded, saving its drawing when the frame
  // is closed; waits until its frame has the keyboard.
  void Launch() {
    run->write("start.scr", "ARX L Sharedkit.arx\n");
    host = std::thread([this] {
      cadtest::CadHostRun::Launch launch;
      launch.seconds = 120;
      launch.environment["KTN_DRIVE_C"] = run->dir() + "/c";
      result = run->run({"--display", x.Name(), "-s", run->path("start.scr"), "-o", run->path("out.dxf")}, launch);
      ended = true;
    });
    frame = Window("^cadhost( - \\[.*)?$");
    for (int i = 0; i < 500 && x.Focus() != frame; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(frame, x.Focus()) << "the frame takes the keyboard";
  }
  // The X window whose name matches, once it shows.
  unsigned long Window(const std::string& name) {
    std::string found;
    EXPECT_EQ(0, x.Xdotool("search --sync --onlyvisible --name '" + name + "'", found));
    return std::strtoul(found.c_str(), nullptr, 10);
  }
  // The gallery's caption holds a help button, so the dialog draws its own
  // caption and border inside its display window: where its inside starts.
  static POINT DialogInside() {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, FALSE,
                       WS_EX_CONTEXTHELP | WS_EX_DLGMODALFRAME);
    return POINT{-r.left, -r.top};
  }
  POINT Inside(unsigned long window) const { return window == dialog ? DialogInside() : POINT{0, 0}; }
  // The mouse to a point of a window's inside, then the xdotool commands after it.
  void At(unsigned long window, int px, int py, const std::string& then) {
    const POINT in = Inside(window);
    EXPECT_EQ(0, x.Xdotool("mousemove --sync --window " + std::to_string(window) + " " + std::to_string(px + in.x) +
                           " " + std::to_string(py + in.y) + (then.empty() ? "" : " " + then)));
  }
  // What the display shows of the area once it stops changing (the caller destroys it).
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
  // Keeps what the display shows of the window under the name; gives the picture.
  cairo_surface_t* Keep(unsigned long window, const std::string& name) {
    RECT area = x.WindowArea(window);
    const POINT in = Inside(window);
    area.left += in.x;
    area.top += in.y;
    cairo_surface_t* shown = Settled(area);
    if (shown) cairo_surface_write_to_png(shown, (shots + "/" + name + ".png").c_str());
    return shown;
  }
  // Runs until the condition holds; false when it still does not after the time.
  static bool Until(const std::function<bool()>& done, int ms = 10000) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
         std::chrono::steady_clock::now() < end;) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  static unsigned Pixel(cairo_surface_t* s, int px, int py) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4) & 0xFFFFFF;
  }
  // How many pixels of the area are not black.
  static int Lit(cairo_surface_t* s, int left, int top, int w, int h) {
    int n = 0;
    for (int py = top; py < top + h; ++py)
      for (int px = left; px < left + w; ++px) n += Pixel(s, px, py) != 0;
    return n;
  }
  // A Python string literal of a path.
  static std::string PyText(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
      if (c == '\\' || c == '\'') out += '\\';
      out += c;
    }
    return out + "'";
  }
  // The world point under a pixel of the view the host starts with.
  static AcGePoint3d StartWorld(int px, int py) {
    CadView start;
    AcGeMatrix3d toDevice;
    EXPECT_TRUE(CadDrawingView::worldToDevice(start, kViewW, kViewH, toDevice));
    return AcGePoint3d(px, py, 0).transformBy(toDevice.inverse());
  }

  ktn::testing::XDisplayServer x;
  std::unique_ptr<cadtest::CadHostRun> run;
  std::string shots;
  std::thread host;
  std::atomic<bool> ended{false};
  cadtest::CadHostRun::Result result;
  unsigned long frame = 0;
  unsigned long dialog = 0;
};

TEST_F(GalleryDisplayTest, AThumbnailDoubleClickedIsPlacedWithTheMouseAndSaved) {
  Launch();
  EXPECT_EQ(0, x.Xdotool("type --delay 10 KTN_YL"));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  dialog = Window("^园林图库$");
  ASSERT_NE(dialog, 0u) << result.transcript;
  cairo_surface_t* shown = Keep(dialog, "0-open");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Pixel(shown, kGridX + 20, kGridY + 20), 0xFFFFFFu) << "no folder yet: an empty grid";
  cairo_surface_destroy(shown);

  // The folder 乔木 in the tree (the third line, below the root and 灌木): its five blocks
  // fill the grid, four to a row.
  At(dialog, 73, 112, "click 1");
  shown = Keep(dialog, "1-thumbnails");
  ASSERT_NE(shown, nullptr);
  for (int item = 0; item < 8; ++item) {
    SCOPED_TRACE(item);
    const int left = kGridX + (item % 4) * kCellW, top = kGridY + (item / 4) * kCellH;
    if (item < 5) {
      // The slide's black ground, and the slide's lines drawn on it.
      EXPECT_EQ(Pixel(shown, left + 8, top + 8), 0u) << shots;
      EXPECT_GT(Lit(shown, left + 2, top + 2, kThumbW - 4, kThumbH - 4), 40) << shots;
    } else {
      EXPECT_EQ(Pixel(shown, left + 8, top + 8), 0xFFFFFFu) << "no item: an empty cell";
    }
  }
  cairo_surface_destroy(shown);

  // One click on the second thumbnail only selects it; a double click on the first places
  // 乔木3: the dialog steps aside while the person picks the point in the view, takes the scale
  // as it is (Enter) and ends (Enter); then the dialog is back.
  At(dialog, kGridX + kCellW + 60, kGridY + 50, "click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(x.Viewable(dialog)) << "a single click places nothing";
  At(dialog, kGridX + 60, kGridY + 50, "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(Until([&] { return !x.Viewable(dialog); })) << "the dialog steps aside for the pick";
  const POINT pick{400, 300};
  At(frame, pick.x, pick.y, "click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(0, x.Xdotool("key Return"));
  EXPECT_TRUE(Until([&] { return x.Viewable(dialog); })) << "the dialog is back after the placement";
  shown = Keep(dialog, "2-back");
  if (shown) cairo_surface_destroy(shown);

  // "关闭", then the frame: the drawing is saved.
  At(dialog, 909, 657, "click 1");
  EXPECT_TRUE(Until([&] { return !x.Viewable(dialog); }));
  EXPECT_EQ(0, x.Xdotool("key alt+F4"));
  host.join();
  ASSERT_EQ(result.status, 0) << result.transcript;

  // ezdxf reads the saved drawing: one reference of 乔木3's block, at the point picked.
  int status = -1;
  const std::string script =
      "import ezdxf\ndoc = ezdxf.readfile(" + PyText(run->path("out.dxf")) +
      ")\n"
      "for e in doc.modelspace().query('INSERT'):\n"
      "    d = e.dxf\n"
      "    print('%s %.6f %.6f %.6f %.6f' % (d.name, d.insert.x, d.insert.y, d.xscale, d.yscale))\n";
  const std::string inserts = ktntest::RunPython(script, &status);
  ASSERT_EQ(status, 0) << inserts;
  std::istringstream lines(inserts);
  std::string name;
  double px = 0, py = 0, sx = 0, sy = 0;
  ASSERT_TRUE(lines >> name >> px >> py >> sx >> sy) << inserts;
  EXPECT_EQ(name, "KTN$BENCHSET$园林$乔木$乔木3");
  const AcGePoint3d at = StartWorld(pick.x, pick.y);
  EXPECT_NEAR(px, at.x, 1e-4) << inserts;
  EXPECT_NEAR(py, at.y, 1e-4) << inserts;
  EXPECT_NEAR(sx, 1, 1e-9);
  EXPECT_NEAR(sy, 1, 1e-9);
  EXPECT_FALSE(lines >> name) << "one block placed: " << inserts;
}

}  // namespace
