// Input that a look at the queue (PeekMessage without PM_REMOVE, as the
// framework's idle loop does) has already seen is translated once: one press
// stays one press, not a double click, and a key's toggle state flips once.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <ui/WinUser.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

std::vector<UINT>* g_heard = nullptr;

LRESULT CALLBACK HeardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_heard && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONUP || msg == WM_KEYDOWN))
    g_heard->push_back(msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class PeekedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = HeardProc;
    wc.lpszClassName = L"PeekedInputWindow";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, L"PeekedInputWindow", L"输入", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_hwnd);
    SetFocus(m_hwnd);
    ktn::ui::PumpMessages();
    g_heard = &m_heard;
  }
  void TearDown() override {
    g_heard = nullptr;
    DestroyWindow(m_hwnd);
    ktn::ui::PumpMessages();
  }
  // Looks at the queue `peeks` times without taking anything, then runs it.
  void Run(int peeks) {
    MSG m;
    for (int i = 0; i < peeks; ++i) PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      for (int i = 0; i < peeks; ++i) PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    }
  }

  HWND m_hwnd = nullptr;
  std::vector<UINT> m_heard;
};

TEST_F(PeekedInputTest, APeekedPressIsOnePressAndTheSecondQuickOneADoubleClick) {
  for (int peeks : {0, 1, 3}) {
    SCOPED_TRACE(peeks);
    m_heard.clear();
    POINT p = ktn::ui::ScreenPoint(m_hwnd, 50 + peeks * 20, 40);
    ktn::ui::Click(p);
    Run(peeks);
    EXPECT_EQ(m_heard, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    ktn::ui::Click(p);
    Run(peeks);
    EXPECT_EQ(m_heard, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    // A third press starts over.
    ktn::ui::Click(p);
    Run(peeks);
    EXPECT_EQ(m_heard.size(), 6u);
    if (m_heard.size() == 6u) EXPECT_EQ(m_heard[4], UINT(WM_LBUTTONDOWN));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the double-click time before the next case
  }
}

TEST_F(PeekedInputTest, APeekedKeyFlipsItsToggleStateOnce) {
  for (int peeks : {0, 1, 2}) {
    SCOPED_TRACE(peeks);
    m_heard.clear();
    SHORT before = GetKeyState(VK_SHIFT) & 1;
    ktn::ui::PressKey(VK_SHIFT);
    Run(peeks);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, before ^ 1);
    EXPECT_EQ(m_heard, std::vector<UINT>{WM_KEYDOWN});
  }
}

}  // namespace
