/*
 * Tests CCompInfoData, the process-wide component catalogue, along with its CCompTypeNode and
 * COneCompNode entries. The tests load XML written to a temporary folder or copied from the sample
 * install. They cover how missing or bad values read, case-insensitive duplicate handling, layer
 * naming, editing and saving back. Most tests work on the singleton, which the fixture releases
 * after each test so no catalogue survives into the next; a few build their own CCompInfoData to
 * compare against.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "CompInfoData.h"
#include "TestPaths.h"

using namespace CatalogTest;

namespace {

class CompInfoTest : public ::testing::Test {
 protected:
  // Release runs after each test so the singleton starts empty in the next one.
  void TearDown() override { CCompInfoData::GetSingleton().Release(); }
  CCompInfoData& Data() { return CCompInfoData::GetSingleton(); }

  // Writes the body into CompInfo.xml through Xml and loads it into the singleton, leaving any
  // message in error.
  bool LoadText(const std::string& body) {
    folder.Write("CompInfo.xml", Xml(body));
    return Data().LoadFromFile(folder.Path("CompInfo.xml"), error);
  }

  TempFolder folder;
  TCHAR error[260] = {0};
};

// A line type with colour 3 and width 0.2 but no components; later tests read these back as the
// defaults for names the type does not hold.
CCompTypeNode WallType() {
  CCompTypeNode node;
  node.SetType(KTN::CompTypeLine);
  node.SetLayerName(L"墙");
  node.SetLayerColor(3);
  node.SetWidth(0.2);
  return node;
}

TEST_F(CompInfoTest, LoadsTheSampleCatalogue) {
  // Loads the catalogue copied with the sample install; the values checked come from that sample
  // file.
  fs::path install = folder.CopySampleInstall();
  ASSERT_TRUE(Data().LoadFromFile(WinPath(install / "sys/CompInfo.xml"), error)) << error;
  EXPECT_EQ(Data().GetUnitType(), KTN::UnitMeter);
  EXPECT_EQ(Data().GetPrec(), 3u);
  CString layer;
  ASSERT_TRUE(Data().GetLayerName(KTN::CompTypeLine, layer));
  EXPECT_EQ(layer, L"KTN_线构件");
  double width = 0;
  ASSERT_TRUE(Data().GetCompWidth(KTN::CompTypeLine, L"外墙240", width));
  EXPECT_DOUBLE_EQ(width, 0.24);
  CCompTypeNode area;
  ASSERT_TRUE(Data().GetCompTypeNode(KTN::CompTypeArea, area));
  // The component name is appended to the type's layer name after an underscore, with the ASCII
  // colon turned into a full-width one.
  EXPECT_EQ(area.CalcLayerName(L"地面:地砖"), L"KTN_面构件_地面：地砖");
  EXPECT_EQ(area.CalcLayerColor(L"地面:地砖"), 41u);
  // The all-types value has no layer name of its own.
  EXPECT_FALSE(Data().GetLayerName(KTN::CompTypeAll, layer));

  CStringArray names;
  EXPECT_EQ(Data().GetCompNames(KTN::CompTypePoint, names), 11);
}

TEST_F(CompInfoTest, ReadsMissingNumbersAsZeroAndDropsBadItems) {
  // Width " 0.25mm" reads 0.25 by skipping the blank and stopping at "mm". Type "x" reads as 0,
  // the point type. The first type has no LayerColor and reads 0.
  ASSERT_TRUE(
      LoadText("<SettingInfo Unit=\"1\">"
               "<CompType LayerName=\"墙\" Type=\"1\" Width=\" 0.25mm\">"
               "<Item Name=\"A\" LayerColor=\"7\" Width=\"0.1\"/><Item Name=\"a\" LayerColor=\"9\"/>"
               "<Item LayerColor=\"9\"/><Item Name=\"NoColor\"/></CompType>"
               "<CompType LayerName=\"点\" Type=\"x\" LayerColor=\"2\"/>"
               "<CompType Type=\"1\" LayerName=\"second\" LayerColor=\"4\"/>"
               "</SettingInfo>"));
  EXPECT_EQ(Data().GetPrec(), 0u) << "a missing Prec reads 0, not the default 3";
  EXPECT_EQ(Data().GetUnitType(), KTN::UnitMillimeter);
  std::vector<CCompTypeNode> nodes;
  Data().GetAllCompTypeNodes(nodes);
  ASSERT_EQ(nodes.size(), 3u) << "invalid and repeated types are kept";
  EXPECT_EQ(nodes[0].GetLayerColor(), 0u);
  // With its colour read as 0, the type reports itself not valid.
  EXPECT_FALSE(nodes[0].IsValid());
  EXPECT_DOUBLE_EQ(nodes[0].GetWidth(), 0.25);
  EXPECT_EQ(nodes[1].GetType(), KTN::CompTypePoint);

  ASSERT_EQ(nodes[0].GetNodeCount(), 2) << "the case twin and the nameless item are dropped";
  COneCompNode item;
  // Lookup ignores case, so "a" finds the kept "A" with its colour 7.
  ASSERT_TRUE(nodes[0].FindNode(L"a", item));
  EXPECT_EQ(item.GetLayerColor(), 7u);
  ASSERT_TRUE(nodes[0].FindNode(L"NoColor", item));
  // A missing LayerColor or Width on an item also reads as 0.
  EXPECT_EQ(item.GetLayerColor(), 0u);
  EXPECT_EQ(nodes[0].CalcLayerColor(L"NoColor"), 0u);
  EXPECT_DOUBLE_EQ(item.GetWidth(), 0);

  CString layer;
  ASSERT_TRUE(Data().GetLayerName(KTN::CompTypeLine, layer));
  EXPECT_EQ(layer, L"墙") << "the first node of a type answers";
}

TEST_F(CompInfoTest, RepeatedNamesInALargeTypeAreDroppedOnlyWhenEqualIgnoringCase) {
  // Enough components to grow the loader's name table several times; twins
  // differing in ASCII case are dropped, names that merely look alike are
  // kept.
  std::string items;
  int expected = 0;
  // 300 components, plus a case twin for every i divisible by 7 (0, 7, ..., 294, which is 43
  // twins); only the originals are counted in expected. Colours run from 1 to 255 through i % 255
  // + 1.
  for (int i = 0; i < 300; ++i) {
    items += "<Item Name=\"Wall" + std::to_string(i) + "墙\" LayerColor=\"" + std::to_string(i % 255 + 1) + "\"/>";
    ++expected;
    if (i % 7 == 0) items += "<Item Name=\"wALL" + std::to_string(i) + "墙\" LayerColor=\"9\"/>";
  }
  // Pairs that folding on the 0x20 bit alone would merge, such as '@' and '`' or '[' and '{',
  // which differ only in that bit but are not letters. The rest are a full-width letter against an
  // ASCII one, a prefix, and a trailing blank.
  const char* alike[][2] = {{"a@", "a`"}, {"x[1]", "x{1}"}, {"墙A", "墙Ａ"}, {"Ab", "Abc"}, {"1 ", "1"}};
  for (auto& pair : alike) {
    items += std::string("<Item Name=\"") + pair[0] + "\"/><Item Name=\"" + pair[1] + "\"/>";
    expected += 2;
  }
  items += "<Item Name=\"AB\"/><Item Name=\"X[1]\"/>";  // twins of names above
  ASSERT_TRUE(LoadText("<SettingInfo><CompType LayerName=\"墙\" Type=\"1\" LayerColor=\"3\">" + items +
                       "</CompType></SettingInfo>"));
  CCompTypeNode type;
  ASSERT_TRUE(Data().GetCompTypeNode(KTN::CompTypeLine, type));
  EXPECT_EQ(type.GetNodeCount(), expected);
  COneCompNode item;
  // Found ignoring case; the kept spelling and colour are those of i = 0, whose colour is 0 % 255
  // + 1 = 1.
  ASSERT_TRUE(type.FindNode(L"WALL0墙", item));
  EXPECT_EQ(item.GetName(), L"Wall0墙") << "the first of the twins is kept";
  EXPECT_EQ(item.GetLayerColor(), 1u);
  ASSERT_TRUE(type.FindNode(L"a`", item));
  EXPECT_EQ(item.GetName(), L"a`");
  ASSERT_TRUE(type.FindNode(L"x{1}", item));
  EXPECT_EQ(item.GetName(), L"x{1}");
}

// Everything a loaded catalogue holds, one line per type and component.
std::wstring Describe(const CCompInfoData& data) {
  std::wstring out;
  std::vector<CCompTypeNode> types;
  data.GetAllCompTypeNodes(types);
  for (const CCompTypeNode& t : types) {
    CString line;
    // The type prints as its integer value and widths print with %g, so 0.5 shows as "0.5" and 0
    // as "0".
    line.Format(L"type %d [%s] %u %g\n", static_cast<int>(t.GetType()), t.GetLayerName().GetString(), t.GetLayerColor(),
                t.GetWidth());
    out += line.GetString();
    std::vector<COneCompNode> nodes;
    t.GetNodes(nodes);
    for (const COneCompNode& n : nodes) {
      line.Format(L"  [%s] %u %g\n", n.GetName().GetString(), n.GetLayerColor(), n.GetWidth());
      out += line.GetString();
    }
  }
  return out;
}

TEST_F(CompInfoTest, TypesTheCatalogueDoesNotKnowReadAsNone) {
  // Types at and above 3, a negative one and INT_MAX.
  std::string body = "<SettingInfo>";
  for (const char* type : {"3", "4", "5", "7", "-2", "2147483647"})
    body += std::string("<CompType LayerName=\"L") + type + "\" Type=\"" + type + "\" LayerColor=\"2\"/>";
  ASSERT_TRUE(LoadText(body + "</SettingInfo>"));
  std::vector<CCompTypeNode> nodes;
  Data().GetAllCompTypeNodes(nodes);
  ASSERT_EQ(nodes.size(), 6u);
  // Type 3 is the all-types value; every other number here reads as CompTypeNone and the node is
  // not valid.
  EXPECT_EQ(nodes[0].GetType(), KTN::CompTypeAll);
  for (size_t i = 1; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].GetType(), KTN::CompTypeNone) << nodes[i].GetLayerName().GetString();
    EXPECT_FALSE(nodes[i].IsValid());
  }
  EXPECT_EQ(Data().GetUnitName(nodes[1].GetType()), L"Error");
  EXPECT_EQ(CCompInfoData::GetTypeName(nodes[1].GetType()), L"");
  // the catalogues that once made types out of range load (or are refused) cleanly
  for (const auto& entry : fs::directory_iterator(fs::path(KTN_SOURCE_DIR) / "fuzz/regression/catalog")) {
    folder.Write("CompInfo.xml", ReadBytes(entry.path()));
    if (!Data().LoadFromFile(folder.Path("CompInfo.xml"), error)) continue;
    Data().GetAllCompTypeNodes(nodes);
    for (const CCompTypeNode& node : nodes)
      EXPECT_TRUE(node.GetType() >= KTN::CompTypeNone && node.GetType() <= KTN::CompTypeAll) << entry.path();
  }
}

TEST_F(CompInfoTest, ALoadOverAnotherCatalogueKeepsNothingOfIt) {
  // The first catalogue has more types and components, longer and shorter
  // names and every value; the second leaves values out, repeats and drops.
  std::string first = "<SettingInfo Unit=\"1\" Prec=\"2\">";
  // Three types with 40 items each. Width "0." followed by i + 1 gives 0.1 up to 0.40, and the
  // colours run from 1 to 40.
  for (int t = 0; t < 3; ++t) {
    first += "<CompType LayerName=\"第一层名称很长很长很长很长" + std::to_string(t) + "\" Type=\"" + std::to_string(t) +
             "\" LayerColor=\"9\" Width=\"0.5\">";
    for (int i = 0; i < 40; ++i)
      first += "<Item Name=\"旧构件" + std::to_string(i) + " 1200*2400 带很长的说明文字\" LayerColor=\"" +
               std::to_string(1 + i) + "\" Width=\"0." + std::to_string(i + 1) + "\"/>";
    first += "</CompType>";
  }
  first += "</SettingInfo>";
  // The second catalogue has a type with no layer name, colour or width. It also has a nameless
  // item and a case twin "b", both of which are dropped, and one long name shared with the first.
  const std::string second =
      "<SettingInfo>"
      "<CompType Type=\"2\">"
      "<Item Name=\"B\"/><Item LayerColor=\"5\"/><Item Name=\"墙\" LayerColor=\"3\" Width=\"0.2\"/>"
      "<Item Name=\"b\" LayerColor=\"8\"/><Item Name=\"旧构件1 1200*2400 带很长的说明文字\"/></CompType>"
      "<CompType LayerName=\"x\" Type=\"1\" LayerColor=\"4\" Width=\"0.1\"/>"
      "</SettingInfo>";

  folder.Write("Second.xml", Xml(second));
  // A separately loaded object gives the reference text that the singleton's reload is compared
  // with.
  CCompInfoData fresh;
  ASSERT_TRUE(fresh.LoadFromFile(folder.Path("Second.xml"), error)) << error;
  const std::wstring expected = Describe(fresh);
  ASSERT_EQ(expected,
            L"type 2 [] 0 0\n  [B] 0 0\n  [墙] 3 0.2\n  [旧构件1 1200*2400 带很长的说明文字] 0 0\n"
            L"type 1 [x] 4 0.1\n");

  ASSERT_TRUE(LoadText(first)) << error;
  // The first catalogue must describe longer than the second, so anything left from it would show
  // in the comparison that follows.
  ASSERT_EQ(Describe(Data()).size() > expected.size(), true);
  ASSERT_TRUE(Data().LoadFromFile(folder.Path("Second.xml"), error)) << error;
  EXPECT_EQ(Describe(Data()), expected);
  EXPECT_EQ(Data().GetUnitType(), fresh.GetUnitType());
  // Prec is absent in the second file and reads 0, not the first file's 2.
  EXPECT_EQ(Data().GetPrec(), 0u);

  // And back: the larger catalogue grows out of the smaller one unchanged.
  CCompInfoData freshFirst;
  folder.Write("First.xml", Xml(first));
  ASSERT_TRUE(freshFirst.LoadFromFile(folder.Path("First.xml"), error)) << error;
  ASSERT_TRUE(Data().LoadFromFile(folder.Path("First.xml"), error)) << error;
  EXPECT_EQ(Describe(Data()), Describe(freshFirst));

  // A failed load leaves nothing behind either.
  folder.Write("Broken.xml", "<SettingInfo><CompType");
  EXPECT_FALSE(Data().LoadFromFile(folder.Path("Broken.xml"), error));
  EXPECT_EQ(Describe(Data()), L"");
}

TEST_F(CompInfoTest, LayerNamesAndColours) {
  CCompTypeNode wall = WallType();
  // Ext gets its own colour 5 and width 0.24, unlike the type's 3 and 0.2.
  ASSERT_TRUE(wall.AddNode(COneCompNode(L"Ext", 5, 0.24)));
  // '*' becomes '×', and ':', ';' and ',' become their full-width forms. An empty name gives the
  // bare layer name. "ext" finds "Ext" ignoring case and uses its stored spelling and colour,
  // while unknown names take the type colour 3.
  struct {
    const wchar_t* name;
    const wchar_t* layer;
    UINT colour;
  } cases[] = {
      {L"A*B:C", L"墙_A×B：C", 3},
      {L"x;y,z", L"墙_x；y，z", 3},
      {L"", L"墙", 3},
      {L"ext", L"墙_Ext", 5},
  };
  for (auto& c : cases) {
    EXPECT_EQ(wall.CalcLayerName(c.name), CString(c.layer)) << c.name;
    EXPECT_EQ(wall.CalcLayerColor(c.name), c.colour) << c.name;
  }
  // The default component has an empty name and copies the type's colour and width.
  COneCompNode dflt = wall.GetDefaultCompNode();
  EXPECT_EQ(dflt.GetName(), L"");
  EXPECT_EQ(dflt.GetLayerColor(), 3u);
  EXPECT_DOUBLE_EQ(dflt.GetWidth(), 0.2);
}

TEST_F(CompInfoTest, TypeAndUnitNames) {
  // Point units are the same in both unit systems and area stays m2; only line units follow metres
  // or millimetres, and the all and none types have no unit.
  struct {
    KTN::CompType type;
    const wchar_t* name;
    const wchar_t* metres;
    const wchar_t* millimetres;
  } cases[] = {{KTN::CompTypePoint, L"点构件", L"个", L"个"},
               {KTN::CompTypeLine, L"线构件", L"m", L"mm"},
               {KTN::CompTypeArea, L"面构件", L"m2", L"m2"},
               {KTN::CompTypeAll, L"全部类型", L"Error", L"Error"},
               {KTN::CompTypeNone, L"", L"Error", L"Error"}};
  for (auto& c : cases) {
    EXPECT_EQ(CCompInfoData::GetTypeName(c.type), CString(c.name));
    Data().SetUnitType(KTN::UnitMeter);
    EXPECT_EQ(Data().GetUnitName(c.type), CString(c.metres));
    Data().SetUnitType(KTN::UnitMillimeter);
    EXPECT_EQ(Data().GetUnitName(c.type), CString(c.millimetres));
  }
  // A unit type outside the enum's named values also gives "Error".
  Data().SetUnitType(static_cast<KTN::UnitType>(5));
  EXPECT_EQ(Data().GetUnitName(KTN::CompTypeLine), L"Error");
  // GetCompType maps a display name back to its type; an English name is not known.
  EXPECT_EQ(CCompInfoData::GetCompType(L"点构件"), KTN::CompTypePoint);
  EXPECT_EQ(CCompInfoData::GetCompType(L"全部类型"), KTN::CompTypeAll);
  EXPECT_EQ(CCompInfoData::GetCompType(L"Point"), KTN::CompTypeNone);
}

TEST_F(CompInfoTest, EditingComponents) {
  // Only the line type exists, so adding to the area type fails.
  std::vector<CCompTypeNode> types{WallType()};
  Data().SetAllCompTypeNodes(types);
  EXPECT_TRUE(Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"墙10", 1, 0.1)));
  EXPECT_TRUE(Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"墙9", 2, 0.2)));
  EXPECT_TRUE(Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"Beam", 3, 0.3)));
  // "beam" is refused as a case twin of "Beam", and an empty name is refused.
  EXPECT_FALSE(Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"beam", 3, 0.3)));
  EXPECT_FALSE(Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"", 3, 0.3)));
  EXPECT_FALSE(Data().AddOneCompNode(KTN::CompTypeArea, COneCompNode(L"X", 3, 0.3)));

  CStringArray names;
  // The list is sorted with digit runs compared as numbers, so "墙9" comes before "墙10".
  ASSERT_EQ(Data().GetCompNames(KTN::CompTypeLine, names), 3);
  EXPECT_EQ(names[0], L"Beam");
  EXPECT_EQ(names[1], L"墙9") << "natural order";
  EXPECT_EQ(names[2], L"墙10");
  EXPECT_EQ(Data().GetCompNames(KTN::CompTypeArea, names), 0);

  // A rename checks the new name first and never loses the component.
  EXPECT_FALSE(Data().ModifyCompNodeName(KTN::CompTypeLine, L"墙9", L"BEAM"));
  EXPECT_FALSE(Data().ModifyCompNodeName(KTN::CompTypeLine, L"墙9", L""));
  EXPECT_FALSE(Data().ModifyCompNodeName(KTN::CompTypeLine, L"Nope", L"New"));
  COneCompNode node;
  ASSERT_TRUE(Data().GetOneCompNode(KTN::CompTypeLine, L"墙9", node));
  EXPECT_TRUE(Data().ModifyCompNodeName(KTN::CompTypeLine, L"墙9", L"墙8"));
  ASSERT_TRUE(Data().GetOneCompNode(KTN::CompTypeLine, L"墙8", node));
  // The renamed component keeps the colour 2 it had.
  EXPECT_EQ(node.GetLayerColor(), 2u);
  CCompTypeNode line;
  Data().GetCompTypeNode(KTN::CompTypeLine, line);
  std::vector<COneCompNode> unsorted;
  line.GetNodes(unsorted);
  EXPECT_EQ(unsorted.back().GetName(), L"墙8") << "the renamed component moves to the end";

  // Replace finds the component by name ignoring case, so "BEAM" updates "Beam" to colour 9 and
  // width 0.5; a name not present is refused.
  EXPECT_TRUE(Data().ReplaceOneCompNode(KTN::CompTypeLine, COneCompNode(L"BEAM", 9, 0.5)));
  double width = 0;
  EXPECT_TRUE(Data().GetCompWidth(KTN::CompTypeLine, L"beam", width));
  EXPECT_DOUBLE_EQ(width, 0.5);
  EXPECT_FALSE(Data().ReplaceOneCompNode(KTN::CompTypeLine, COneCompNode(L"None", 9, 0.5)));
  // Removal also ignores case; a second removal finds nothing.
  EXPECT_TRUE(Data().RemoveOneCompNode(KTN::CompTypeLine, L"beam"));
  EXPECT_FALSE(Data().RemoveOneCompNode(KTN::CompTypeLine, L"beam"));
  EXPECT_TRUE(Data().SetLayerColor(KTN::CompTypeLine, 7));
  UINT colour = 0;
  EXPECT_TRUE(Data().GetLayerColor(KTN::CompTypeLine, colour));
  EXPECT_EQ(colour, 7u);
  // The point type is absent, so setting its colour fails.
  EXPECT_FALSE(Data().SetLayerColor(KTN::CompTypePoint, 7));
}

TEST_F(CompInfoTest, SavesWhatItLoadedAndRefusesAfterAFailedLoad) {
  ASSERT_TRUE(
      LoadText("<SettingInfo CompactMode=\"0\" Unit=\"0\" Prec=\"2\"><CompType LayerName=\"墙\" Type=\"1\" "
               "LayerColor=\"3\" Width=\"0.2\"><Item Name=\"a&amp;b\" LayerColor=\"1\" Width=\"0.25\"/>"
               "</CompType></SettingInfo>"));
  // A width with more digits than the writer keeps.
  Data().AddOneCompNode(KTN::CompTypeLine, COneCompNode(L"精度", 2, 0.123456789));
  // Saves back to the file last loaded, CompInfo.xml in the temporary folder.
  ASSERT_TRUE(Data().Save(error)) << error;
  // CompactMode is written as 1 whatever the file held. Lines end in CRLF with tab indentation and
  // '&' stays escaped. 0.123456789 is written with six significant digits as 0.123457, which is
  // the width read back below.
  EXPECT_EQ(folder.Read("CompInfo.xml"),
            Xml("<SettingInfo CompactMode=\"1\" Unit=\"0\" Prec=\"2\">\r\n"
                "\t<CompType LayerName=\"墙\" Type=\"1\" LayerColor=\"3\" Width=\"0.2\">\r\n"
                "\t\t<Item Name=\"a&amp;b\" LayerColor=\"1\" Width=\"0.25\"/>\r\n"
                "\t\t<Item Name=\"精度\" LayerColor=\"2\" Width=\"0.123457\"/>\r\n"
                "\t</CompType>\r\n"
                "</SettingInfo>\r\n"));
  ASSERT_TRUE(Data().LoadFromFile(folder.Path("CompInfo.xml"), error));
  double width = 0;
  Data().GetCompWidth(KTN::CompTypeLine, L"精度", width);
  EXPECT_DOUBLE_EQ(width, 0.123457);

  const std::string broken = "<SettingInfo><CompType";
  folder.Write("CompInfo.xml", broken);
  EXPECT_FALSE(Data().LoadFromFile(folder.Path("CompInfo.xml"), error));
  EXPECT_EQ(CString(error), L"加载构件信息 " + folder.Path("CompInfo.xml") + L" 文件出错！");
  // After a failed load Save refuses, and the broken file on disk stays as it was.
  EXPECT_FALSE(Data().Save(error));
  EXPECT_NE(CString(error).Find(L"拒绝保存"), -1) << error;
  EXPECT_EQ(folder.Read("CompInfo.xml"), broken);

  folder.Write("CompInfo.xml", "<UpdateInfo/>");
  EXPECT_FALSE(Data().LoadFromFile(folder.Path("CompInfo.xml"), error));
  // A wrong root element reports the exchange's own message.
  EXPECT_STREQ(error, L"OnBeforeExchange false.");

  CCompInfoData fresh;
  // An object that never loaded has no file name to save to.
  EXPECT_FALSE(fresh.Save(error));
  EXPECT_STREQ(error, L"XML文件的名称不能为空！");
}

}  // namespace
