// The folder browser on a real X11 display: a person (xdotool) opens branches of the tree with
// double clicks, picks a folder of Chinese name with a click and presses OK.
#include <gtest/gtest.h>

#include <ui/CommCtrl.h>
#include <ui/Modal.h>
#include <ui/Presenter.h>
#include <ui/ShlObj.h>

#include "XDisplayServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ktn::testing::XDisplayServer;
using Clock = std::chrono::steady_clock;

// Fixture that starts an X display and its presenter, and points drive C at a fresh temporary
// folder holding 图库 with the two subfolders 园林 and 市政.
class DisplayFolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display server there is nothing to drive, so the test is skipped rather than
    // failed.
    if (!server.Start()) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/ktn-display-browser-XXXXXX";
    root = mkdtemp(pattern);
    // An unset variable leaves saved empty, which TearDown takes as "unset it again".
    if (const char* v = std::getenv("KTN_DRIVE_C")) saved = v;
    // The expected result C:\图库\园林 at the end of the test rests on C: meaning this folder.
    setenv("KTN_DRIVE_C", (root + "/c").c_str(), 1);
    std::filesystem::create_directories(root + "/c/图库/园林");
    // 园林 gets a sibling so that ChildNamed has to pick it out by name among several children.
    std::filesystem::create_directories(root + "/c/图库/市政");
  }
  void TearDown() override {
    // The responder is cleared first, because its lambda captures locals of a test that has
    // already returned.
    ktn::ui::SetModalResponder(nullptr);
    ktn::ui::StopDisplayPresenter();
    server.Stop();
    // root is empty when SetUp skipped before mkdtemp, and then no variable was changed.
    if (root.empty()) return;
    if (saved.empty())
      unsetenv("KTN_DRIVE_C");
    else
      setenv("KTN_DRIVE_C", saved.c_str(), 1);
    std::filesystem::remove_all(root);
  }

  // Returns null when no such item exists. With TVGN_ROOT and a null item it gives the first root,
  // and with TVGN_CARET the selected item.
  static HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // Returns null when the branch has no child of that name yet, for instance before it is opened.
  // The steps treat that as "not ready" and wait.
  static HTREEITEM ChildNamed(HWND tree, HTREEITEM item, const std::wstring& name) {
    for (HTREEITEM c = Next(tree, item, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT)) {
      wchar_t text[MAX_PATH] = L"";
      TVITEMW tv{};
      tv.mask = TVIF_HANDLE | TVIF_TEXT;
      tv.hItem = c;
      tv.pszText = text;
      tv.cchTextMax = MAX_PATH;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
      if (name == text) return c;
    }
    return nullptr;
  }
  // Where the item's text lies on the screen, as xdotool's "x y".
  static std::string At(HWND tree, HTREEITEM item) {
    // TVM_GETITEMRECT reads the item handle from the rect's first bytes and overwrites them with
    // the result. TRUE asks for the text's bounds only.
    RECT rc{};
    *reinterpret_cast<HTREEITEM*>(&rc) = item;
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    // The centre of the text, e.g. left 20, top 40, right 80, bottom 56 gives 50,48 in client
    // coordinates before ClientToScreen.
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(tree, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }

  XDisplayServer server;
  std::string root, saved;
};

// The responder is called again and again while the browser runs modally. A step returning false
// is retried on the next call, so each click waits until the tree has caught up with the previous
// one.
TEST_F(DisplayFolderBrowserTest, APersonOpensBranchesAndPicksAFolder) {
  using Step = std::function<bool(HWND)>;
  auto doubleClick = [&](HWND tree, HTREEITEM item) {
    EXPECT_EQ(0, server.Xdotool("mousemove " + At(tree, item) + " click --repeat 2 --delay 80 1"));
  };
  // Shared between steps: each later step reads the handle an earlier one found.
  HTREEITEM drive = nullptr, gallery = nullptr, landscape = nullptr;
  std::vector<Step> steps = {
      [&](HWND b) {
        // Clicking before the window is viewable would land on whatever lies beneath.
        if (!server.Viewable(ktn::ui::DisplayWindowOf(b))) return false;
        HWND tree = GetDlgItem(b, ktn::ui::kFolderBrowserTree);
        drive = Next(tree, nullptr, TVGN_ROOT);
        doubleClick(tree, drive);
        return true;
      },
      [&](HWND b) {
        HWND tree = GetDlgItem(b, ktn::ui::kFolderBrowserTree);
        gallery = ChildNamed(tree, drive, L"图库");
        if (!gallery) return false;
        doubleClick(tree, gallery);
        return true;
      },
      [&](HWND b) {
        HWND tree = GetDlgItem(b, ktn::ui::kFolderBrowserTree);
        landscape = ChildNamed(tree, gallery, L"园林");
        if (!landscape) return false;
        EXPECT_EQ(0, server.Xdotool("mousemove " + At(tree, landscape) + " click 1"));
        return true;
      },
      [&](HWND b) {
        HWND tree = GetDlgItem(b, ktn::ui::kFolderBrowserTree);
        // OK is pressed only once the click has made 园林 the selected item.
        if (Next(tree, nullptr, TVGN_CARET) != landscape) return false;
        RECT ok;
        // GetWindowRect gives screen coordinates, so the centre goes to xdotool unchanged.
        GetWindowRect(GetDlgItem(b, IDOK), &ok);
        EXPECT_EQ(0, server.Xdotool("mousemove " + std::to_string((ok.left + ok.right) / 2) + " " +
                                    std::to_string((ok.top + ok.bottom) / 2) + " click 1"));
        return true;
      }};
  size_t at = 0;
  const Clock::time_point start = Clock::now();
  ktn::ui::SetModalResponder([&](HWND b) {
    // After 20 s the dialog is cancelled, so that SHBrowseForFolderW returns and the failure names
    // the step that stalled.
    if (Clock::now() - start > std::chrono::seconds(20)) {
      ADD_FAILURE() << "step " << at << " never came about";
      EndDialog(b, IDCANCEL);
      return true;
    }
    // With every step done the responder does nothing more and lets the dialog close through OK.
    if (at >= steps.size()) return false;
    ktn::ui::SyncDisplay();
    if (!steps[at](b)) return false;
    ++at;
    return true;
  });
  wchar_t name[MAX_PATH] = L"";
  BROWSEINFOW info{};
  info.pszDisplayName = name;
  info.lpszTitle = L"请指定图库文件夹的路径。";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  // Blocks until the dialog ends, with the responder doing all the input.
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
  ASSERT_NE(list, nullptr) << "step " << at;
  wchar_t path[MAX_PATH] = L"";
  EXPECT_TRUE(SHGetPathFromIDListW(list, path));
  // The path is read before the ID list is freed.
  CoTaskMemFree(list);
  EXPECT_STREQ(path, L"C:\\图库\\园林");
  // pszDisplayName receives only the last part of the path.
  EXPECT_STREQ(name, L"园林");
}

}  // namespace
