// The host's LISP, one file per case in tests/lisp/: each case file says in its leading comments
// what the command line must show after it is loaded (";; expect:"), what it must not show
// (";; absent:"), what runs after the load (";; run:", a script line) and the fixmes the case
// raises (";; fixme:"). Files named part-*.lsp are loaded by the cases themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <win/CodePage.h>

#include "CadHostFixture.h"
#include "FixmeExpectations.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadLispLoader.h"

namespace {
namespace fs = std::filesystem;
using cadtest::wide;

const fs::path kCases = fs::path(KTN_SOURCE_DIR) / "platform/cad/tests/lisp";

struct LispCase {
  std::string name;
  std::vector<std::wstring> expect, absent, run, fixmes;
};

LispCase readCase(const fs::path& file) {
  LispCase c;
  c.name = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::wistringstream lines(CodePage::DecodeText(ss.str()));
  std::wstring line;
  auto directive = [&](const wchar_t* word, std::vector<std::wstring>& into) {
    const std::wstring head = std::wstring(L";; ") + word + L": ";
    if (line.rfind(head, 0) == 0) into.push_back(line.substr(head.size()));
  };
  while (std::getline(lines, line)) {
    if (line.rfind(L";;", 0) != 0) continue;
    directive(L"expect", c.expect);
    directive(L"absent", c.absent);
    directive(L"run", c.run);
    directive(L"fixme", c.fixmes);
  }
  return c;
}

std::vector<fs::path> caseFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kCases))
    if (e.path().filename().string().rfind("case-", 0) == 0 && e.path().extension() == ".lsp") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class LispFileTest : public CadHostTest {};

TEST_F(LispFileTest, EveryCaseFileShowsWhatItExpects) {
  const auto files = caseFiles();
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& file : files) {
    const LispCase c = readCase(file);
    SCOPED_TRACE(c.name);
    CadHost::instance().resetSession();
    CadHost::instance().supportPath().setFolders({wide(kCases.string())});
    std::vector<std::unique_ptr<ktntest::ScopedFixmeExpectation>> fixmes;
    for (const auto& f : c.fixmes) fixmes.push_back(std::make_unique<ktntest::ScopedFixmeExpectation>(f.c_str()));
    std::wstring text = L"(load \"" + wide(c.name) + L"\")\n";
    for (const auto& r : c.run) text += r + L"\n";
    const std::wstring out = script(text);
    ASSERT_FALSE(c.expect.empty());
    for (const auto& e : c.expect) EXPECT_TRUE(contains(out, e)) << CodePage::ToUtf8(e) << "\n---\n" << CodePage::ToUtf8(out);
    for (const auto& a : c.absent) EXPECT_FALSE(contains(out, a)) << CodePage::ToUtf8(a) << "\n---\n" << CodePage::ToUtf8(out);
    for (const auto& f : fixmes) EXPECT_EQ(f->Count(), 1);
    const bool error = contains(out, L"; 错误:");
    EXPECT_EQ(error, c.name.find("error") != std::string::npos) << CodePage::ToUtf8(out);
  }
}

// The command a file defines runs host commands: its lines are in the drawing, in one undo group.
TEST_F(LispFileTest, CommandsOfAFileDrawAndUndoAsOne) {
  CadHost::instance().supportPath().setFolders({wide(kCases.string())});
  script(L"(load \"case-commands.lsp\")\nKTN_DRAW\n");
  auto count = [&] {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    int n = 0;
    for (const auto& id : ms->entityIds())
      if (!id.isErased()) ++n;
    return n;
  };
  EXPECT_EQ(count(), 2);
  script(L"U\n");
  EXPECT_EQ(count(), 0) << "one U takes back the whole command";
}

// A loop that never ends is stopped, and the host goes on.
TEST_F(LispFileTest, AnEndlessLoopIsStopped) {
  CadHost::instance().lisp().setStepLimit(10000);
  std::wstring out = script(L"(while T (setq x 1))\n(princ \"next\")\n");
  CadHost::instance().lisp().setStepLimit(50000000);
  EXPECT_TRUE(contains(out, L"; 错误: 命令行 第 1 行")) << CodePage::ToUtf8(out);
  EXPECT_TRUE(contains(out, L"求值步数超过上限"));
  EXPECT_TRUE(contains(out, L"next"));
}

// Values set at the command line stay for later expressions; reset forgets them with the
// functions.
TEST_F(LispFileTest, ValuesStayForTheSessionAndGoWithIt) {
  script(L"(setq greeting (strcat \"你\" \"好\"))\n(defun c:ktn_hi () (princ greeting))\n");
  EXPECT_EQ(CadHost::instance().lisp().valueText(L"greeting"), L"\"你好\"");
  EXPECT_TRUE(contains(script(L"KTN_HI\n"), L"你好"));
  CadHost::instance().resetSession();
  EXPECT_EQ(CadHost::instance().lisp().valueText(L"greeting"), L"nil");
  EXPECT_FALSE(CadHost::instance().lisp().definesCommand(L"KTN_HI"));
}
}  // namespace
