/*
 * Tests CSideToolbarData, which looks up a button by name in the loaded CTopToolbarData singleton
 * and opens that button's menu file. It reads the first ToolbarInfo of that file as the side tool
 * bar. Each test loads a three-button TopToolbar.xml into the singleton first and releases it
 * afterwards, because Load depends on that lookup.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "SideToolbarData.h"
#include "TopToolbarData.h"

using namespace CatalogTest;

namespace {

class SideToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gone is marked removed but points at the same menu file as Arch, so any failure for it comes
    // from the mark, not from the file.
    folder.Write("TopToolbar.xml", Xml("<SettingInfo ImagePath=\"Img\">"
                                       "<MenuClass Name=\"Arch\" XmlFile=\"Arch.xml\"/>"
                                       "<MenuClass Name=\"Plain\" XmlFile=\"Plain.xml\"/>"
                                       "<MenuClass Name=\"Gone\" XmlFile=\"Arch.xml\" Removed=\"1\"/>"
                                       "</SettingInfo>"));
    folder.Write("Arch.xml", Xml("<SettingInfo SpecName=\"建筑\">"
                                 "<ToolbarInfo Name=\"建筑工具\">"
                                 "<Button Text=\"墙\" Command=\"KTN_HZQT\" Icon=\"wall.png\" ToolTips=\"绘制墙体\"/>"
                                 "<Other/><Button Text=\"门\" Command=\"KTN_CRM\"/>"
                                 "</ToolbarInfo>"
                                 "<ToolbarInfo Name=\"Second\"><Button Text=\"x\"/></ToolbarInfo>"
                                 "</SettingInfo>"));
    folder.Write("Plain.xml", Xml("<SettingInfo SpecName=\"S\"><MenuInfo/></SettingInfo>"));
    ASSERT_TRUE(CTopToolbarData::GetSingleton().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  }
  void TearDown() override { CTopToolbarData::GetSingleton().Release(); }

  TempFolder folder;
  TCHAR error[260] = {0};
};

TEST_F(SideToolbarTest, LoadsTheFirstToolbarOfTheButtonsMenuFile) {
  CSideToolbarData side;
  // Button names match without regard to case. A second Load replaces the nodes rather than adding
  // to them, so the count stays 2. The Other element between the buttons is skipped, and the
  // second ToolbarInfo is never read.
  ASSERT_TRUE(side.Load(L"arch", error)) << error;
  ASSERT_TRUE(side.Load(L"ARCH", error)) << "loading twice does not duplicate";
  EXPECT_EQ(side.GetToolbarName(), L"建筑工具");
  std::vector<CSideToolbarNode> nodes;
  ASSERT_EQ(side.GetNodes(nodes), 2);
  EXPECT_EQ(nodes[0].m_strText, L"墙");
  EXPECT_EQ(nodes[0].m_strCommand, L"KTN_HZQT");
  EXPECT_EQ(nodes[0].m_strToolTips, L"绘制墙体");
  // The icon path is the file name joined to the Img folder that the top tool bar's ImagePath
  // names.
  EXPECT_EQ(nodes[0].GetIconFile(), folder.Path("Img\\wall.png"));
  EXPECT_EQ(nodes[1].m_strText, L"门");
  EXPECT_EQ(side.GetFileName(), folder.Path("Arch.xml"));

  CSideToolbarData plain;
  ASSERT_TRUE(plain.Load(L"Plain", error));
  EXPECT_EQ(plain.GetToolbarName(), L"");
  EXPECT_EQ(plain.GetNodeCount(), 0);
}

// The failure for Gone clears the nodes loaded before it. A wrong root element and a missing file
// each give their own message, naming the full path of the menu file.
TEST_F(SideToolbarTest, Failures) {
  CSideToolbarData side;
  ASSERT_TRUE(side.Load(L"Arch", error));
  EXPECT_FALSE(side.Load(L"Gone", error)) << "a removed button has no side tool bar";
  EXPECT_STREQ(error, L"获取按钮 Gone 对应的工具条信息出错！");
  EXPECT_EQ(side.GetNodeCount(), 0);

  folder.Write("Plain.xml", "<KitPack/>");
  EXPECT_FALSE(side.Load(L"Plain", error));
  EXPECT_EQ(CString(error), L"OnBeforeExchange false,File=" + folder.Path("Plain.xml") + L".");
  fs::remove(folder / "Plain.xml");
  EXPECT_FALSE(side.Load(L"Plain", error));
  EXPECT_EQ(CString(error), L"加载文件 " + folder.Path("Plain.xml") + L" 出错！");
}

}  // namespace
