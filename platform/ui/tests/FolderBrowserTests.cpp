// The shell's folder browser without a display: folders picked through the tree and by path,
// cancelled and unanswered browsers, a starting folder set by the owner's callback, folders that
// vanish before or while the browser shows them, Chinese names, and the item lists it answers.
#include <ui/CommCtrl.h>
#include <ui/Modal.h>
#include <ui/ShlObj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FolderBrowserDriver.h"

namespace {

namespace fs = std::filesystem;

// One notification the browser sent to Record; path is filled only for BFFM_SELCHANGED and stays
// empty for every other message.
struct Heard {
  UINT message;
  std::wstring path;
};

// Reaches Record as the data argument through BROWSEINFOW.lParam, so everything heard accumulates
// across all Browse calls in one test.
struct CallbackState {
  std::vector<Heard> heard;
  std::wstring start;   // selected on BFFM_INITIALIZED when not empty
  std::wstring status;  // shown on every change of selection when not empty
};

// Logs every notification, moves the selection to start on BFFM_INITIALIZED (wParam TRUE means
// lParam is a path string), and writes status plus the new path to the status line on each change
// of selection; it always returns 0.
int CALLBACK Record(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  auto* state = reinterpret_cast<CallbackState*>(data);
  wchar_t path[MAX_PATH] = L"";
  // path stays empty for other messages and when the item list has no file-system path.
  if (message == BFFM_SELCHANGED) SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
  state->heard.push_back({message, path});
  if (message == BFFM_INITIALIZED && !state->start.empty())
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->start.c_str()));
  if (message == BFFM_SELCHANGED && !state->status.empty())
    SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>((state->status + path).c_str()));
  return 0;
}

// Each test gets a fresh temporary tree, with KTN_DRIVE_C and KTN_DRIVE_D pointing at its c and d
// folders; the expectations show these folders being presented as drives C: and D:. The folder
// whose name starts with a dot is there so the tests can check that it is hidden.
class FolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ktn-folder-browser-XXXXXX";
    // mkdtemp rewrites the XXXXXX in the writable array and returns a pointer into it, which root
    // copies.
    root = mkdtemp(pattern);
    // Values already set are saved so TearDown can put them back after unsetting both.
    for (const char* name : {"KTN_DRIVE_C", "KTN_DRIVE_D"})
      if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    setenv("KTN_DRIVE_C", (root + "/c").c_str(), 1);
    setenv("KTN_DRIVE_D", (root + "/d").c_str(), 1);
    for (const char* folder : {"c/图库/园林/乔木", "c/图库/园林/灌木", "c/图库/市政", "c/图库/.隐藏", "c/Alpha", "c/beta", "d/导出"})
      fs::create_directories(root + "/" + folder);
  }
  void TearDown() override {
    // The responder captures locals of Browse by reference, so none may outlive the test.
    ktn::ui::SetModalResponder(nullptr);
    unsetenv("KTN_DRIVE_C");
    unsetenv("KTN_DRIVE_D");
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(root);
  }

  // Runs the browser; the step acts on it each time it waits. The path chosen, or "(none)" when
  // the browser answered null.
  std::wstring Browse(const std::function<void(HWND)>& step, UINT flags = BIF_RETURNONLYFSDIRS,
                      PCIDLIST_ABSOLUTE rootList = nullptr) {
    // The responder records the browser's handle so that Tree and the helpers built on it can
    // reach the dialog while step runs; it returns false for any other window.
    ktn::ui::SetModalResponder([&](HWND h) {
      if (!ktn::testing::IsFolderBrowser(h)) return false;
      browser = h;
      step(h);
      return true;
    });
    BROWSEINFOW info{};
    info.pidlRoot = rootList;
    info.pszDisplayName = displayName;
    info.lpszTitle = L"请指定导出文件夹的路径。";
    info.ulFlags = flags;
    info.lpfn = Record;
    info.lParam = reinterpret_cast<LPARAM>(&callback);
    // Blocks until the browser closes; the responder runs each time the browser waits, and Record
    // runs for each notification.
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    ktn::ui::SetModalResponder(nullptr);
    if (!list) return L"(none)";
    // Starts as "?" so a failed conversion shows up in the returned answer as well as in the
    // expectation.
    wchar_t path[MAX_PATH] = L"?";
    EXPECT_TRUE(SHGetPathFromIDListW(list, path));
    CoTaskMemFree(list);
    return path;
  }

  // Valid only inside a step, while browser names the open dialog.
  HWND Tree() const { return GetDlgItem(browser, ktn::ui::kFolderBrowserTree); }
  HTREEITEM Next(HTREEITEM item, UINT code) const {
    // Returns null when no such item exists, which ends the loops in Children and ChildNamed.
    return reinterpret_cast<HTREEITEM>(SendMessageW(Tree(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  std::wstring Text(HTREEITEM item) const {
    wchar_t text[MAX_PATH] = L"";
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
  }
  // The texts of an item's children (of the top level for null), joined by " | ".
  std::wstring Children(HTREEITEM item) const {
    std::wstring all;
    // A null item starts from TVGN_ROOT, the first top-level item; otherwise it starts from the
    // first child, and an item's children are only there once it has been expanded.
    for (HTREEITEM c = item ? Next(item, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
      all += (all.empty() ? L"" : L" | ") + Text(c);
    return all;
  }
  HTREEITEM ChildNamed(HTREEITEM item, const std::wstring& text) const {
    // Returns the first child whose text matches, or null.
    for (HTREEITEM c = item ? Next(item, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
      if (Text(c) == text) return c;
    return nullptr;
  }
  void Expand(HTREEITEM item) const { SendMessageW(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)); }
  void Select(HTREEITEM item) const {
    SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  // Acts like a click by sending WM_COMMAND with the button's id and BN_CLICKED.
  static void Press(HWND h, int id) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::wstring LastSelectionHeard() const {
    // Walks back from the newest notification; "(none)" means no change of selection was heard.
    for (auto it = callback.heard.rbegin(); it != callback.heard.rend(); ++it)
      if (it->message == BFFM_SELCHANGED) return it->path;
    return L"(none)";
  }

  std::string root;
  std::vector<std::pair<std::string, std::string>> saved;
  CallbackState callback;
  HWND browser = nullptr;
  // Preset so a test can tell when the browser wrote no display name, as after a cancel.
  wchar_t displayName[MAX_PATH] = L"unchanged";
};

TEST_F(FolderBrowserTest, AFolderPickedThroughTheTreeIsAnsweredWithItsPathAndName) {
  std::wstring tops, inGallery, title;
  // The whole tree walk happens inside the step while the browser is modal; results go into locals
  // and are checked after it closes.
  const std::wstring chosen = Browse([&](HWND h) {
    title = ktn::testing::FolderBrowserTitle(h);
    tops = Children(nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDOK))) << "nothing is selected yet";
    HTREEITEM c = ChildNamed(nullptr, L"本地磁盘 (C:)");
    ASSERT_NE(c, nullptr);
    Expand(c);
    EXPECT_EQ(Children(c), L"Alpha | beta | 图库");
    HTREEITEM gallery = ChildNamed(c, L"图库");
    Expand(gallery);
    inGallery = Children(gallery);
    HTREEITEM landscape = ChildNamed(gallery, L"园林");
    Expand(landscape);
    Select(ChildNamed(landscape, L"灌木"));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
    Press(h, IDOK);
  });
  EXPECT_EQ(title, L"请指定导出文件夹的路径。");
  EXPECT_EQ(tops, L"本地磁盘 (C:) | 本地磁盘 (D:)");
  EXPECT_EQ(inGallery, L"园林 | 市政") << "dot folders are hidden";
  EXPECT_EQ(chosen, L"C:\\图库\\园林\\灌木");
  EXPECT_STREQ(displayName, L"灌木");
  ASSERT_FALSE(callback.heard.empty());
  EXPECT_EQ(callback.heard.front().message, static_cast<UINT>(BFFM_INITIALIZED));
  EXPECT_EQ(LastSelectionHeard(), L"C:\\图库\\园林\\灌木");
}

TEST_F(FolderBrowserTest, PathsSelectedByMessageAreAnsweredAsTheDiskSpellsThem) {
  const struct {
    const wchar_t* asked;
    const wchar_t* answered;
  } cases[] = {
      {L"C:\\图库\\园林\\乔木", L"C:\\图库\\园林\\乔木"},
      {L"c:/图库/园林/乔木/", L"C:\\图库\\园林\\乔木"},
      {L"C:\\ALPHA", L"C:\\Alpha"},
      {L"D:\\导出", L"D:\\导出"},
      {L"C:", L"C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.asked)));
    // Each case opens a new browser, but callback.heard keeps growing across the cases.
    EXPECT_EQ(Browse([&](HWND h) { ktn::testing::PickFolder(h, c.asked); }), c.answered);
  }
}

TEST_F(FolderBrowserTest, ACancelledOrUnansweredBrowserAnswersNothing) {
  EXPECT_EQ(Browse([](HWND h) {
              SendMessageW(h, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"C:\\Alpha"));
              ktn::testing::CancelFolderBrowser(h);
            }),
            L"(none)");
  EXPECT_STREQ(displayName, L"unchanged");
  // A selection set by message is heard even though the browser is then cancelled.
  EXPECT_EQ(LastSelectionHeard(), L"C:\\Alpha");

  // No one at the screen: cancelled, and the title says on standard error what was asked.
  BROWSEINFOW info{};
  // No responder is set here and info has no callback, so the browser finds no one to answer; it
  // returns null and writes the title to standard error.
  info.lpszTitle = L"请指定图库文件夹的路径。";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("请指定图库文件夹的路径。"), std::string::npos);
}

TEST_F(FolderBrowserTest, TheOwnersStartingFolderIsSelectedWhenTheBrowserOpens) {
  // Record selects start on BFFM_INITIALIZED, before the step first runs; the status line is shown
  // only because BIF_STATUSTEXT is passed.
  callback.start = L"C:\\图库\\园林\\乔木";
  callback.status = L"当前：";
  std::wstring status;
  EXPECT_EQ(Browse(
                [&](HWND h) {
                  wchar_t text[MAX_PATH] = L"";
                  GetDlgItemTextW(h, ktn::ui::kFolderBrowserStatus, text, MAX_PATH);
                  status = text;
                  // BFFM_ENABLEOK with lParam FALSE disables OK; it is enabled again before the
                  // press, otherwise the press would answer nothing.
                  SendMessageW(h, BFFM_ENABLEOK, 0, FALSE);
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDOK)));
                  SendMessageW(h, BFFM_ENABLEOK, 0, TRUE);
                  Press(h, IDOK);
                },
                BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT),
            L"C:\\图库\\园林\\乔木");
  EXPECT_EQ(status, L"当前：C:\\图库\\园林\\乔木");
  EXPECT_EQ(callback.heard.front().message, static_cast<UINT>(BFFM_INITIALIZED));
}

TEST_F(FolderBrowserTest, AVanishedStartingFolderSelectsTheNearestFolderAboveIt) {
  // The last two parts of this path do not exist, so the selection falls back to the deepest
  // folder that does.
  callback.start = L"C:\\图库\\园林\\已删除\\更深";
  EXPECT_EQ(Browse([&](HWND h) { Press(h, IDOK); }), L"C:\\图库\\园林");
}

TEST_F(FolderBrowserTest, AFolderDeletedWhileTheBrowserShowsItIsNeverAnswered) {
  int rounds = 0;
  std::wstring after;
  const std::wstring chosen = Browse([&](HWND h) {
    ++rounds;
    SendMessageW(h, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"C:\\图库\\园林\\乔木"));
    ASSERT_EQ(LastSelectionHeard(), L"C:\\图库\\园林\\乔木");
    // Already shown in the tree, then deleted by another program before OK.
    fs::remove_all(root + "/c/图库/园林");
    Press(h, IDOK);
    ASSERT_TRUE(IsWindow(h)) << "the browser stays open";
    EXPECT_EQ(LastSelectionHeard(), L"C:\\图库");
    after = Children(ChildNamed(ChildNamed(nullptr, L"本地磁盘 (C:)"), L"图库"));
    Press(h, IDOK);
  });
  // One round shows that the browser did not return to waiting between the two presses; the
  // refused OK and the accepted one were handled inside the same step.
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(after, L"市政") << "the tree is read again";
  EXPECT_EQ(chosen, L"C:\\图库");
}

TEST_F(FolderBrowserTest, ABranchWhoseFolderVanishedStaysShut) {
  std::wstring tops;
  Browse([&](HWND h) {
    HTREEITEM c = ChildNamed(nullptr, L"本地磁盘 (C:)");
    Expand(c);
    HTREEITEM beta = ChildNamed(c, L"beta");
    // The folder is given a child and then removed, so the branch still shown in the tree has
    // nothing behind it when it is expanded.
    fs::create_directories(root + "/c/beta/x");
    fs::remove_all(root + "/c/beta");
    Expand(beta);
    tops = Children(c);
    ktn::testing::CancelFolderBrowser(h);
  });
  EXPECT_EQ(tops, L"Alpha | 图库");
  EXPECT_EQ(LastSelectionHeard(), L"C:\\");
}

TEST_F(FolderBrowserTest, ARootListKeepsTheTreeBelowIt) {
  // The browser keeps this item list without freeing it, so it is freed with ILFree only after
  // Browse has returned.
  PIDLIST_ABSOLUTE rootList = ILCreateFromPathW(L"C:\\图库");
  std::wstring tops;
  EXPECT_EQ(Browse(
                [&](HWND h) {
                  tops = Children(nullptr);
                  ktn::testing::PickFolder(h, L"D:\\导出");
                  EXPECT_EQ(LastSelectionHeard(), L"(none)") << "a folder outside the root is not selected";
                  ktn::testing::PickFolder(h, L"C:\\图库\\市政");
                },
                BIF_RETURNONLYFSDIRS, rootList),
            L"C:\\图库\\市政");
  ILFree(rootList);
  EXPECT_EQ(tops, L"图库");
}

TEST_F(FolderBrowserTest, ItemListsGiveTheirPathOnlyWhenItFits) {
  wchar_t path[MAX_PATH] = L"x";
  // A failed conversion clears the buffer, so its initial "x" is gone.
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
  EXPECT_STREQ(path, L"");
  EXPECT_EQ(ILCreateFromPathW(L""), nullptr);
  PIDLIST_ABSOLUTE list = ILCreateFromPathW(L"C:\\图库\\园林");
  EXPECT_TRUE(SHGetPathFromIDListW(list, path));
  EXPECT_STREQ(path, L"C:\\图库\\园林");
  CoTaskMemFree(list);
  // 3 + MAX_PATH characters, which with the terminator cannot fit in a MAX_PATH buffer, even
  // though an item list can still be made from it.
  const std::wstring deep = L"C:\\" + std::wstring(MAX_PATH, L'深');
  list = ILCreateFromPathW(deep.c_str());
  EXPECT_FALSE(SHGetPathFromIDListW(list, path));
  EXPECT_STREQ(path, L"");
  ILFree(list);
}

}  // namespace
