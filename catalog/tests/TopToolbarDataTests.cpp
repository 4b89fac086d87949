/*
 * Tests CTopToolbarData, the singleton tool bar read from TopToolbar.xml. Each MenuClass line
 * there is a button whose XmlFile is a menu file in the same folder, holding the button's
 * specialty and its nested menu items. The tests check what a load keeps, drops or marks removed.
 * They also check that a failed load empties the bar and blocks later saves, and what a remove,
 * restore or add writes back. Each test writes its files into its own TempFolder, and TearDown
 * releases the singleton so the next test starts empty.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "SideToolbarData.h"
#include "TestPaths.h"
#include "TopToolbarData.h"

using namespace CatalogTest;

namespace {

class TopToolbarTest : public ::testing::Test {
 protected:
  void TearDown() override { CTopToolbarData::GetSingleton().Release(); }

  CTopToolbarData& Bar() { return CTopToolbarData::GetSingleton(); }

  // TopToolbar.xml from its MenuClass lines, plus one menu file per name.
  void WriteBar(const std::string& buttons) {
    // The header attributes, tab indent and \r\n line ends match the layout that a save writes, so
    // a saved file can be compared byte for byte.
    folder.Write("TopToolbar.xml", Xml("<SettingInfo CompactMode=\"1\" ToolbarName=\"T\" ImagePath=\"Img\">\r\n" +
                                       buttons + "</SettingInfo>\r\n"));
  }
  void WriteMenu(const std::string& file, const std::string& specialty, const std::string& body = "") {
    folder.Write(file, Xml("<SettingInfo SpecName=\"" + specialty + "\">" + body + "</SettingInfo>"));
  }
  // Each button's menu file is its name plus .xml; extra attributes are appended as given.
  static std::string Button(const std::string& name, const std::string& extra = "") {
    return "\t<MenuClass Name=\"" + name + "\" XmlFile=\"" + name + ".xml\"" + extra + "/>\r\n";
  }
  // Only active buttons are counted, in index order; removed buttons do not appear.
  std::vector<CString> ActiveNames() {
    std::vector<CString> names;
    for (int i = 0; i < Bar().GetButtonNodeCount(); ++i) {
      CString n;
      Bar().GetButtonName(i, n);
      names.push_back(n);
    }
    return names;
  }

  TempFolder folder;
  TCHAR error[260] = {0};
};

// The sample has five active buttons and one removed button. IsRemoved reports the removed button,
// but GetButtonIndex fails on it and sets index to -1. GetMenuNodeCount gives 0 for an index out
// of range, and GetButtonName fails for 5, one past the end.
TEST_F(TopToolbarTest, LoadsTheSampleToolbar) {
  fs::path install = folder.CopySampleInstall();
  ASSERT_TRUE(Bar().LoadFromFile(WinPath(install / "sys/platform/TopToolbar.xml"), error)) << error;
  EXPECT_EQ(Bar().GetToolbarName(), L"Kestran 工具条");
  EXPECT_EQ(Bar().GetXmlFilePath(), WinPath(install / "sys/platform", true));
  EXPECT_EQ(Bar().GetImagePath(), WinPath(install / "sys/platform/Images", true));
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"建筑", L"结构", L"算量", L"图层", L"工具"}));
  EXPECT_TRUE(Bar().IsRemoved(L"园林"));

  CString specialty, tips, icon;
  ASSERT_TRUE(Bar().GetButtonSpecName(2, specialty));
  EXPECT_EQ(specialty, L"安装");
  ASSERT_TRUE(Bar().GetButtonToolTips(0, tips));
  EXPECT_EQ(tips, L"建筑专业工具");
  ASSERT_TRUE(Bar().GetButtonIconId(1, icon));
  EXPECT_EQ(icon, L"struct.bmp");
  bool flag = true;
  ASSERT_TRUE(Bar().GetButtonEnableClose(4, flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(Bar().GetButtonShowSideToolbar(1, flag));
  EXPECT_FALSE(flag);

  int index = 0;
  EXPECT_TRUE(Bar().GetButtonIndex(L"工具", index));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(Bar().GetButtonIndex(L"园林", index)) << "a removed button is not on the bar";
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Bar().GetMenuNodeCount(0), 4);
  EXPECT_EQ(Bar().GetMenuNodeCount(99), 0);
  EXPECT_FALSE(Bar().GetButtonName(5, specialty));

  CTopMenuNode item;
  ASSERT_TRUE(Bar().GetMenuNode(L"建筑", L"插入窗", item));
  EXPECT_EQ(item.m_strCommand, L"KTN_CRC");
  EXPECT_EQ(item.GetIconFile(), WinPath(install / "sys/platform/Images/window.png"));
  CTopButtonNode button;
  ASSERT_TRUE(Bar().GetButtonNode(L"算量", button));
  EXPECT_EQ(button.GetIconFile(), WinPath(install / "sys/platform/Images/quantity.ico"));
}

// EnableClose and ShowSideToolbar are false only for the value 0, while yes and an empty value
// read as true. Removed takes effect only for a non-empty value other than 0, such as 1 or true.
// IsRemoved matches names without regard to case.
TEST_F(TopToolbarTest, ReadsFlagsAndRemovedMarks) {
  WriteBar(Button("Plain") + Button("Off", " EnableClose=\"0\" ShowSideToolbar=\"0\"") +
           Button("Yes", " EnableClose=\"yes\" ShowSideToolbar=\"\"") + Button("Zero", " Removed=\"0\"") +
           Button("Blank", " Removed=\"\"") + Button("Gone", " Removed=\"1\"") + Button("Also", " Removed=\"true\""));
  for (const char* n : {"Plain", "Off", "Yes", "Zero", "Blank", "Gone", "Also"}) WriteMenu(std::string(n) + ".xml", n);
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"Plain", L"Off", L"Yes", L"Zero", L"Blank"}));
  EXPECT_TRUE(Bar().IsRemoved(L"gone"));
  EXPECT_TRUE(Bar().IsRemoved(L"Also"));

  struct {
    int index;
    bool close, side;
  } expected[] = {{0, true, true}, {1, false, false}, {2, true, true}};
  for (auto& e : expected) {
    bool close = false, side = false;
    Bar().GetButtonEnableClose(e.index, close);
    Bar().GetButtonShowSideToolbar(e.index, side);
    EXPECT_EQ(close, e.close) << e.index;
    EXPECT_EQ(side, e.side) << e.index;
  }
}

// A button is dropped when its menu file is missing or lies outside the folder, through dot-dot or
// an absolute path. It is also dropped when the file's root element is not the expected one. A
// dropped button is not marked removed.
TEST_F(TopToolbarTest, ButtonsWhoseMenuFileCannotBeUsedDisappear) {
  WriteBar(Button("A") + Button("Missing") + "\t<MenuClass Name=\"Outside\" XmlFile=\"..\\A.xml\"/>\r\n" +
           "\t<MenuClass Name=\"Absolute\" XmlFile=\"" + (folder / "A.xml").string() + "\"/>\r\n" +
           Button("WrongRoot") + Button("B"));
  WriteMenu("A.xml", "SA");
  WriteMenu("B.xml", "SB");
  folder.Write("WrongRoot.xml", "<Other/>");
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"A", L"B"}));
  EXPECT_FALSE(Bar().IsRemoved(L"Missing"));

  // The next save drops them from the file too.
  ASSERT_TRUE(Bar().RemoveButtonNode(L"B", error)) << error;
  const std::string saved = folder.Read("TopToolbar.xml");
  EXPECT_EQ(saved.find("Missing"), std::string::npos);
  EXPECT_EQ(saved.find("Outside"), std::string::npos);
}

// Everything the loaded tool bar holds, one line per button and menu item.
void DescribeMenus(const std::vector<CTopMenuNode>& menus, const std::wstring& indent, std::wstring& out) {
  for (const CTopMenuNode& m : menus) {
    out += indent + L"[" + m.m_strText.GetString() + L"|" + m.m_strCommand.GetString() + L"|" +
           m.m_strIconURL.GetString() + L"|" + m.m_strIcon.GetString() + L"|" + m.m_strToolTips.GetString() + L"]\n";
    std::vector<CTopMenuNode> children;
    m.GetChildNodes(children);
    DescribeMenus(children, indent + L"  ", out);
  }
}

// Two loads with equal descriptions hold the same data. The spec value stays - when
// GetButtonSpecName leaves it unchanged. The expected text below shows that happening for a
// missing SpecName and for an empty one.
std::wstring Describe(const CTopToolbarData& bar) {
  std::wstring out = L"bar [" + std::wstring(bar.GetToolbarName().GetString()) + L"]\n";
  for (int i = 0; i < bar.GetButtonNodeCount(); ++i) {
    CTopButtonNode b;
    bar.GetButtonNode(i, b);
    CString spec = L"-";
    bar.GetButtonSpecName(i, spec);
    out += L"button [" + std::wstring(b.m_strName.GetString()) + L"|" + b.m_strXmlFile.GetString() + L"|" +
           b.m_strIconURL.GetString() + L"|" + b.m_strIcon.GetString() + L"|" + b.m_strToolTips.GetString() + L"|" +
           (b.m_bEnableClose ? L"1" : L"0") + (b.m_bShowSideToolbar ? L"1" : L"0") + L"] " + spec.GetString() + L"\n";
    std::vector<CTopMenuNode> menus;
    bar.GetButtonNode(i, menus);
    DescribeMenus(menus, L"  ", out);
  }
  return out;
}

// A large first bar is loaded, then a smaller second file is loaded both into a fresh object and
// over the first. The two descriptions must match, so no name, flag, icon or child of the first
// may show through. Reloading the first file then gives the first description back exactly.
TEST_F(TopToolbarTest, ALoadOverAnotherToolbarKeepsNothingOfIt) {
  // The first tool bar: every value, nested menus, long texts.
  auto writeLongMenu = [this](const std::string& button) {
    std::string menus = "<MenuInfo>";
    for (int g = 0; g < 3; ++g) {
      menus +=
          "<MenuItem Text=\"很长的菜单名称" + std::to_string(g) + "\" Command=\"KTN_LONG_COMMAND\" Icon=\"i.png\">";
      for (int i = 0; i < 4; ++i)
        menus += "<MenuItem Text=\"命令" + std::to_string(i) +
                 "\" Command=\"C\" IconURL=\"http://h/i.png\" Icon=\"i.png\" "
                 "ToolTips=\"很长的说明文字\"/>";
      menus += "</MenuItem>";
    }
    WriteMenu(button + ".xml", "专业" + button, menus + "</MenuInfo>");
  };
  std::string buttons;
  for (const char* n : {"甲", "乙", "丙"}) {
    buttons +=
        Button(n,
               " IconURL=\"http://127.0.0.1/很长的图标地址.png\" Icon=\"很长的图标.png\" ToolTips=\"很长的提示文字\" "
               "EnableClose=\"0\" ShowSideToolbar=\"1\"");
    writeLongMenu(n);
  }
  WriteBar(buttons);
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error)) << error;
  const std::wstring first = Describe(Bar());

  // The second: fewer buttons and items, values left out, a button whose
  // menu file is missing in the middle, sub-items where there were none.
  folder.Write("Second.xml", Xml("<SettingInfo CompactMode=\"1\">\r\n" + Button("乙") + Button("缺") +
                                 "\t<MenuClass XmlFile=\"丁.xml\"/>\r\n" + "</SettingInfo>\r\n"));
  folder.Write("乙.xml", Xml("<SettingInfo><MenuInfo><MenuItem Text=\"一\"/>"
                             "<MenuItem Command=\"C2\"/></MenuInfo></SettingInfo>"));
  folder.Write("丁.xml",
               Xml("<SettingInfo SpecName=\"\"><MenuInfo><MenuItem Text=\"甲\"><MenuItem Text=\"子\"><MenuItem "
                   "Text=\"孙\"/></MenuItem></MenuItem></MenuInfo></SettingInfo>"));
  CTopToolbarData fresh;
  ASSERT_TRUE(fresh.LoadFromFile(folder.Path("Second.xml"), error)) << error;
  const std::wstring expected = Describe(fresh);
  ASSERT_EQ(expected,
            L"bar []\n"
            L"button [乙|乙.xml||||11] -\n  [一||||]\n  [|C2|||]\n"
            L"button [|丁.xml||||11] -\n  [甲||||]\n    [子||||]\n      [孙||||]\n");

  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("Second.xml"), error)) << error;
  EXPECT_EQ(Describe(Bar()), expected);

  // And back to the first, rewritten as it was.
  writeLongMenu("乙");
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error)) << error;
  EXPECT_EQ(Describe(Bar()), first);
}

// The cases run in order: a missing file, then broken XML, then a wrong root element. The first
// case relies on no file having been written yet. After each failed load, the bar has no buttons
// and AddButtonNode refuses to save. The file on disk stays as it was, or stays absent.
TEST_F(TopToolbarTest, LoadFailuresLeaveItEmptyAndRefuseToSave) {
  struct {
    const char* content;
    const wchar_t* message;
  } cases[] = {{nullptr, L"加载顶部工具条Xml文件出错！"},
               {"<SettingInfo><MenuClass", L"加载顶部工具条Xml文件出错！"},
               {"<UpdateInfo/>", L"OnBeforeExchange false."}};
  for (auto& c : cases) {
    if (c.content) folder.Write("TopToolbar.xml", c.content);
    EXPECT_FALSE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
    EXPECT_STREQ(error, c.message);
    EXPECT_EQ(Bar().GetButtonNodeCount(), 0);

    CTopButtonNode node;
    node.m_strName = L"New";
    EXPECT_FALSE(Bar().AddButtonNode(node, error));
    EXPECT_NE(CString(error).Find(L"拒绝保存"), -1) << error;
    if (c.content) {
      EXPECT_EQ(folder.Read("TopToolbar.xml"), c.content) << "the catalogue on disk is kept";
    } else {
      EXPECT_FALSE(fs::exists(folder / "TopToolbar.xml"));
    }
  }
  EXPECT_FALSE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), nullptr)) << "a null buffer is allowed";
}

// A menu item nested the given number of levels deep.
std::string NestedMenu(int depth) {
  std::string body = "<MenuInfo>";
  for (int i = 0; i < depth; ++i) body += "<MenuItem Text=\"x\">";
  for (int i = 0; i < depth; ++i) body += "</MenuItem>";
  return body + "</MenuInfo>";
}

// Thirty-two levels load and count as one top-level item. Thirty-three levels fail the whole load
// with a message naming the menu file. The bar is left empty, and saves are refused after that.
// The regression file holds a tool bar and a menu file nested 20,000 levels deep, split at the
// first NUL byte. That load must end with the same limit message.
TEST_F(TopToolbarTest, MenusNestedTooDeepAreRefusedWithoutOverflowingTheStack) {
  WriteBar(Button("Deep") + Button("Other"));
  WriteMenu("Other.xml", "S");
  WriteMenu("Deep.xml", "S", NestedMenu(32));
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error)) << error;
  EXPECT_EQ(Bar().GetMenuNodeCount(0), 1);

  WriteMenu("Deep.xml", "S", NestedMenu(33));
  EXPECT_FALSE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  EXPECT_STREQ(error, L"菜单文件 Deep.xml 的菜单超过 32 层,加载顶部工具条失败.");
  EXPECT_EQ(Bar().GetButtonNodeCount(), 0);
  CTopButtonNode node;
  node.m_strName = L"New";
  EXPECT_FALSE(Bar().AddButtonNode(node, error)) << "nothing is saved over the catalogue";

  // the fuzzed catalogue: the tool bar file and its menu file, 20,000 levels deep, apart by a NUL
  std::string both = ReadBytes(fs::path(KTN_SOURCE_DIR) / "fuzz/regression/toptoolbar-crafted/menu-nesting-20000.bin");
  size_t nul = both.find('\0');
  ASSERT_NE(nul, std::string::npos);
  folder.Write("TopToolbar.xml", both.substr(0, nul));
  folder.Write("M.xml", both.substr(nul + 1));
  EXPECT_FALSE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  EXPECT_STREQ(error, L"菜单文件 M.xml 的菜单超过 32 层,加载顶部工具条失败.");
}

// Removing A by index moves its line to the end with Removed="1". Every line is written with all
// its attributes, empty ones included. Restoring matches case-insensitively and appends A after
// the active buttons, and GetButtonSpecName then gives SA. Adding D keeps the node's own
// ShowSideToolbar, which is false as constructed. A duplicate name, a bad index, an unknown name,
// and restoring a button that is not removed each fail with their own message.
TEST_F(TopToolbarTest, RemoveRestoreAndAddRewriteTheFile) {
  WriteBar(Button("A") + Button("B") + Button("C"));
  for (const char* n : {"A", "B", "C", "D"}) WriteMenu(std::string(n) + ".xml", std::string("S") + n);
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));

  ASSERT_TRUE(Bar().RemoveButtonNode(0, error)) << error;
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"B", L"C"}));
  EXPECT_TRUE(Bar().IsRemoved(L"A"));
  EXPECT_EQ(folder.Read("TopToolbar.xml"),
            Xml("<SettingInfo CompactMode=\"1\" ToolbarName=\"T\" ImagePath=\"Img\">\r\n"
                "\t<MenuClass Name=\"B\" XmlFile=\"B.xml\" IconURL=\"\" Icon=\"\" ToolTips=\"\" EnableClose=\"1\" "
                "ShowSideToolbar=\"1\"/>\r\n"
                "\t<MenuClass Name=\"C\" XmlFile=\"C.xml\" IconURL=\"\" Icon=\"\" ToolTips=\"\" EnableClose=\"1\" "
                "ShowSideToolbar=\"1\"/>\r\n"
                "\t<MenuClass Name=\"A\" XmlFile=\"A.xml\" IconURL=\"\" Icon=\"\" ToolTips=\"\" EnableClose=\"1\" "
                "ShowSideToolbar=\"1\" Removed=\"1\"/>\r\n"
                "</SettingInfo>\r\n"));

  ASSERT_TRUE(Bar().RestoreButtonNode(L"a", error)) << error;
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"B", L"C", L"A"})) << "a restored button goes to the end";
  EXPECT_FALSE(Bar().IsRemoved(L"A"));
  CString specialty;
  EXPECT_TRUE(Bar().GetButtonSpecName(2, specialty));
  EXPECT_EQ(specialty, L"SA");

  CTopButtonNode d;
  d.m_strName = L"D";
  d.m_strXmlFile = L"D.xml";
  ASSERT_TRUE(Bar().AddButtonNode(d, error)) << error;
  EXPECT_EQ(ActiveNames(), (std::vector<CString>{L"B", L"C", L"A", L"D"}));
  bool side = true;
  Bar().GetButtonShowSideToolbar(3, side);
  EXPECT_FALSE(side) << "a new button keeps its own flag";

  EXPECT_FALSE(Bar().AddButtonNode(d, error));
  EXPECT_STREQ(error, L"按钮名称 D 已存在,添加失败.");
  EXPECT_FALSE(Bar().RemoveButtonNode(7, error));
  EXPECT_STREQ(error, L"没有找到索引为 7 的按钮,删除失败.");
  EXPECT_FALSE(Bar().RemoveButtonNode(L"Z", error));
  EXPECT_STREQ(error, L"没有找到按钮名称 Z 对应的项目,删除失败.");
  EXPECT_FALSE(Bar().RestoreButtonNode(L"B", error));
  EXPECT_STREQ(error, L"该按钮名称 B 不在已删除列表,无法恢复.");
}

// GetMenuNode matches both names without regard to case and searches depth-first. So Deep, nested
// under One, is found before the top-level item deep. Only the first MenuInfo is read, which is
// why Second is never found and the count is 2. FindChildNode searches a node's descendants in the
// same order.
TEST_F(TopToolbarTest, MenuLookupIsDepthFirstAndUsesTheFirstMenuOnly) {
  WriteBar(Button("A"));
  WriteMenu("A.xml", "S",
            "<MenuInfo>"
            "<MenuItem Text=\"One\" Command=\"c1\"><MenuItem Text=\"Sub\" Command=\"c11\">"
            "<MenuItem Text=\"Deep\" Command=\"deep\"/></MenuItem></MenuItem>"
            "<MenuItem Text=\"deep\" Command=\"top2\"/>"
            "</MenuInfo>"
            "<MenuInfo><MenuItem Text=\"Second\" Command=\"x\"/></MenuInfo>");
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  CTopMenuNode item;
  ASSERT_TRUE(Bar().GetMenuNode(L"a", L"DEEP", item));
  EXPECT_EQ(item.m_strCommand, L"deep");
  EXPECT_FALSE(Bar().GetMenuNode(L"A", L"Second", item));
  EXPECT_FALSE(Bar().GetMenuNode(L"Nope", L"One", item));
  EXPECT_EQ(Bar().GetMenuNodeCount(0), 2);

  std::vector<CTopMenuNode> menus;
  ASSERT_TRUE(Bar().GetButtonNode(0, menus));
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_TRUE(menus[0].HasChild());
  CTopMenuNode found;
  EXPECT_TRUE(menus[0].FindChildNode(L"deep", found));
  EXPECT_EQ(found.m_strCommand, L"deep");
}

// GetIconFile gives an empty path for any name that is not a plain file name. That includes a
// dot-dot climb, a sub-folder, a drive, a leading separator, an empty name and a colon inside the
// name.
TEST_F(TopToolbarTest, IconNamesMustStayInTheIconFolder) {
  WriteBar(Button("A"));
  WriteMenu("A.xml", "S");
  ASSERT_TRUE(Bar().LoadFromFile(folder.Path("TopToolbar.xml"), error));
  const char* refused[] = {"..\\evil.png", "sub\\a.png", "C:\\a.png", "\\a.png", "/etc/passwd", "", "a:b.png"};
  for (const char* icon : refused) {
    CTopMenuNode node;
    node.m_strIcon = CString(icon);
    EXPECT_EQ(node.GetIconFile(), L"") << icon;
  }
  CTopButtonNode ok;
  ok.m_strIcon = L"图标.png";
  EXPECT_EQ(ok.GetIconFile(), folder.Path("Img\\图标.png"));
}

// The rows fit a batch size of downloads/10, at least 1, with the remainder in a last, smaller
// batch. For example, 35 gives size 3: eleven batches of 3 and a twelfth of 2. Likewise, 199 gives
// ten batches of 19 and an eleventh of 9, and 0 gives no batches.
TEST(TopToolbarBatches, OneWorkerPerTenthOfTheDownloads) {
  struct {
    size_t downloads, workers, largest, last;
  } cases[] = {{1, 1, 1, 1},   {12, 12, 1, 1},   {30, 10, 3, 3}, {35, 12, 3, 2},
               {19, 19, 1, 1}, {199, 11, 19, 9}, {0, 0, 0, 0}};
  for (auto& c : cases) {
    std::vector<CTopToolbarData::tagDOWNLOADINFO> list(c.downloads);
    std::vector<CTopToolbarData::DownloadBatch> batches;
    CTopToolbarData::SplitIntoBatches(list, batches);
    ASSERT_EQ(batches.size(), c.workers) << c.downloads;
    if (!batches.empty()) {
      EXPECT_EQ(batches.front().size(), c.largest) << c.downloads;
      EXPECT_EQ(batches.back().size(), c.last) << c.downloads;
    }
  }
}

}  // namespace
