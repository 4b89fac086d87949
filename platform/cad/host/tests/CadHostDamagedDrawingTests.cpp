// The host given drawings that are not whole: refused with a message and a failing exit
// status, the save target untouched; --recover and RECOVER open what can be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CadHostRun.h"

namespace {

using cadtest::CadHostRun;

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(piece, p)) != std::string::npos; ++p) ++n;
  return n;
}

// A drawing of ten lines written by the host itself.
std::string wholeDrawing(const CadHostRun& host) {
  std::string script;
  for (int i = 0; i < 10; ++i) script += "LINE " + std::to_string(i) + ",0 " + std::to_string(i) + ",10\n\n";
  auto r = host.run({"-s", host.write("draw.scr", script), "-o", host.path("whole.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  return host.read("whole.dxf");
}

}  // namespace

TEST(CadHostDamagedDrawing, IsRefusedWithAMessageAndTheTargetIsUntouched) {
  const CadHostRun host("refused", "cadhost-damaged");
  const std::string d = host.dir();
  std::string whole = wholeDrawing(host);
  ASSERT_GT(count(whole, "\nLINE\n"), 9u);
  std::string entities = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
  std::string tables = "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n";
  std::string bad = whole;
  bad.replace(bad.find(" 10\n") + 4, bad.find('\n', bad.find(" 10\n") + 4) - bad.find(" 10\n") - 4, "abc");
  struct Case {
    const char* name;
    std::string file, content, why;
  };
  const std::vector<Case> cases = {
      {"empty", d + "/empty.dxf", "", "图形文件是空的"},
      {"/dev/null", "/dev/null", "", "图形文件是空的"},
      {"cut at 10%", d + "/cut10.dxf", whole.substr(0, whole.size() / 10), "行："},
      {"cut at 50%", d + "/cut50.dxf", whole.substr(0, whole.size() / 2), "行："},
      {"no EOF", d + "/noeof.dxf", whole.substr(0, whole.rfind("  0\nEOF")), "EOF"},
      {"abc for a number", d + "/abc.dxf", bad, "\"abc\" 不是数字"},
      {"sections out of order", d + "/order.dxf", entities + tables + "  0\nEOF\n", "段 TABLES 的位置不对"},
      {"a folder", d, "", "是文件夹"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file.rfind(d + "/", 0) == 0) host.write(c.file, c.content);
    host.write("target.dxf", whole);
    auto r = host.run({c.file, "-s", host.write("erase.scr", "ERASE ALL\n\n"), "-o", host.path("target.dxf")});
    const std::string& out = r.transcript;
    EXPECT_NE(r.status, 0) << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
    EXPECT_EQ(out.find("bad_alloc"), std::string::npos) << out;
    EXPECT_EQ(host.read("target.dxf"), whole) << "a failed open never touches the save target";
  }
}

TEST(CadHostDamagedDrawing, RecoverOpensWhatCanBeReadAndListsWhatWasSkipped) {
  const CadHostRun host("recover", "cadhost-damaged");
  std::string whole = wholeDrawing(host);
  // Cut in the middle of the sixth line of the entities.
  size_t at = whole.find("\nLINE\n");
  for (int i = 0; i < 5; ++i) at = whole.find("\nLINE\n", at + 1);
  const std::string cut = host.write("cut.dxf", whole.substr(0, at + 30));
  const std::string none = host.write("none.scr", "\n");
  auto r = host.run({"--recover", cut, "-s", none, "-o", host.path("saved.dxf")});
  std::string out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("已修复打开"), std::string::npos) << out;
  EXPECT_NE(out.find("记录 LINE 在文件结尾处中断，已跳过"), std::string::npos) << out;
  std::string saved = host.read("saved.dxf");
  EXPECT_EQ(count(saved, "\nLINE\n"), 5u);
  // Saved, it opens again without recovering.
  r = host.run({host.path("saved.dxf"), "-s", none});
  EXPECT_EQ(r.status, 0) << r.transcript;

  // The RECOVER command does the same from a script, into the current document.
  r = host.run({"-s", host.write("recover.scr", "RECOVER\n" + cut + "\nLINE 0,0 5,5\n\n"), "-o", host.path("again.dxf")});
  out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("记录 LINE 在文件结尾处中断，已跳过"), std::string::npos) << out;
  EXPECT_EQ(count(host.read("again.dxf"), "\nLINE\n"), 6u);
}
