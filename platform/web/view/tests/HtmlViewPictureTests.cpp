// The view shows what the page shows now: a page on the real browser engine
// changes (by its own function, by a click on the view), and the view's next
// paint has the new picture, read back by its pixels from the window
// (headless) and from the screen (on a display of the test's own: Xvfb).
// Skipped when chromium is not there (or KTN_SKIP_CHROMIUM is set), the
// display's case also without Xvfb.
#include <gtest/gtest.h>

#include <webview/HtmlView.h>

#include <ui/DC.h>
#include <ui/Presenter.h>
#include <ui/WinUser.h>
#include <web/ChromiumBrowser.h>

#include "XDisplayServer.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool NoChromium() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

// A band across the top whose colour the page's function and a click change.
const char* kBandPage = R"HTML(<html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffffff">
<div id="band" style="height:60px;background:#ff0000" onclick="Paint('#00ff00')"></div>
<script>
function Paint(c) { document.getElementById('band').style.background = c; return c; }
</script>
</body></html>)HTML";

constexpr POINT kInBand{200, 30};
constexpr POINT kBelowBand{200, 200};

class BandView : public CHtmlView {
 public:
  void OnDocumentComplete(LPCWSTR url) override {
    CHtmlView::OnDocumentComplete(url);
    ++completed;
  }
  int completed = 0;
};

// How the page is changed.
enum class Change { PageFunction, ClickOnTheView };

struct PictureCase {
  const char* name;
  bool onDisplay;
  Change change;
  COLORREF after;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class HtmlViewPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    if (NoChromium()) GTEST_SKIP() << "chromium is not available";
    if (GetParam().onDisplay) {
      if (!m_x.Start(800, 600)) GTEST_SKIP() << m_x.Why();
      std::string error;
      ASSERT_TRUE(ktn::ui::StartDisplayPresenter(m_x.Name().c_str(), &error)) << error;
      m_presenting = true;
    }
    ktn::web::SetBrowserMaker(nullptr);  // the real engine
    m_page = fs::temp_directory_path() / ("ktn-htmlview-band-" + std::to_string(::getpid()) + ".html");
    std::FILE* f = std::fopen(m_page.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kBandPage, f);
    std::fclose(f);
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_view.GetSafeHwnd()) m_view.DestroyWindow();
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    if (m_presenting) ktn::ui::StopDisplayPresenter();
    m_x.Stop();
    fs::remove(m_page);
  }

  // Runs the thread's messages (the browser's events come as one; the paint
  // follows) until the condition holds.
  bool PumpUntil(const std::function<bool()>& done, int ms) {
    if (m_presenting) return ktn::testing::RunDisplayUntil(done, ms);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The colour the view shows at a point of its client area: on the screen
  // when a display shows it, else in the window's own pixels.
  COLORREF Shown(POINT at) {
    if (!m_presenting) {
      CDC* dc = m_view.GetDC();
      COLORREF c = dc->GetPixel(at.x, at.y);
      m_view.ReleaseDC(dc);
      return c;
    }
    ktn::ui::SyncDisplay();
    POINT screen = at;
    m_view.ClientToScreen(&screen);
    RECT one{screen.x, screen.y, screen.x + 1, screen.y + 1};
    cairo_surface_t* shot = m_x.Screenshot(one);
    if (!shot) return CLR_INVALID;
    cairo_surface_flush(shot);
    const unsigned char* p = cairo_image_surface_get_data(shot);
    COLORREF c = RGB(p[2], p[1], p[0]);  // ARGB32: blue, green, red in memory
    cairo_surface_destroy(shot);
    return c;
  }

  // Whether the view comes to show `colour` at `at` within the time.
  bool ComesToShow(POINT at, COLORREF colour, int ms = 10000) {
    return PumpUntil([&] { return Shown(at) == colour; }, ms);
  }

  ktn::testing::XDisplayServer m_x;
  bool m_presenting = false;
  fs::path m_page;
  CWnd m_frame;
  BandView m_view;
};

TEST_P(HtmlViewPictureTest, APaintAfterThePageChangedShowsTheNewPicture) {
  const PictureCase& c = GetParam();
  ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"网页", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 340), nullptr, 0));
  ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_frame, 1000));
  m_view.Navigate2(CString(("file://" + m_page.string()).c_str()));
  ASSERT_TRUE(PumpUntil([&] { return m_view.completed > 0; }, 20000)) << m_view.GetEngineFailure().ToUtf8();

  // The loaded page, painted without anyone asking the browser for its picture.
  EXPECT_TRUE(ComesToShow(kInBand, RGB(255, 0, 0)));
  EXPECT_EQ(Shown(kBelowBand), RGB(255, 255, 255));

  switch (c.change) {
    case Change::PageFunction: {
      ktn::web::PageValue result;
      ASSERT_EQ(m_view.GetBrowser()->CallFunction(L"Paint", {ktn::web::PageValue::Text(L"#0000ff")}, &result),
                ktn::web::WebStatus::Ok);
      break;
    }
    case Change::ClickOnTheView:
      if (c.onDisplay) {
        POINT screen = kInBand;
        m_view.ClientToScreen(&screen);
        ASSERT_EQ(m_x.Xdotool("mousemove --sync " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
                              " click 1"),
                  0);
      } else {
        m_view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kInBand.x, kInBand.y));
        m_view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(kInBand.x, kInBand.y));
      }
      break;
  }
  EXPECT_TRUE(ComesToShow(kInBand, c.after)) << "shown: " << std::hex << Shown(kInBand);
  EXPECT_EQ(Shown(kBelowBand), RGB(255, 255, 255));
}

const PictureCase kPictureCases[] = {
    {"HeadlessPageFunction", false, Change::PageFunction, RGB(0, 0, 255)},
    {"HeadlessClick", false, Change::ClickOnTheView, RGB(0, 255, 0)},
    {"OnDisplayPageFunction", true, Change::PageFunction, RGB(0, 0, 255)},
    {"OnDisplayClick", true, Change::ClickOnTheView, RGB(0, 255, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlViewPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
