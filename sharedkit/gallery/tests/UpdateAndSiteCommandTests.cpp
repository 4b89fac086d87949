// The update check now (KTN_SJ) and the product's web site (KTN_BZ): an up-to-date installation
// is told so and gets no dialog, a description that cannot be read is shown with the reader's
// own text, and the site opens in the browser at the address of the product's ini.
#include <gtest/gtest.h>

#include "MessageBoxExpectations.h"
#include "SharedkitCommands.h"
#include "UpdateTestSupport.h"

using updatetest::UpdateTest;

namespace {
class UpdateCommandTest : public UpdateTest {};
}  // namespace

TEST_F(UpdateCommandTest, AnUpToDateInstallationIsToldSo) {
  Describe(std::string(32, '0'), "", "Kestran Benchset 2.1", "2.1.0");
  ktntest::ScopedMessageBoxExpectation box(L"当前已经是最新版本！");
  SharedkitCommands::CheckUpdate();
  EXPECT_EQ(box.Count(), 1);
  EXPECT_TRUE(Launches().empty());
}

TEST_F(UpdateCommandTest, AnUnreadableDescriptionIsShownWithTheReadersText) {
  // ProductReg.ini names a description the server does not have.
  Describe(std::string(32, '0'));
  std::filesystem::remove(m_content / "update" / "UpdateInfo.xml");
  ktntest::ExpectMessageBoxes(L"");
  SharedkitCommands::CheckUpdate();
  auto boxes = ktntest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].text.IsEmpty());
  EXPECT_EQ(boxes[0].text.Find(L"最新版本"), -1);
}

TEST_F(UpdateCommandTest, TheWebSiteOpensAtTheAddressOfTheIni) {
  nettest::WriteAll(m_install / "sys" / "ProductReg.ini", "[Product]\r\nHomePage=" + m_web->Url("/index.html") + "\r\n");
  EXPECT_EQ(SharedkitCommands::GetProductWebSite(), CString(CodePage::FromUtf8(m_web->Url("/index.html")).c_str()));
  SharedkitCommands::OpenWebSite();
  auto launches = Launches();
  ASSERT_EQ(launches.size(), 1u);
  bool named = launches[0].program.find(L"/index.html") != std::wstring::npos;
  for (const auto& a : launches[0].arguments) named = named || a.find(L"/index.html") != std::wstring::npos;
  EXPECT_TRUE(named);
}
