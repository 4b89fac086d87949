// The test programs' main: declared boxes get their answer, undeclared ones fail
// the test that showed them.
#include <gtest/gtest.h>

#include <win/MessageBox.h>

#include "MessageBoxExpectations.h"
#include "TestCommands.h"

#include <thread>

namespace {

TEST(MessageBoxExpectations, DeclaredBoxesGetTheirAnswerAndAreCounted) {
  ktntest::ScopedMessageBoxExpectation replace(L"替换", IDNO);
  ktntest::ExpectMessageBoxes(L"已完成");
  EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"是否替换文件?", L"确认", MB_YESNO));
  EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"again", L"替换", MB_YESNO)) << "the caption matches too";
  EXPECT_EQ(2, replace.Count());
  std::thread worker([] { AfxMessageBox(L"下载已完成"); });  // from any thread
  worker.join();
  {
    // a responder of the test's own answers the boxes while it is installed
    ktn::ScopedMessageBoxResponder own([](const ktn::MessageBoxRequest&) { return IDCANCEL; });
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"替换?", L"", MB_OKCANCEL));
  }
  EXPECT_EQ(2, replace.Count());
  auto shown = ktntest::ShownMessageBoxes();
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(CString(L"下载已完成"), shown[2].text);
}

TEST(MessageBoxExpectations, DISABLED_ShowsABoxItDidNotDeclare) {
  ktntest::ScopedMessageBoxExpectation other(L"别的");
  MessageBoxW(nullptr, L"意外的错误", L"出错", MB_OK);
}

TEST(MessageBoxExpectations, DISABLED_DeclaresTheBoxItShows) {
  ktntest::ScopedMessageBoxExpectation expected(L"意外");
  MessageBoxW(nullptr, L"意外的错误", L"出错", MB_OK);
}

TEST(MessageBoxExpectations, AnUndeclaredBoxFailsTheTestThatShowedIt) {
  const std::string self = "'/proc/" + std::to_string(::getpid()) + "/exe' --gtest_also_run_disabled_tests ";
  int status = 0;
  std::string out = ktntest::RunCommand(
      self + "--gtest_filter=MessageBoxExpectations.DISABLED_ShowsABoxItDidNotDeclare 2>&1", &status);
  EXPECT_NE(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("a message box the test did not declare: [出错] 意外的错误")) << out;
  EXPECT_NE(std::string::npos, out.find("[  FAILED  ] MessageBoxExpectations.DISABLED_ShowsABoxItDidNotDeclare"))
      << out;
  out =
      ktntest::RunCommand(self + "--gtest_filter=MessageBoxExpectations.DISABLED_DeclaresTheBoxItShows 2>&1", &status);
  EXPECT_EQ(0, status) << out;
}

}  // namespace
