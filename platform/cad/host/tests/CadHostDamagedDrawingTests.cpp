// The host given drawings that are not whole: refused with a message and a failing exit
// status, the save target untouched; --recover and RECOVER open what can be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestCommands.h"
#include "TestPaths.h"

namespace {

std::string runHost(const std::string& args, int* status) {
  return ktntest::RunCommand(std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>&1", status);
}

// A folder of the test's own, with the registry store inside it (never the user's).
std::string folder(const std::string& name) {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost-damaged/" + name;
  std::string c = "rm -rf '" + d + "' && mkdir -p '" + d + "/registry'";
  if (std::system(c.c_str()) != 0) return "/tmp";
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  return d;
}

std::string slurp(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(piece, p)) != std::string::npos; ++p) ++n;
  return n;
}

// A drawing of ten lines written by the host itself.
std::string wholeDrawing(const std::string& d) {
  std::string script;
  for (int i = 0; i < 10; ++i) script += "LINE " + std::to_string(i) + ",0 " + std::to_string(i) + ",10\n\n";
  std::ofstream(d + "/draw.scr") << script;
  int status = 0;
  std::string out = runHost("-s " + d + "/draw.scr -o " + d + "/whole.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  return slurp(d + "/whole.dxf");
}

}  // namespace

TEST(CadHostDamagedDrawing, IsRefusedWithAMessageAndTheTargetIsUntouched) {
  std::string d = folder("refused");
  std::string whole = wholeDrawing(d);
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
    if (c.file.rfind(d + "/", 0) == 0) std::ofstream(c.file, std::ios::binary) << c.content;
    std::ofstream(d + "/target.dxf", std::ios::binary) << whole;
    std::ofstream(d + "/erase.scr") << "ERASE ALL\n\n";
    int status = 0;
    std::string out = runHost(c.file + " -s " + d + "/erase.scr -o " + d + "/target.dxf", &status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
    EXPECT_EQ(out.find("bad_alloc"), std::string::npos) << out;
    EXPECT_EQ(slurp(d + "/target.dxf"), whole) << "a failed open never touches the save target";
  }
}

TEST(CadHostDamagedDrawing, RecoverOpensWhatCanBeReadAndListsWhatWasSkipped) {
  std::string d = folder("recover");
  std::string whole = wholeDrawing(d);
  // Cut in the middle of the sixth line of the entities.
  size_t at = whole.find("\nLINE\n");
  for (int i = 0; i < 5; ++i) at = whole.find("\nLINE\n", at + 1);
  std::ofstream(d + "/cut.dxf", std::ios::binary) << whole.substr(0, at + 30);
  std::ofstream(d + "/none.scr") << "\n";
  int status = 0;
  std::string out = runHost("--recover " + d + "/cut.dxf -s " + d + "/none.scr -o " + d + "/saved.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("已修复打开"), std::string::npos) << out;
  EXPECT_NE(out.find("记录 LINE 在文件结尾处中断，已跳过"), std::string::npos) << out;
  std::string saved = slurp(d + "/saved.dxf");
  EXPECT_EQ(count(saved, "\nLINE\n"), 5u);
  // Saved, it opens again without recovering.
  out = runHost(d + "/saved.dxf -s " + d + "/none.scr", &status);
  EXPECT_EQ(status, 0) << out;

  // The RECOVER command does the same from a script, into the current document.
  std::ofstream(d + "/recover.scr") << "RECOVER\n" << d << "/cut.dxf\nLINE 0,0 5,5\n\n";
  out = runHost("-s " + d + "/recover.scr -o " + d + "/again.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("记录 LINE 在文件结尾处中断，已跳过"), std::string::npos) << out;
  EXPECT_EQ(count(slurp(d + "/again.dxf"), "\nLINE\n"), 6u);
}
