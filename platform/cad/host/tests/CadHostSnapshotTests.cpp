// cadhost --png: the sample drawing, with a script, written as a picture of the view.
#include <gtest/gtest.h>
#include <ui/GdiPlus.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "CadHostProgram.h"
#include "TestCommands.h"
#include "TestPaths.h"
#include <win/CodePage.h>

namespace {
std::string folder(const std::string& name) {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost-png/" + name;
  std::string c = "rm -rf '" + d + "' && mkdir -p '" + d + "/registry'";
  if (std::system(c.c_str()) != 0) return "/tmp";
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  return d;
}
std::string run(const std::string& args, int* status) {
  return ktntest::RunCommand(std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>&1", status);
}
}  // namespace

TEST(CadHostSnapshot, SizeOptionIsCheckedAndGiven) {
  CadHostProgram::Options o;
  std::wstring error;
  ASSERT_TRUE(CadHostProgram::ParseArguments({L"--png", L"a.png", L"--size", L"320x200", L"plan.dxf"}, o, error));
  EXPECT_EQ(o.png, L"a.png");
  EXPECT_EQ(o.pngWidth, 320);
  EXPECT_EQ(o.pngHeight, 200);
  for (const wchar_t* bad : {L"0x10", L"10", L"10x", L"x10", L"10x10x", L"-5x10", L"99999x10", L"宽x高"}) {
    error.clear();
    EXPECT_FALSE(CadHostProgram::ParseArguments({L"--size", bad}, o, error)) << CodePage::ToUtf8(bad);
    EXPECT_NE(error.find(L"图像尺寸无效"), std::wstring::npos);
  }
}

TEST(CadHostSnapshot, SampleDrawingGivesAPictureOfWhatItHolds) {
  std::string d = folder("sample");
  std::ofstream(d + "/zoom.scr") << "ZOOM\nE\n";
  int status = 0;
  std::string out = run(std::string(KTN_SOURCE_DIR) + "/samples/drawings/plan.dxf -s " + d + "/zoom.scr --png " + d +
                            "/plan.png --size 320x200",
                        &status);
  ASSERT_EQ(status, 0) << out;
  Gdiplus::Bitmap pic(CodePage::FromUtf8(d + "/plan.png").c_str());
  ASSERT_EQ(pic.GetWidth(), 320u);
  ASSERT_EQ(pic.GetHeight(), 200u);
  // The sample holds red lines and green circles on the dark background.
  int red = 0, green = 0, other = 0;
  Gdiplus::Color first;
  pic.GetPixel(0, 0, &first);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      Gdiplus::Color c;
      pic.GetPixel(x, y, &c);
      if (c.GetValue() == first.GetValue()) continue;
      if (c.GetR() > 2 * c.GetG() && c.GetR() > 100)
        ++red;
      else if (c.GetG() > 2 * c.GetR() && c.GetG() > 100)
        ++green;
      else
        ++other;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(green, 50);
  // Without a drawing, a picture of the empty view; a picture that cannot be written is exit 5.
  out = run("--png " + d + "/empty.png", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(std::ifstream(d + "/empty.png").good());
  out = run("--png " + d + "/missing/x.png", &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << out;
  EXPECT_NE(out.find("无法写入文件"), std::string::npos) << out;
}
