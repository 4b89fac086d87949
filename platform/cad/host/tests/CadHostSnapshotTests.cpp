// cadhost --png: the sample drawing, with a script, written as a picture of the view.
#include <gtest/gtest.h>
#include <ui/GdiPlus.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "CadHostProgram.h"
#include "CadHostRun.h"
#include "TestPaths.h"
#include <win/CodePage.h>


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
  const cadtest::CadHostRun host("sample", "cadhost-png");
  const std::string d = host.dir();
  auto r = host.run({std::string(KTN_SOURCE_DIR) + "/samples/drawings/plan.dxf", "-s", host.write("zoom.scr", "ZOOM\nE\n"),
                     "--png", host.path("plan.png"), "--size", "320x200"});
  ASSERT_EQ(r.status, 0) << r.transcript;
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
  r = host.run({"--png", host.path("empty.png")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_TRUE(std::ifstream(d + "/empty.png").good());
  r = host.run({"--png", host.path("missing/x.png")});
  EXPECT_EQ(r.status, 5) << r.transcript;
  EXPECT_NE(r.transcript.find("无法写入文件"), std::string::npos) << r.transcript;
}
