#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CadHostProgram.h"

namespace {
std::string run(const std::string& args, int* status) {
  std::string cmd = std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}
std::string dir() {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost";
  std::string c = "mkdir -p '" + d + "'";
  if (std::system(c.c_str()) != 0) return "/tmp";
  return d;
}
}  // namespace

TEST(CadHostProgram, Arguments) {
  CadHostProgram::Options o;
  std::wstring error;
  ASSERT_TRUE(CadHostProgram::ParseArguments({L"-s", L"a.scr", L"-p", L"x;y", L"-l", L"A.arx", L"plan.dxf"}, o, error));
  EXPECT_EQ(o.script, L"a.scr");
  EXPECT_EQ(o.support, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(o.load, (std::vector<std::wstring>{L"A.arx"}));
  EXPECT_EQ(o.drawing, L"plan.dxf");
  EXPECT_FALSE(CadHostProgram::ParseArguments({L"-s"}, o, error));
  EXPECT_FALSE(CadHostProgram::ParseArguments({L"--bogus"}, o, error));
  EXPECT_NE(error.find(L"--bogus"), std::wstring::npos);
}

TEST(CadHostProgram, ScriptDrawsAndSavesAndTheTerminalEndsCleanly) {
  std::string d = dir();
  std::ofstream(d + "/draw.scr") << "LINE 0,0 100,0 100,50\n\n-LAYER M 墙体\n\nLINE 0,0 0,10\n\n";
  int status = 0;
  std::string out = run("-s " + d + "/draw.scr -o " + d + "/out.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("命令: LINE"), std::string::npos) << out;
  std::ifstream f(d + "/out.dxf");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string dxf = ss.str();
  EXPECT_NE(dxf.find("AC1015"), std::string::npos);
  size_t lines = 0;
  for (size_t p = 0; (p = dxf.find("\nLINE\n", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 3u);
  // Reopened, the drawing is there; without a script the terminal (here empty) ends the run.
  out = run(d + "/out.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  out = run(d + "/missing.dxf", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("找不到图形文件"), std::string::npos) << out;
}
