// Texts on the display's clipboard larger than the server takes in one
// request go in pieces both ways: another program (xclip) reads what the
// process copied, and the process reads what that program copied, exactly.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <ui/Presenter.h>
#include <win/CodePage.h>

#include "XDisplayServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;

class DisplayLargeClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    if (server.Run("sh -c 'command -v xclip'") != 0) GTEST_SKIP() << "xclip is not installed";
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    char pattern[] = "/tmp/ktn-large-clipboard-XXXXXX";
    folder = mkdtemp(pattern);
  }
  void TearDown() override {
    ktn::ui::StopDisplayPresenter();
    server.Stop();
    if (!folder.empty() && !HasFailure()) (void)std::system(("rm -rf '" + folder + "'").c_str());
  }

  // About `bytes` of Chinese text in UTF-8, every line different, with a
  // character outside the basic plane now and then.
  static std::wstring ChineseText(size_t bytes) {
    std::wstring text;
    for (int i = 0; CodePage::ToUtf8(text).size() < bytes; ++i) {
      std::wstring block;
      for (int j = 0; j < 1000; ++j, ++i)
        block += L"第" + std::to_wstring(i) + L"根梁 KL" + std::to_wstring(i % 97) + L"-300×600 混凝土C30" +
                 (i % 50 == 0 ? L"𠀋" : L"") + L"\n";
      text += block;
    }
    return text;
  }

  XDisplayServer server;
  std::string folder;
};

TEST_F(DisplayLargeClipboardTest, LargeCopiedTextIsPastedByAnotherProgramExactly) {
  const std::wstring text = ChineseText(1 << 20);
  const std::string utf8 = CodePage::ToUtf8(text);
  ASSERT_GT(utf8.size(), 1u << 20);
  ktn::ui::SetClipboardText(text);
  std::string pasted;
  std::atomic<bool> done{false};
  int rc = -1;
  std::thread reader([&] {
    rc = server.Run("xclip -o -selection clipboard", pasted);
    done = true;
  });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return done.load(); }, 10000));
  reader.join();
  EXPECT_EQ(0, rc);
  EXPECT_EQ(utf8.size(), pasted.size());
  EXPECT_TRUE(utf8 == pasted) << "the pasted text differs";
  // the process still holds the clipboard: a second reader gets it too
  done = false;
  pasted.clear();
  std::thread again([&] {
    server.Run("xclip -o -selection clipboard", pasted);
    done = true;
  });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return done.load(); }, 10000));
  again.join();
  EXPECT_TRUE(utf8 == pasted);
}

TEST_F(DisplayLargeClipboardTest, LargeTextCopiedByAnotherProgramIsReadExactly) {
  const std::wstring text = ChineseText(3 << 20);
  const std::string file = folder + "/copied.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << CodePage::ToUtf8(text);
  }
  ktn::ui::SetClipboardText(L"");  // nothing until the other program copies
  std::thread writer([&] { server.Run("xclip -i -quiet -selection clipboard " + file); });
  std::wstring read;
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    read = ktn::ui::GetClipboardText();
    return !read.empty();
  }, 10000));
  EXPECT_EQ(text.size(), read.size());
  EXPECT_TRUE(text == read) << "the text read differs";
  // copying in the process takes the clipboard back: the other program ends
  ktn::ui::SetClipboardText(L"柱 KZ1");
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  writer.join();
}

}  // namespace
