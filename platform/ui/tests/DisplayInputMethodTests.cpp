// Chinese text through the display's input method: a small XIM server of the
// test's own commits a text for one key and hands the others back; the
// presenter gives the committed text to the focused edit as typed characters.
#include <gtest/gtest.h>

#include <ui/CommCtrl.h>
#include <ui/Input.h>
#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/WinUser.h>
#include <win/CodePage.h>

#include "TestPaths.h"
#include "XDisplayServer.h"
#include "XInputMethodServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ktn::testing::XDisplayServer;
using ktn::testing::XInputMethodServer;

constexpr int kName = 100;
constexpr const char* kImName = "ktntest";

class DisplayInputMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    im = std::make_unique<XInputMethodServer>(kImName, 'z', "中文");
  }
  void TearDown() override {
    for (HWND h : others)
      if (IsWindow(h)) DestroyWindow(h);
    ktn::ui::StopDisplayPresenter();
    im.reset();
    server.Stop();
    unsetenv("XMODIFIERS");
  }

  // The presenter, with the input method XMODIFIERS names.
  void StartPresenter(const char* modifiers) {
    setenv("XMODIFIERS", modifiers, 1);
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  }

  // A dialog with a name field that has the keyboard's focus on the display.
  void ShowDialog() { dlg = ShowDialogAt(40); }
  HWND ShowDialogAt(short x) {
    ktn::ui::DialogTemplate tpl{0,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                                0,
                                x,
                                40,
                                180,
                                50,
                                L"构件命名",
                                nullptr,
                                9,
                                {{L"Static", L"构件名称:", 0xFFFF, WS_VISIBLE, 0, 7, 9, 40, 10},
                                 {L"Edit", L"", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 50, 7, 120, 14},
                                 {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 120, 30, 50, 14}}};
    HWND h = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, nullptr, 0);
    EXPECT_NE(nullptr, h);
    if (h) others.push_back(h);
    EXPECT_TRUE(HasKeyboard(h));
    return h;
  }
  // The dialog has the display's keyboard focus, and its name field the window's.
  bool HasKeyboard(HWND h) {
    return ktn::testing::RunDisplayUntil([&] {
      unsigned long x = ktn::ui::DisplayWindowOf(h);
      return x && server.Viewable(x) && server.Focus() == x && GetFocus() == GetDlgItem(h, kName);
    });
  }

  std::wstring Typed(HWND h = nullptr) const {
    wchar_t t[128] = L"";
    GetDlgItemTextW(h ? h : dlg, kName, t, 128);
    return t;
  }

  bool TypedBecomes(const std::wstring& want) {
    return ktn::testing::RunDisplayUntil([&] { return Typed() == want; }, 5000);
  }

  XDisplayServer server;
  std::unique_ptr<XInputMethodServer> im;
  HWND dlg = nullptr;
  std::vector<HWND> others;
};

TEST_F(DisplayInputMethodTest, CommittedTextReachesTheFocusedEditAndOtherKeysPassThrough) {
  ASSERT_TRUE(im->Start(server.Name()));
  StartPresenter("@im=ktntest");
  ShowDialog();
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Contexts() == 1; })) << "the dialog's input context is made";
  ASSERT_EQ(0, server.Xdotool("type --delay 20 az"));
  EXPECT_TRUE(TypedBecomes(L"a中文")) << "typed: " << CodePage::ToUtf8(Typed());
  EXPECT_EQ(1, im->Committed());
  // keys the input method hands back edit as usual, in the order typed
  ASSERT_EQ(0, server.Xdotool("key --delay 20 BackSpace b z Left Left Delete"));
  EXPECT_TRUE(TypedBecomes(L"a中b文")) << "typed: " << CodePage::ToUtf8(Typed());
  EXPECT_EQ(2, im->Committed());
  EXPECT_GE(im->Forwarded(), 8);
}

// Keys with Ctrl or Alt held are shortcuts of the application: they never go to the input
// method (whose key, with Ctrl, would commit its text), and arrive as keys.
TEST_F(DisplayInputMethodTest, ShortcutsWithCtrlOrAltGoToTheApplicationNotTheInputMethod) {
  ASSERT_TRUE(im->Start(server.Name()));
  StartPresenter("@im=ktntest");
  ShowDialog();
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Contexts() == 1; }));
  ASSERT_EQ(0, server.Xdotool("type --delay 20 ab"));
  ASSERT_TRUE(TypedBecomes(L"ab"));
  // Ctrl+A selects everything, and the next letter replaces it
  ASSERT_EQ(0, server.Xdotool("key --delay 20 ctrl+a c"));
  EXPECT_TRUE(TypedBecomes(L"c")) << "typed: " << CodePage::ToUtf8(Typed());
  ASSERT_EQ(0, server.Xdotool("key --delay 20 ctrl+z alt+z"));
  ktn::testing::RunDisplayUntil([] { return false; }, 400);
  EXPECT_EQ(0, im->Committed());
  EXPECT_EQ(std::wstring::npos, Typed().find(L'中')) << "typed: " << CodePage::ToUtf8(Typed());
  ASSERT_EQ(0, server.Xdotool("key z"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Committed() == 1; }, 5000))
      << "the input method still serves the letters";
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return Typed().find(L"中文") != std::wstring::npos; }, 5000))
      << "typed: " << CodePage::ToUtf8(Typed());
}

// Over the spot: the input method shows what is being composed at the caret
// of the focused edit, and follows it.
TEST_F(DisplayInputMethodTest, TextIsComposedAtTheCaretOfTheFocusedEdit) {
  ASSERT_TRUE(im->Start(server.Name()));
  StartPresenter("@im=ktntest");
  ShowDialog();
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Contexts() == 1; }));
  RECT edit, shown = ktn::ui::DisplayedArea(dlg);
  GetWindowRect(GetDlgItem(dlg, kName), &edit);
  OffsetRect(&edit, -shown.left, -shown.top);  // in the display window
  ASSERT_EQ(0, server.Xdotool("key a"));
  ASSERT_TRUE(TypedBecomes(L"a"));
  ASSERT_EQ(0, server.Xdotool("key z"));
  ASSERT_TRUE(TypedBecomes(L"a中文"));
  // told when z was pressed: just after the "a"
  int x = im->SpotX(), y = im->SpotY();
  EXPECT_GT(x, edit.left + 2);
  EXPECT_LT(x, edit.left + 30);
  EXPECT_GT(y, edit.top);
  EXPECT_LE(y, edit.bottom);
  ASSERT_EQ(0, server.Xdotool("key z"));
  ASSERT_TRUE(TypedBecomes(L"a中文中文"));
  EXPECT_GT(im->SpotX(), x + 10) << "the spot follows the caret";
  EXPECT_EQ(y, im->SpotY());
}

// Each dialog has its own input context; the text goes to the one with the
// keyboard, as the focus moves between them.
TEST_F(DisplayInputMethodTest, EachWindowHasItsOwnContextAndTheFocusedOneGetsTheText) {
  ASSERT_TRUE(im->Start(server.Name()));
  StartPresenter("@im=ktntest");
  ShowDialog();
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Contexts() == 1; }));
  HWND second = ShowDialogAt(260);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return im->Contexts() == 2; })) << "the second dialog's context is made";
  ASSERT_EQ(0, server.Xdotool("type --delay 20 bz"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return Typed(second) == L"b中文"; })) << CodePage::ToUtf8(Typed(second));
  SetActiveWindow(dlg);
  ASSERT_TRUE(HasKeyboard(dlg));
  ASSERT_EQ(0, server.Xdotool("type --delay 20 zc"));
  EXPECT_TRUE(TypedBecomes(L"中文c")) << CodePage::ToUtf8(Typed());
  EXPECT_EQ(L"b中文", Typed(second)) << "nothing more reached the dialog without the keyboard";
  EXPECT_EQ(2, im->Contexts());
}

TEST_F(DisplayInputMethodTest, KeysTakeTheirUsualWayUntilTheServerRunsAndAfterItLeaves) {
  StartPresenter("@im=ktntest");
  ShowDialog();
  ASSERT_EQ(0, server.Xdotool("type --delay 20 za"));
  EXPECT_TRUE(TypedBecomes(L"za"));
  // the server starts later: the presenter connects to it by itself
  ASSERT_TRUE(im->Start(server.Name()));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil(
      [&] {
        if (Typed().find(L"中文") != std::wstring::npos) return true;
        server.Xdotool("key z");
        return false;
      },
      20000));
  EXPECT_EQ(0u, Typed().find(L"za")) << "what was typed before stays: " << CodePage::ToUtf8(Typed());
  // it leaves: keys take their usual way again (what it still had is let be)
  ktn::testing::RunDisplayUntil([] { return false; }, 500);
  im->Stop();
  SetDlgItemTextW(dlg, kName, L"");
  EXPECT_TRUE(ktn::testing::RunDisplayUntil(
      [&] {
        if (Typed().find(L'z') != std::wstring::npos) return true;
        server.Xdotool("key z");
        return false;
      },
      20000))
      << CodePage::ToUtf8(Typed());
}

TEST_F(DisplayInputMethodTest, WithoutAnInputMethodKeysAreTypedAsBefore) {
  // a server runs, but XMODIFIERS names none: nothing goes through it
  ASSERT_TRUE(im->Start(server.Name()));
  StartPresenter("@im=none");
  ShowDialog();
  ASSERT_EQ(0, server.Xdotool("type --delay 20 az"));
  EXPECT_TRUE(TypedBecomes(L"az"));
  EXPECT_EQ(0, im->Forwarded());
}

}  // namespace

namespace {

// An input method Debian ships, where it is installed: ibus with its XIM
// bridge and the pinyin engine (libpinyin), started headless on the test's
// display; "zhongwen" and Space commit the first candidate.
TEST_F(DisplayInputMethodTest, PinyinThroughIbusCommitsChinese) {
  if (server.Run("sh -c 'command -v ibus-daemon && test -x /usr/libexec/ibus-x11 && "
                 "test -x /usr/libexec/ibus-engine-libpinyin && command -v dbus-daemon'") != 0)
    GTEST_SKIP() << "ibus, its XIM bridge or its pinyin engine is not installed";
  char pattern[] = "/tmp/ktn-ibus-XXXXXX";
  std::string folder = mkdtemp(pattern);
  const std::string script = std::string(KTN_SOURCE_DIR) + "/platform/ui/testing/ibus-pinyin.sh";
  struct Stop {
    XDisplayServer& server;
    std::string command, folder;
    ~Stop() {
      server.Run(command);
      (void)std::system(("rm -rf '" + folder + "'").c_str());
    }
  } stop{server, "sh " + script + " stop " + folder, folder};
  ASSERT_EQ(0, server.Run("sh " + script + " start " + folder)) << "ibus did not start";
  StartPresenter("@im=ibus");
  ShowDialog();
  // until the bridge has made the dialog's input context, keys go as typed
  std::wstring typed;
  EXPECT_TRUE(ktn::testing::RunDisplayUntil(
      [&] {
        SetDlgItemTextW(dlg, kName, L"");
        server.Xdotool("type --delay 50 zhongwen");
        server.Xdotool("key space");
        ktn::testing::RunDisplayUntil([&] { return !Typed().empty(); }, 1000);
        typed = Typed();
        return typed.find_first_of(L"abcdefghijklmnopqrstuvwxyz ") == std::wstring::npos;
      },
      20000));
  EXPECT_EQ(L"中文", typed) << "typed: " << CodePage::ToUtf8(typed);
  // Ctrl+A and Ctrl+C are the application's: all selected and copied, no letter typed
  ktn::ui::SetClipboardText(L"");
  ASSERT_EQ(0, server.Xdotool("key --delay 50 ctrl+a ctrl+c"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([] { return ktn::ui::GetClipboardText() == L"中文"; }, 3000))
      << "copied: " << CodePage::ToUtf8(ktn::ui::GetClipboardText());
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  EXPECT_EQ(L"中文", Typed()) << "typed: " << CodePage::ToUtf8(Typed());
}

}  // namespace
