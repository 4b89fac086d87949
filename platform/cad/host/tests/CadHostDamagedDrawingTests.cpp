// The host given drawings that are not whole: refused with a message and a failing exit
// status, the save target untouched; --recover and RECOVER open what can be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestPaths.h"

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

// The groups of a drawing's text, code and value, blanks around the code left out.
std::vector<std::pair<std::string, std::string>> groupsOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> g;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    code.erase(0, code.find_first_not_of(' '));
    g.push_back({code, value});
  }
  return g;
}

// A saved drawing's faults of the kind a cut drawing could leave: a header variable with no
// value after it, a section not closed.
std::string structureFaults(const std::string& text) {
  std::string faults;
  auto g = groupsOf(text);
  int open = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    if (g[i].first == "9" && (i + 1 == g.size() || g[i + 1].first == "9" || g[i + 1].first == "0"))
      faults += "variable " + g[i].second + " has no value\n";
    if (g[i].first != "0") continue;
    if (g[i].second == "SECTION") {
      if (open) faults += "a section opens inside another\n";
      open = 1;
    }
    if (g[i].second == "ENDSEC") open = 0;
  }
  if (open) faults += "the last section is not closed\n";
  return faults;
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

TEST(CadHostDamagedDrawing, RecoverWritesOnlyWhatItReadWhole) {
  const CadHostRun host("recover-whole", "cadhost-damaged");
  const std::string whole = wholeDrawing(host);
  const std::string body = whole.substr(0, whole.rfind("  0\nEOF"));
  auto at = [&](const std::string& piece, int k) {
    size_t p = whole.find(piece);
    for (int i = 0; i < k; ++i) p = whole.find(piece, p + 1);
    return p;
  };
  const std::string acds = "  0\nSECTION\n  2\nACDSDATA\n  0\nACDSSCHEMA\n 90\n0\n  1\nAcDb3DSolid_ASM_Data\n"
                           "  0\nACDSRECORD\n 90\n0\n  2\nASM_Da";
  struct Case {
    const char* name;
    std::string cut;
    std::string listed;
    std::string kept, gone;  // a piece the saved drawing holds, and one it does not
  };
  const std::vector<Case> cases = {
      {"inside a header variable's name", whole.substr(0, at("  9\n$", 5) + 7), "在文件结尾处中断，已跳过", "$HANDSEED",
       ""},
      {"after a header variable's code, before its value", whole.substr(0, whole.find('\n', at("  9\n$", 5) + 4) + 5),
       "缺少它的值", "$HANDSEED", ""},
      {"inside a section's name", whole.substr(0, whole.find("\nENTITIES\n") + 4), "记录 SECTION 在文件结尾处中断，已跳过",
       "\nBLOCKS\n", "\nENT\n"},
      {"inside a section the host keeps as it came", body + acds, "记录 ACDSRECORD 在文件结尾处中断，已跳过",
       "\nACDSSCHEMA\n", "\nACDSRECORD\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.write("cut.dxf", c.cut);
    auto r = host.run({"--recover", host.path("cut.dxf"), "-o", host.path("saved.dxf")});
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.transcript.find(c.listed), std::string::npos) << r.transcript;
    const std::string saved = host.read("saved.dxf");
    EXPECT_EQ(structureFaults(saved), "");
    EXPECT_NE(saved.find(c.kept), std::string::npos);
    if (!c.gone.empty()) EXPECT_EQ(saved.find(c.gone), std::string::npos);
    int status = -1;
    std::string seen = ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                               "/platform/cad/host/tests/ezdxf_open.py' '" + host.path("saved.dxf") +
                                               "' 2>&1",
                                           &status);
    EXPECT_EQ(status, 0) << seen;
  }

  // A header variable with no value in a drawing otherwise whole: left out, and told.
  std::string novalue = whole;
  novalue.insert(at("  9\n$", 5), "  9\n$NOVALUE\n");
  host.write("novalue.dxf", novalue);
  auto r = host.run({host.path("novalue.dxf"), "-o", host.path("saved.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.transcript.find("标题变量 \"$NOVALUE\" 没有值，已跳过"), std::string::npos) << r.transcript;
  EXPECT_EQ(host.read("saved.dxf").find("$NOVALUE"), std::string::npos);
  EXPECT_EQ(structureFaults(host.read("saved.dxf")), "");
}

// A drawing ezdxf writes, cut at every hundredth of its length: every cut recovered and saved
// opens in ezdxf, its audit finding nothing (ezdxf_recover_cuts.py beside this file).
TEST(CadHostDamagedDrawing, EveryCutOfADrawingRecoversToOneEzdxfOpens) {
  const CadHostRun host("recover-cuts", "cadhost-damaged");
  int status = 0;
  std::string out = ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                            "/platform/cad/host/tests/ezdxf_recover_cuts.py' '" +
                                            CadHostRun::program() + "' '" + host.dir() + "' 2>&1",
                                        &status);
  EXPECT_EQ(status, 0) << out;
}
